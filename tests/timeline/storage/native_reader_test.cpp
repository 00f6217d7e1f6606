/*
 * Reads small files in the current layout, each built with udx and group, and checks the model
 * element by element: database attributes, properties, texts, datings, references, parents, ids
 * and media paths. A table of cases pairs each file with a check, which runs on a fresh NativeRead
 * once the read has succeeded. The other tests cover version-dependent language codes, missing
 * objects and cycles, aggregations that name another open database, the choice of parent among
 * several holders, ids at the limits of int, and how relative media urls resolve against the
 * database's folder.
 */
#include "native_read_support.h"

#include "dates/calendar.h"
#include "timeline/model/event.h"
#include "timeline/model/media_object.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace urdal::test {
namespace {

// When the property is missing, records a failure naming it but still returns the default value,
// so the caller's later checks go on.
ZuvPropertyValue property(const ZuvObject& object, const std::string& name) {
    ZuvPropertyValue value;
    EXPECT_TRUE(object.getProperties().get(name, value)) << name;
    return value;
}

int english() { return ZuvGetLanguageId("en", false); }

// Records a failure when the object's dating is not a single date, but returns its time all the
// same.
const ZuvTime& single(const ZuvObject& object) {
    EXPECT_EQ(object.getWhen().getType(), EventTime::kSingleDate);
    return object.getWhen().getTime();
}

// One row of formatCases. The name goes to SCOPED_TRACE, xml is the whole file, and check runs
// only after the read has succeeded.
struct Case {
    const char* name;
    std::string xml;
    std::function<void(NativeRead&)> check;
};

// Every element and value of the format, one small file each.
std::vector<Case> formatCases() {
    // The driving test runs each case on its own NativeRead, so no case sees another's objects,
    // errors or progress counts.
    return {
        {"root attributes", udx(""),
         [](NativeRead& r) {
             // The uname attribute becomes the uri. The ur-dal-version attribute becomes a
             // readonly property that is not persistent.
             EXPECT_EQ(r.database().getUri(), "u");
             const ZuvPropertyValue version = property(r.database(), "ur-dal-version");
             EXPECT_EQ(version.getValue().asString(), "1.1.5.4");
             EXPECT_TRUE(version.isReadonly());
             EXPECT_FALSE(version.isPersistent());
         }},
        {"empty property-set gives the five defaults", udx("<property-set/>"),
         [](NativeRead& r) {
             // The three editable defaults are empty and persistent, while charset and format are
             // readonly.
             for (const char* name : {"author", "version", "copyright"}) {
                 const ZuvPropertyValue value = property(r.database(), name);
                 EXPECT_EQ(value.getValue().asString(), "");
                 EXPECT_FALSE(value.isReadonly());
                 EXPECT_TRUE(value.isPersistent());
             }
             EXPECT_EQ(property(r.database(), "charset").getValue().asString(), "UTF-8");
             EXPECT_TRUE(property(r.database(), "charset").isReadonly());
             EXPECT_EQ(property(r.database(), "format").getValue().asString(), "UDX (1.3)");
             EXPECT_TRUE(property(r.database(), "format").isReadonly());
         }},
        {"database properties",
         udx("<property-set><property name=\"author\" value=\"Ann\"/>"
             "<property name=\"URL\" value=\"http://h/\"/>"
             "<property name=\"author\" value=\"Bob\"/></property-set>"),
         [](NativeRead& r) {
             // Of the two author entries, the first is kept. URL, which is not one of the
             // defaults, is readonly yet still persistent.
             EXPECT_EQ(property(r.database(), "author").getValue().asString(), "Ann");
             EXPECT_FALSE(property(r.database(), "author").isReadonly());
             EXPECT_TRUE(property(r.database(), "URL").isReadonly());
             EXPECT_TRUE(property(r.database(), "URL").isPersistent());
         }},
        {"database names and descriptions",
         udx("<name lg=\"en\" val=\"Wars\"/><name lg=\"fr\" val=\"Guerres\"/>"
             "<desc lg=\"en\" val=\"attr\"/><desc lg=\"fr\">a&amp;b</desc>"
             "<desc lg=\"fr\">c</desc><name lg=\"de\"/>"),
         [](NativeRead& r) {
             // A name without val adds no text. A desc counts whether the text is in val or in its
             // content, and the two French descs are joined, with the entity decoded, into a&bc.
             EXPECT_EQ(r.database().getNames().getText(english(), true), L"Wars");
             EXPECT_EQ(r.database().getNames().getText(ZuvGetLanguageId("fr", false), true),
                       L"Guerres");
             EXPECT_FALSE(r.database().getNames().hasText(ZuvGetLanguageId("de", false)));
             EXPECT_EQ(r.database().getComment(english(), true), L"attr");
             EXPECT_EQ(r.database().getComment(ZuvGetLanguageId("fr", false), true), L"a&bc");
         }},
        {"event with names, description, single date and properties",
         udx(group("event",
                   "<object id=\"7\" pid=\"null\"><name lg=\"en\" val=\"Battle\"/>"
                   "<dating auto-size=\"true\" auto-size-link=\"true\">"
                   "<date-time format=\"ADYYYY-MM-DD\">2009-01-02</date-time></dating>"
                   "<desc lg=\"en\">Long <![CDATA[text]]></desc>"
                   "<property-set><property name=\"class\" value=\"war\"/></property-set>"
                   "</object>")),
         [](NativeRead& r) {
             const ZuvObject* event = r.object(7, ZUV_EVENT);
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->getNames().getText(english(), true), L"Battle");
             // The CDATA section is joined to the text around it.
             EXPECT_EQ(event->getComment(english(), true), L"Long text");
             // The ADYYYY-MM-DD format gives day precision.
             EXPECT_EQ(single(*event).getPrecision(), ZuvTimePrecision::DATE);
             EXPECT_EQ(single(*event).getYear(), 2009);
             EXPECT_EQ(single(*event).getDay(), 2);
             EXPECT_TRUE(event->isAutoSize());
             EXPECT_TRUE(event->isAutoSizeLink());
             const ZuvPropertyValue value = property(*event, "class");
             EXPECT_EQ(value.getValue().asString(), "war");
             EXPECT_TRUE(value.isPersistent());
             EXPECT_FALSE(value.isReadonly());
         }},
        {"intervals, calendars and modifiers",
         udx(group("event",
                   "<object id=\"1\"><dating><date-time format=\"ADYYYY\">1900</date-time>"
                   "<date-time format=\"ADYYYY\" mod=\"before\">1910</date-time></dating></object>"
                   "<object id=\"2\"><dating><date-time format=\"ADYYYY\">1900</date-time>"
                   "<date-time format=\"ADYYYY\">1910</date-time>"
                   "<date-time format=\"ADYYYY\">1920</date-time></dating></object>"
                   "<object id=\"3\"><dating><date-time format=\"ADYYYY\" calendar=\"julian\" "
                   "mod=\"around\">1700</date-time></dating></object>"
                   "<object id=\"4\"><dating><date-time mod=\"not-ended\">1500</date-time>"
                   "</dating></object>"
                   "<object id=\"5\"><dating><date-time mod=\"death\"/></dating></object>"
                   "<object id=\"6\"><dating auto-size-link=\"true\"/></object>"
                   "<object id=\"8\"><dating><date-time format=\"CC\" mod=\"at\">XX</date-time>"
                   "</dating></object>")),
         [](NativeRead& r) {
             const EventTime& interval = r.object(1, ZUV_EVENT)->getWhen();
             EXPECT_EQ(interval.getType(), EventTime::kInterval);
             EXPECT_EQ(interval.getBound(0).getYear(), 1900);
             EXPECT_EQ(interval.getBound(1).getYear(), 1910);
             EXPECT_EQ(interval.getBound(1).getModifier(), ZuvTimeModifier::MOD_BEFORE);
             // Object 2 has three date-times, yet it ends up as a single date holding the last
             // one, 1920.
             EXPECT_EQ(single(*r.object(2, ZUV_EVENT)).getYear(), 1920);
             const ZuvTime& julian = single(*r.object(3, ZUV_EVENT));
             EXPECT_EQ(julian.getCalendar(), ZuvCalendar::find("julian"));
             EXPECT_EQ(julian.getModifier(), ZuvTimeModifier::MOD_AROUND);
             EXPECT_EQ(julian.getYear(), 1700);
             const ZuvTime& open = single(*r.object(4, ZUV_EVENT));
             // not-ended sets the open modifier and replaces the file's year, 1500, with one no
             // lower than 2024.
             EXPECT_EQ(open.getModifier(), ZuvTimeModifier::MOD_OPEN);
             EXPECT_GE(open.getYear(), 2024);
             const ZuvTime& death = single(*r.object(5, ZUV_EVENT));
             EXPECT_EQ(death.getModifier(), ZuvTimeModifier::MOD_DEATH);
             // A date-time that has a modifier but no text has no precision.
             EXPECT_EQ(death.getPrecision(), ZuvTimePrecision::NONE);
             const ZuvObject* unknown = r.object(6, ZUV_EVENT);
             // A dating with no date-time is of unknown kind, and auto-size-link on its own does
             // not set auto-size.
             EXPECT_EQ(unknown->getWhen().getType(), EventTime::kUnknown);
             EXPECT_FALSE(unknown->isAutoSize());
             const ZuvTime& century = single(*r.object(8, ZUV_EVENT));
             EXPECT_EQ(century.getPrecision(), ZuvTimePrecision::DATE_CENTURY);
             // With format CC the text XX reads as century 20, and the word at gives no modifier.
             EXPECT_EQ(century.getCentury(), 20);
             EXPECT_EQ(century.getModifier(), ZuvTimeModifier::MOD_NONE);
         }},
        {"every modifier word",
         udx(group("event",
                   [] {
                       std::string objects;
                       int id = 1;
                       // Writes objects 1 to 8, one per word, in the same order as the expected
                       // array below.
                       for (const char* word :
                            {"around", "begin", "middle", "end", "before", "after", "from", "to"}) {
                           objects += "<object id=\"" + std::to_string(id++) +
                                      "\"><dating><date-time format=\"ADYYYY\" mod=\"" + word +
                                      "\">1900</date-time></dating></object>";
                       }
                       return objects;
                   }())),
         [](NativeRead& r) {
             const ZuvTimeModifier expected[] = {
                 ZuvTimeModifier::MOD_AROUND, ZuvTimeModifier::MOD_BEGINNING,
                 ZuvTimeModifier::MOD_MIDDLE, ZuvTimeModifier::MOD_END,
                 ZuvTimeModifier::MOD_BEFORE, ZuvTimeModifier::MOD_AFTER,
                 ZuvTimeModifier::MOD_FROM,   ZuvTimeModifier::MOD_TO};
             for (int id = 1; id <= 8; ++id) {
                 // Ids start at 1, hence expected[id - 1].
                 EXPECT_EQ(single(*r.object(id, ZUV_EVENT)).getModifier(), expected[id - 1]);
             }
         }},
        {"locations, media and links",
         udx(group("event",
                   "<object id=\"1\"><extends rem-id=\"4\" dburi=\"other\"/>"
                   "<reference type=\"location\" c-kind=\"agg\" id=\"3\"/></object>") +
             group("mobject",
                   "<object url=\"./pics/a b.png\" pic=\"true\" id=\"2\" pid=\"null\">"
                   "<name lg=\"en\" val=\"Pic\"/><dating/></object>") +
             group("location",
                   "<object id=\"3\" pid=\"1\" p-type=\"event\">"
                   "<name lg=\"en\" val=\"Paris\"/><dating/></object>")),
         [](NativeRead& r) {
             const ZuvObject* event = r.object(1, ZUV_EVENT);
             // The extends element sets the link id from rem-id and the link's database from
             // dburi.
             EXPECT_EQ(event->getLinkId(), 4);
             EXPECT_EQ(event->getLinkDatabaseName(), "other");
             // A mobject with pic set to true is found under ZUV_PICTURE, and it is an MObject.
             const auto* media = dynamic_cast<MObject*>(r.object(2, ZUV_PICTURE));
             ASSERT_NE(media, nullptr);
             // The url is kept exactly as written, space included.
             EXPECT_EQ(media->path(false), "./pics/a b.png");
             const ZuvObject* location = r.object(3, ZUV_LOCATION);
             ASSERT_NE(location, nullptr);
             EXPECT_EQ(location->getNames().getText(english(), true), L"Paris");
             // A pid with p-type event makes event 1 the location's parent.
             EXPECT_EQ(location->getPOId(), ZuvUIdent(r.dbid(), 1, ZUV_EVENT));
         }},
        {"references of every type",
         udx(group("event",
                   "<object id=\"1\"><reference type=\"gt\" id=\"9\"/>"
                   "<reference type=\"location\" id=\"3\"/><reference type=\"mobject\" id=\"2\"/>"
                   "<reference type=\"event\" c-kind=\"agg\" id=\"5\"/>"
                   "<reference type=\"person\" oid=\"12\" id=\"6\" db-uri=\"other\"/>"
                   "<reference type=\"work\" id=\"8.9\" db-uri=\"\"/>"
                   "<reference type=\"relation\" id=\"12\"/><reference type=\"x\" id=\"1\"/>"
                   "<reference type=\"event\"/></object>")),
         [](NativeRead& r) {
             const ZuvReferenceSpan list = r.database().getReferences(ZuvLocalIdent(1, ZUV_EVENT));
             // Nine references are written and seven are kept; the unknown type x and the event
             // reference without an id are dropped.
             ASSERT_EQ(list.size(), 7u);
             const int kinds[] = {ZUV_REF_GIS,    ZUV_REF_LOC,  ZUV_REF_MOBJ,    ZUV_REF_EVENT,
                                  ZUV_REF_PERSON, ZUV_REF_WORK, ZUV_REF_RELATION};
             for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].getKind(), kinds[i]);
             EXPECT_TRUE(list[3].isAggregation());
             EXPECT_FALSE(list[1].isAggregation());
             // The person reference keeps its own db-uri.
             EXPECT_EQ(list[4].getDatabaseName(), "other");
             // Relation 12, which the file lacks and names, is left alone.
             EXPECT_NE(list[4].getRelid(), 12);
             EXPECT_NE(r.object(list[4].getRelid(), ZUV_RELATION), nullptr);
             // An empty db-uri falls back to the root's uname, and id 8.9 reads as 8.
             EXPECT_EQ(list[5].getDatabaseName(), "u");
             EXPECT_EQ(list[5].getId(), 8);
             EXPECT_EQ(list[6].getId(), 12);
         }},
        {"persons, works and relations",
         udx(group("event",
                   "<object id=\"1\"><reference type=\"person\" c-kind=\"agg\" "
                   "id=\"4\"/></object>") +
             group("person",
                   "<object id=\"4\"><name lg=\"en\" val=\"Jean\"/><dating/>"
                   "<reference type=\"work\" c-kind=\"agg\" id=\"5\"/></object>") +
             group("work", "<object id=\"5\"><name lg=\"en\" val=\"Memoir\"/><dating/></object>") +
             group("relation",
                   "<object id=\"30\"><dating/>"
                   "<reference type=\"person\" id=\"4\"/>"
                   "<reference type=\"event\" c-kind=\"agg\" id=\"1\"/></object>")),
         [](NativeRead& r) {
             const ZuvObject* person = r.object(4, ZUV_PERSON);
             ASSERT_NE(person, nullptr);
             EXPECT_EQ(person->getNames().getText(english(), true), L"Jean");
             // Aggregated by an event read before it.
             EXPECT_EQ(person->getPOId(), ZuvUIdent(r.dbid(), 1, ZUV_EVENT));
             const ZuvObject* work = r.object(5, ZUV_WORK);
             ASSERT_NE(work, nullptr);
             // A person that aggregates a work becomes that work's parent, just as an event
             // becomes the person's parent.
             EXPECT_EQ(work->getPOId(), ZuvUIdent(r.dbid(), 4, ZUV_PERSON));
             // A relation's last reference is its link, held as well when it
             // is an aggregation; those before it are held.
             const ZuvObject* relation = r.object(30, ZUV_RELATION);
             ASSERT_NE(relation, nullptr);
             EXPECT_EQ(relation->getLink().getKind(), ZUV_REF_EVENT);
             const ZuvReferenceSpan list =
                 r.database().getReferences(ZuvLocalIdent(30, ZUV_RELATION));
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0].getKind(), ZUV_REF_PERSON);
             EXPECT_FALSE(list[0].isAggregation());
             EXPECT_TRUE(list[1].isAggregation());
             // Objects kept until their end tag are counted at both tags.
             EXPECT_EQ(r.progress.steps, 1 + 2 * 3);
         }},
        {"database texts and properties after the groups",
         udx(group("event", "<object id=\"1\"><dating/></object>") +
             "<desc lg=\"en\">late</desc><name lg=\"en\" val=\"Late\"/>"
             "<property-set><property name=\"author\" value=\"Ann\"/></property-set>"),
         [](NativeRead& r) {
             // Database texts and properties are still read when they come after the groups.
             EXPECT_EQ(r.database().getComment(english(), true), L"late");
             EXPECT_EQ(r.database().getNames().getText(english(), true), L"Late");
             EXPECT_EQ(property(r.database(), "author").getValue().asString(), "Ann");
         }},
        {"tails that other readers read are skipped",
         udx("<gis><node id=\"1\"/></gis><property-manager version=\"1.1\"/>"
             "<workspace><view name=\"x\"/></workspace>" +
             group("event", "<object id=\"1\"><dating/></object>")),
         [](NativeRead& r) {
             // The gis, property-manager and workspace elements raise no error here, and the event
             // after them is still read.
             EXPECT_TRUE(r.sink.errors.empty());
             EXPECT_NE(r.object(1, ZUV_EVENT), nullptr);
         }},
        {"an event that aggregates one the file lacks is laid out in the file's view",
         udx(group("event",
                   "<object id=\"1\" pid=\"null\"><dating><date-time format=\"ADYYYY\">"
                   "1900</date-time></dating><reference type=\"event\" c-kind=\"agg\" "
                   "id=\"3\"/></object>") +
             "<workspace><views><evv name=\"evv\" num=\"1\"/></views></workspace>"),
         [](NativeRead& r) {
             // The aggregated event 3 is missing, yet event 1 is added and nothing is reported.
             EXPECT_TRUE(r.sink.errors.empty());
             EXPECT_NE(r.object(1, ZUV_EVENT), nullptr);
         }},
        {"unexpected elements are reported, reading goes on",
         udx(group("event",
                   "<bad/><object id=\"1\"><odd/><dating><when/></dating>"
                   "<property-set><x/></property-set></object>") +
             group("database", "<object id=\"2\"><name lg=\"en\" val=\"n\"/></object>") +
             group("nothing", "<object id=\"3\"/>")),
         [](NativeRead& r) {
             // Six reports are expected for the misplaced elements and unknown groups. The name
             // inside the database group does not become the database's name.
             EXPECT_EQ(r.sink.errors.size(), 6u);
             EXPECT_NE(r.object(1, ZUV_EVENT), nullptr);
             EXPECT_TRUE(r.database().getNames().getTexts().empty());
         }},
    };
}

TEST(NativeReader, ReadsEveryElementOfTheFormat) {
    for (const Case& c : formatCases()) {
        SCOPED_TRACE(c.name);
        NativeRead r;
        // If the read fails, the first reported error is shown with the assertion.
        ASSERT_TRUE(r.read(c.xml)) << (r.sink.errors.empty() ? "" : r.sink.errors.front());
        // Each read tells its progress that it has finished exactly once.
        EXPECT_EQ(r.progress.finishes, 1);
        // A freshly read database is neither modified nor unloaded.
        EXPECT_FALSE(r.database().isModified());
        EXPECT_FALSE(r.database().isUnloaded());
        c.check(r);
    }
}

TEST(NativeReader, VersionOneTwoReadsUkAsEnglish) {
    const std::string content = "<name lg=\"uk\" val=\"Old\"/>";
    NativeRead old;
    // In a 1.2 file the uk code is read as English, while from 1.3 on uk stands for its own
    // language.
    ASSERT_TRUE(old.read(udx(content, "1.2")));
    EXPECT_EQ(old.database().getNames().getText(english(), true), L"Old");
    NativeRead current;
    ASSERT_TRUE(current.read(udx(content, "1.3")));
    EXPECT_FALSE(current.database().getNames().hasText(english()));
    EXPECT_EQ(current.database().getNames().getText(ZuvGetLanguageId("uk", false), true), L"Old");
}

TEST(NativeReader, DatabaseWithoutPropertySetGetsOnlyItsFormat) {
    NativeRead r;
    ASSERT_TRUE(r.read(udx("")));
    // Without a property-set no defaults are added at all, not even charset.
    EXPECT_FALSE(r.database().getProperties().has("author"));
    EXPECT_FALSE(r.database().getProperties().has("charset"));
    // Without it, the database could not be saved again.
    EXPECT_EQ(r.database().getFormat(), "UDX (1.3)");
}

TEST(NativeReader, ReferencesToMissingObjectsAndCyclesReadCleanly) {
    NativeRead r;
    // Events 1 and 2 aggregate each other. Event 1 also names the missing event 99 and a person in
    // a database that is not open.
    ASSERT_TRUE(
        r.read(udx(group("event",
                         "<object id=\"1\"><reference type=\"event\" c-kind=\"agg\" id=\"2\"/>"
                         "<reference type=\"event\" id=\"99\"/>"
                         "<reference type=\"person\" id=\"5\" db-uri=\"nowhere\"/></object>"
                         "<object id=\"2\"><extends rem-id=\"1\" dburi=\"u\"/>"
                         "<reference type=\"event\" c-kind=\"agg\" id=\"1\"/></object>"))));
    ZuvObject* first = r.object(1, ZUV_EVENT);
    ASSERT_NE(first, nullptr);
    // Despite the cycle, event 1 is still given a root.
    EXPECT_NE(first->getRoot(), nullptr);
    // The second reference, to event 99, finds no object.
    EXPECT_EQ(r.database().getReferences(ZuvLocalIdent(1, ZUV_EVENT))[1].getObject(), nullptr);
    const ZuvSourcedReferenceList all =
        r.database().collectReferences(ZuvLocalIdent(1, ZUV_EVENT), 0, false, true);
    // Collecting references must return at least the three that event 1 holds, with no endless
    // walk around the cycle.
    EXPECT_GE(all.size(), 3u);
    // The result is not checked, because the call only has to return on a database that holds a
    // cycle.
    first->getName(english());
}

TEST(NativeReader, AggregationsIntoAnotherOpenDatabaseLeaveItAlone) {
    // A second database named other stays open while each file is read.
    FixtureDatabase other("other");
    const ZuvUIdent kept = other.addEvent(L"Kept");
    const std::string lid = std::to_string(kept.getLid());
    // The same aggregation is written twice: in the current layout with db-uri, and in the 1.1
    // layout with dbname.
    for (const std::string& xml :
         {udx(group("event", "<object id=\"1\"><reference type=\"event\" c-kind=\"agg\" id=\"" +
                                 lid + "\" db-uri=\"other\"/></object>")),
          "<database version=\"1.1\" name=\"old\"><events><event id=\"1\"><references>"
          "<child-ev id=\"" +
              lid +
              "\" dbname=\"other\"/></references></event></events>"
              "</database>"}) {
        NativeRead r;
        ASSERT_TRUE(r.read(xml));
        // The reference is kept in the database that was read, while the event in other gains no
        // parent.
        EXPECT_EQ(r.database().getReferences(ZuvLocalIdent(1, ZUV_EVENT)).size(), 1u);
        EXPECT_FALSE(other.object(kept).hasParent());
    }
}

// An event aggregated by two others: the parent that the file states wins,
// wherever the event stands, also when that holder is read twice; one that is
// not among its holders states nothing.
TEST(NativeReader, TheParentAFileStatesWinsAmongTheHolders) {
    struct Case {
        const char* parent;
        int expected;
    };
    // pid 9 names no holder, and p-type person names no event holder. Both of these, like null,
    // fall back to holder 1, the least.
    const Case kCases[] = {
        {R"(pid="3" p-type="event")", 3},
        {R"(pid="1" p-type="event")", 1},
        {R"(pid="9" p-type="event")", 1},
        {R"(pid="3" p-type="person")", 1},
        {R"(pid="null")", 1},
    };
    const std::string holders[] = {
        R"(<object id="1" pid="null"><reference type="event" c-kind="agg" id="2"/></object>)",
        R"(<object id="3" pid="null"><reference type="event" c-kind="agg" id="2"/></object>)"};
    for (const Case& c : kCases) {
        const std::string event = std::string("<object id=\"2\" ") + c.parent + "/>";
        for (const std::string& events :
             {event + holders[0] + holders[1], holders[1] + event + holders[0],
              holders[0] + holders[1] + event, holders[0] + event + holders[1] + holders[1]}) {
            SCOPED_TRACE(events);
            NativeRead r;
            ASSERT_TRUE(r.read(udx(group("event", events))));
            EXPECT_EQ(r.object(2, ZUV_EVENT)->getPOId(),
                      ZuvUIdent(r.dbid(), c.expected, ZUV_EVENT));
        }
    }
}

size_t countObjects(ZuvDatabaseInstance& database, int kind) {
    // Pictures are held in the media database, so they are counted there, not through
    // collectObjects.
    if (kind == ZUV_PICTURE) return database.getMObjectDatabase().getObjects().size();
    ZuvObjectMap objects;
    database.collectObjects(objects, kind, false);
    return objects.size();
}

// Ids from a file may stand anywhere in the int range; the ids that the model
// hands out afterwards are still new, positive and computed without overflow.
TEST(NativeReader, IdsAtTheEdgeOfTheIntegerRangeLeaveRoomForNewObjects) {
    // The largest int, a value far past it, a non-number, a negative id and an ordinary one.
    const std::string edges[] = {"2147483647", "1e300", "NaN", "-7", "1"};
    std::string events;
    std::string persons;
    std::string media;
    std::string locations;
    for (const std::string& id : edges) {
        const std::string object = "<object id=\"" + id + "\"><dating/></object>";
        events += object;
        persons += object;
        media += "<object url=\"a.png\" pic=\"true\" id=\"" + id + "\"><dating/></object>";
        locations += object;
    }
    // The same kinds of id in the 1.1 layout, one per section.
    const std::string version11 =
        "<database version=\"1.1\" name=\"old\"><events><event id=\"2147483647\"/>"
        "<event id=\"1\"/></events><locations><loc id=\"1e300\"/></locations>"
        "<mobjects><picture id=\"2147483647\"/></mobjects></database>";
    for (const std::string& xml : {udx(group("event", events) + group("person", persons) +
                                       group("mobject", media) + group("location", locations)),
                                   version11}) {
        NativeRead r;
        ASSERT_TRUE(r.read(xml));
        for (int kind : {ZUV_EVENT, ZUV_PERSON, ZUV_PICTURE, ZUV_LOCATION}) {
            SCOPED_TRACE(kind);
            // Two objects are made per kind, so the second new id must also differ from the first.
            for (int i = 0; i < 2; ++i) {
                const size_t count = countObjects(r.database(), kind);
                // The object is created with lid 0, and the checks below expect it to get a
                // positive id below INT_MAX under which it can be found.
                ZuvObject* created = r.database().createObject(ZuvUIdent(r.dbid(), 0, kind));
                ASSERT_NE(created, nullptr);
                const int lid = created->getOId().getLid();
                EXPECT_GT(lid, 0);
                EXPECT_LT(lid, INT_MAX);
                EXPECT_EQ(r.object(lid, kind), created);
                EXPECT_EQ(countObjects(r.database(), kind), count + 1);  // nothing displaced
            }
        }
    }
}

// Another program writes a picture beside the database as its bare name:
// that file is beside the database, as one in a folder beside it is, never
// one at the root or under the working folder.
TEST(NativeReader, ARelativeMediaUrlNamesAFileBesideTheDatabase) {
    NativeRead r;
    const std::filesystem::path folder = r.folder.path();
    // Pairs each url as a file writes it with the local path it must resolve to. A bare or
    // relative name resolves against the database's folder, %20 is decoded, .. goes up one folder,
    // and a file url is taken as an absolute path.
    const std::pair<std::string, std::filesystem::path> kMedia[] = {
        {"photo.jpg", folder / "photo.jpg"},
        {"pics/photo.jpg", folder / "pics/photo.jpg"},
        {"./pics/my%20photo.jpg", folder / "pics/my photo.jpg"},
        {"../photo.jpg", folder.parent_path() / "photo.jpg"},
        {"file:///elsewhere/photo.jpg", "/elsewhere/photo.jpg"},
    };
    std::string media;
    for (size_t i = 0; i < std::size(kMedia); ++i) {
        // Ids 1 to 5 follow the order of the table.
        media += "<object url=\"" + kMedia[i].first + "\" pic=\"true\" id=\"" +
                 std::to_string(i + 1) + "\"><dating/></object>";
    }
    ASSERT_TRUE(r.read(udx(group("mobject", media))));
    for (size_t i = 0; i < std::size(kMedia); ++i) {
        SCOPED_TRACE(kMedia[i].first);
        const auto* object =
            dynamic_cast<const MObject*>(r.object(static_cast<int>(i + 1), ZUV_PICTURE));
        ASSERT_NE(object, nullptr);
        // path keeps the url as written, while getLocalPath gives the resolved file.
        EXPECT_EQ(object->path(false), kMedia[i].first);
        EXPECT_EQ(object->getLocalPath(false), kMedia[i].second.string());
    }
}

}  // namespace
}  // namespace urdal::test
