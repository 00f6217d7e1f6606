/*
 * Tests a single ZuvDatabaseInstance: its new, modified and saved flags, its format and path
 * properties, its three default folders, copying and assignment, how events and other objects get
 * lids and are stored by kind, lookup, modification and deletion together with references, event
 * positions, collecting objects by kind or through a filter, time spans and auto-sizing,
 * languages, its own workspace and the dump text. Most cases build their data through
 * FixtureDatabase, or through SampleDatabase, whose objects are reached through members such as
 * jean, battle, war, truce and memoir.
 */
#include "timeline/model/database_instance.h"

#include "base/url.h"
#include "support/capturing_sink.h"
#include "support/log_capture.h"
#include "timeline/model/event.h"
#include "timeline/model/filter.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::FixtureDatabase;

TEST(DatabaseInstanceTest, FlagsAndProperties) {
    // A default-built instance counts as new and as saved to its temporary copy, but not as
    // modified, and reports the native format with its version.
    ZuvDatabaseInstance fresh;
    EXPECT_TRUE(fresh.isNew());
    EXPECT_TRUE(fresh.isTmpSaved());
    EXPECT_FALSE(fresh.isModified());
    EXPECT_EQ(fresh.getFormat(), "UDX (1.3)");

    // An instance built with a uri and a dbid starts out modified and not tmp-saved; setSaved
    // turns both around.
    ZuvDatabaseInstance database("u1", 4);
    EXPECT_EQ(database.getDbid(), 4);
    EXPECT_TRUE(database.isModified());
    EXPECT_FALSE(database.isTmpSaved());
    database.setSaved();
    EXPECT_FALSE(database.isModified());
    EXPECT_TRUE(database.isTmpSaved());

    // A known format name is stored together with its version. An unknown name leaves the previous
    // format in place, and no change of format marks the database modified.
    database.setFormat("GEDCOM");
    EXPECT_EQ(database.getFormat(), "GEDCOM (5.5)");
    database.setFormat("xyz");
    EXPECT_EQ(database.getFormat(), "GEDCOM (5.5)");
    database.setFormat("UDX");
    EXPECT_EQ(database.getFormat(), "UDX (1.3)");
    EXPECT_FALSE(database.isModified());

    // setPath marks the database modified but does not create a URL property; the base URL is the
    // file URL of the folder that holds the path.
    database.setPath("/data/db/base.xml");
    EXPECT_EQ(database.getPath(), "/data/db/base.xml");
    EXPECT_FALSE(database.getProperties().has("URL"));
    EXPECT_TRUE(database.isModified());
    EXPECT_EQ(database.getBaseUrl(), "file:///data/db");
    // Once a URL property exists, even an empty one, a later setPath makes getUrl equal to
    // KyxPathToUrl of the new path, with the space written as %20.
    database.getProperties().set("URL", ZuvPropertyValue(), true);
    database.setPath("/data/My db/base.xml");
    EXPECT_EQ(database.getUrl(), KyxPathToUrl("/data/My db/base.xml", '/'));
    EXPECT_NE(database.getUrl().find("My%20db/base.xml"), std::string::npos);
    EXPECT_EQ(database.getSource(), "");
}

TEST(DatabaseInstanceTest, Title) {
    ZuvDatabaseInstance database;
    database.setPath("/data/base.xml");
    // The title is the path until a uri is set, then the uri; once a name is set, the uri goes in
    // brackets after it.
    EXPECT_EQ(database.getTitle(), L"/data/base.xml");
    database.setUri("u1");
    EXPECT_EQ(database.getTitle(), L"u1");
    database.setName(0, L"My DB");
    EXPECT_EQ(database.getTitle(), L"My DB (u1)");
}

TEST(DatabaseInstanceTest, DefaultFoldersSurviveClear) {
    ZuvDatabaseInstance database("u1", 1);
    const auto& folders = database.getFolders();
    ASSERT_EQ(folders.size(), 3u);
    // The person folder's definition carries a kind name, a code, two extra numbers and names in
    // several languages. The relation folder's second extra is -1.
    const ZuvFolderDefinition& persons = folders.at(ZUV_TYPE_PERSON).getDefinition();
    EXPECT_EQ(persons.getKindName(), "person");
    EXPECT_EQ(persons.getKindCode(), ZUV_PRSFOLDER);
    EXPECT_EQ(persons.getExtra1(), 26);
    EXPECT_EQ(persons.getExtra2(), 27);
    EXPECT_EQ(persons.getNames().getText("fr", true), L"Personnes");
    EXPECT_EQ(persons.getNames().getText("es", true), L"Personas");
    EXPECT_EQ(folders.at(ZUV_TYPE_WORK).getDefinition().getExtra1(), 30);
    EXPECT_EQ(folders.at(ZUV_TYPE_WORK).getDefinition().getNames().getText("en", true), L"Work");
    EXPECT_EQ(folders.at(ZUV_TYPE_RELATION).getDefinition().getExtra2(), -1);
    // There is no folder for media objects, so asking for one throws an int.
    EXPECT_THROW(database.getFolder(ZUV_TYPE_MOBJECT), int);

    ZuvEvent event;
    database.addEvent(event);
    database.addObject(new ZuvObject(0, ZuvUIdent(1, 0, ZUV_PERSON)));
    database.setSaved();
    // clear resets the uri and the format, leaves the instance modified and empties its events and
    // objects, yet the three folders are still there, empty.
    database.clear();
    EXPECT_TRUE(database.isModified());
    EXPECT_EQ(database.getUri(), "");
    EXPECT_EQ(database.getFormat(), "");
    EXPECT_EQ(database.getEventCount(), 0);
    EXPECT_EQ(database.getFolders().size(), 3u);
    EXPECT_TRUE(database.getFolder(ZUV_TYPE_PERSON).getObjects().empty());
}

TEST(DatabaseInstanceTest, CopiesNeverShareObjects) {
    ZuvDatabaseInstance source("u1", 1);
    ZuvEvent event;
    source.addEvent(event);
    // The copy takes properties such as the uri but none of the events.
    ZuvDatabaseInstance copy(source);
    EXPECT_EQ(copy.getEventCount(), 0);
    EXPECT_EQ(copy.getUri(), "u1");

    ZuvDatabaseInstance target;
    target.addEvent(event);
    target.addObject(new ZuvObject(0, ZuvUIdent(2, 0, ZUV_WORK)));
    ZuvDatabaseInstance other("u2", 2);
    // Assignment takes the uri and the dbid from the source but keeps the target's own event and
    // work object.
    target = other;
    EXPECT_EQ(target.getUri(), "u2");
    EXPECT_EQ(target.getDbid(), 2);
    EXPECT_EQ(target.getEventCount(), 1);
    EXPECT_EQ(target.getFolder(ZUV_TYPE_WORK).getObjects().size(), 1u);

    // Copy-constructing from target, which now holds a work object as well as an event, throws an
    // int.
    EXPECT_THROW(ZuvDatabaseInstance{target}, int);
}

TEST(DatabaseInstanceTest, EventsGetTheNextFreeLid) {
    FixtureDatabase fixture;
    ZuvDatabaseInstance& database = fixture.database();
    // After event 2 is removed, the next event added gets lid 2 again.
    EXPECT_EQ(fixture.addEvent(L"a").getLid(), 1);
    EXPECT_EQ(fixture.addEvent(L"b"), ZuvUIdent(fixture.dbid(), 2, ZUV_EVENT));
    database.removeEvent(2);
    EXPECT_EQ(fixture.addEvent(L"c").getLid(), 2);

    // An event stored again under its lid replaces the one there.
    ZuvEvent replacement(2, fixture.dbid());
    replacement.setName(0, L"d");
    EXPECT_EQ(database.addEvent(replacement), 2);
    EXPECT_EQ(database.getEvent(2).getName(0), L"d");
    // The count stays at 2, and the event map points at the stored replacement.
    EXPECT_EQ(database.getEventCount(), 2);
    EXPECT_EQ(database.getEventMap().at(2), &database.getEvent(2));
    // An unknown event lid throws an int.
    EXPECT_THROW(database.getEvent(9), int);
}

TEST(DatabaseInstanceTest, FindObjectByBaseKind) {
    urdal::test::SampleDatabase sample;
    ZuvDatabaseInstance& database = sample.fixture.database();
    const int dbid = sample.fixture.dbid();
    // findObject maps a reference kind to its base kind: an EVREF ident finds the event, and a
    // PRSREF ident finds the person.
    EXPECT_EQ(database.findObject(ZuvUIdent(dbid, sample.battle.getLid(), ZUV_EVREF)),
              &database.getEvent(sample.battle.getLid()));
    EXPECT_EQ(database.findObject(ZuvUIdent(dbid, sample.jean.getLid(), ZUV_PRSREF))->getName(0),
              L"Jean");
    // A missing person, or dbid 0, gives null; a missing event throws instead.
    EXPECT_EQ(database.findObject(ZuvUIdent(dbid, 42, ZUV_PERSON)), nullptr);
    EXPECT_EQ(database.findObject(ZuvUIdent(0, 1, ZUV_EVENT)), nullptr);
    EXPECT_THROW(database.findObject(ZuvUIdent(dbid, 42, ZUV_EVENT)), int);
    // Resolving the ident itself finds the same person, and an empty ident gives null.
    EXPECT_EQ(ZuvUIdent(dbid, sample.jean.getLid(), ZUV_PERSON).getObject()->getName(0), L"Jean");
    EXPECT_EQ(ZuvUIdent().getObject(), nullptr);
}

TEST(DatabaseInstanceTest, CreatedObjectsAreStoredByKind) {
    FixtureDatabase fixture;
    ZuvDatabaseInstance& database = fixture.database();
    const int dbid = fixture.dbid();
    // Lid 0 asks for a new lid: the first person gets 1 and the next gets 2.
    ZuvObject* person = database.createObject(ZuvUIdent(dbid, 0, ZUV_PERSON));
    EXPECT_EQ(person->getOId(), ZuvUIdent(dbid, 1, ZUV_PERSON));
    EXPECT_EQ(database.createObject(ZuvUIdent(dbid, 0, ZUV_PERSON))->getOId().getLid(), 2);
    // An event made this way lands among the events, so getEvent returns the very same pointer.
    ZuvObject* event = database.createObject(ZuvUIdent(dbid, 0, ZUV_EVENT));
    EXPECT_EQ(event->getType(), ZUV_TYPE_EVENT);
    EXPECT_EQ(&database.getEvent(event->getOId().getLid()), event);

    // A GIS object lives in the GIS part: it is made, stored nowhere, and the caller's.
    database.setSaved();
    std::unique_ptr<ZuvObject> gis(database.createObject(ZuvUIdent(dbid, 5, ZUV_GIS)));
    EXPECT_EQ(gis->getOId(), ZuvUIdent(dbid, 5, ZUV_GIS));
    EXPECT_TRUE(database.isModified());

    // Objects of a type kept elsewhere are refused and deleted, never leaked.
    EXPECT_EQ(database.addObject(new ZuvEvent(3, dbid)), 0);
    EXPECT_EQ(database.addObject(new ZuvObject(0, ZuvUIdent(dbid, 0, ZUV_GIS))), 0);
    // An object of the database kind is not refused quietly; it throws an int.
    EXPECT_THROW(database.addObject(new ZuvObject(0, ZuvUIdent(dbid, 0, ZUV_DB))), int);
}

TEST(DatabaseInstanceTest, CreatedObjectTakesTheHolderOfAnEarlierAggregationAsParent) {
    FixtureDatabase fixture;
    const ZuvUIdent work = fixture.addWork(L"book");
    // The work aggregates lid 1 before that event exists, so creating lid 1 gives it the work as
    // parent. Lid 2 was only linked, so its parent stays empty.
    const ZuvUIdent future(fixture.dbid(), 1, ZUV_EVENT);
    const ZuvUIdent linked(fixture.dbid(), 2, ZUV_EVENT);
    fixture.link(work, linked);
    fixture.aggregate(work, future);
    ZuvObject* event = fixture.database().createObject(future);
    EXPECT_EQ(event->getPOId(), work);
    EXPECT_EQ(fixture.database().createObject(linked)->getPOId(), ZuvUIdent());
}

TEST(DatabaseInstanceTest, ModifyObjectAnswersTrueWhenItReplaced) {
    urdal::test::CapturingSink sink;
    urdal::test::SampleDatabase sample;
    ZuvDatabaseInstance& database = sample.fixture.database();
    ZuvObject source;
    source.setName(0, L"Marie");
    // modifyObject copies the source's name into the stored person, or into the stored event, and
    // answers true.
    EXPECT_TRUE(database.modifyObject(sample.jean, source));
    EXPECT_EQ(database.findObject(sample.jean)->getName(0), L"Marie");
    EXPECT_TRUE(database.modifyObject(sample.battle, source));
    EXPECT_EQ(database.getEvent(sample.battle.getLid()).getName(0), L"Marie");
    EXPECT_TRUE(sink.errors.empty());

    // A missing person answers false with an unsupported-kind message, and a missing event answers
    // false with an invalid-event message; the sink gets them in that order.
    EXPECT_FALSE(database.modifyObject(ZuvUIdent(sample.fixture.dbid(), 77, ZUV_PERSON), source));
    EXPECT_FALSE(database.modifyObject(ZuvUIdent(sample.fixture.dbid(), 77, ZUV_EVENT), source));
    EXPECT_EQ(sink.errors, (std::vector<std::string>{
                               "ZuvDatabaseInstance::modifyObject: Unsupported object kind.",
                               "Invalid event identifier."}));
}

TEST(DatabaseInstanceTest, DeleteObjectWithItsReferences) {
    urdal::test::SampleDatabase sample;
    ZuvDatabaseInstance& database = sample.fixture.database();
    // Deleting jean with true also removes the references involving him, so memoir's list is empty
    // afterwards.
    database.deleteObject(sample.jean, true);
    EXPECT_EQ(database.findObject(sample.jean), nullptr);
    EXPECT_TRUE(database.getReferences(sample.memoir).empty());
    // Deleting truce leaves war with one reference and two events in all.
    database.deleteObject(sample.truce, true);
    EXPECT_EQ(database.getReferences(sample.war).size(), 1u);
    EXPECT_EQ(database.getEventCount(), 2);
}

TEST(DatabaseInstanceTest, Positions) {
    FixtureDatabase fixture;
    ZuvDatabaseInstance& database = fixture.database();
    for (const wchar_t* name : {L"a", L"b", L"c"}) fixture.addEvent(name);
    // With nothing placed, the last position under 0 is 0 and event 1's position is -1.
    EXPECT_EQ(database.getLastPosition(0), 0);
    EXPECT_EQ(database.getPosition(0, 1), -1);
    database.setPosition(0, 2, 5);
    database.setPosition(4, 1, 9);
    // placeEvents gives event 3, which is placed nowhere, position 6 under 0, one past event 2's
    // 5. Event 1 already has 9 under 4 and gets no position under 0.
    database.placeEvents();
    EXPECT_EQ(database.getPosition(4, 1), 9);
    EXPECT_EQ(database.getPosition(0, 1), -1);
    EXPECT_EQ(database.getPosition(0, 3), 6);
    EXPECT_EQ(database.getLastPosition(0), 6);
    // Removing event 3 removes its placement; event 1 still counts as placed because of its
    // position under 4.
    database.removeEvent(3);
    EXPECT_FALSE(database.isPlaced(3));
    EXPECT_TRUE(database.isPlaced(1));
}

TEST(DatabaseInstanceTest, CollectObjectsByKindAndRoots) {
    urdal::test::SampleDatabase sample;
    ZuvObjectMap objects;
    // With true, each kind narrows to the objects the test name calls roots: no person, one work,
    // and war alone among the events.
    sample.fixture.database().collectObjects(objects, ZUV_PERSON, true);
    EXPECT_TRUE(objects.empty());
    sample.fixture.database().collectObjects(objects, ZUV_WORK, true);
    EXPECT_EQ(objects.size(), 1u);
    objects.clear();
    sample.fixture.database().collectObjects(objects, ZUV_EVENT, true);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.begin()->first, sample.war);
    objects.clear();
    // With false and ZUV_ANY, all six sample objects come back.
    sample.fixture.database().collectObjects(objects, ZUV_ANY, false);
    EXPECT_EQ(objects.size(), 6u);  // three events, one person, one work, one relation
}

TEST(DatabaseInstanceTest, TimeSpanAndAutoSize) {
    FixtureDatabase fixture;
    ZuvDatabaseInstance& database = fixture.database();
    EXPECT_EQ(database.getTimeSpan(ZuvTimeUnit::YEAR), EventTime("[?;?]"));
    const ZuvUIdent parent = fixture.addEvent(L"parent");
    fixture.object(parent).setWhen(EventTime(ZuvTimeRange(
        ZuvTime(1850, ZuvTimeModifier::MOD_NONE), ZuvTime(1920, ZuvTimeModifier::MOD_AROUND))));
    const ZuvUIdent child = fixture.addEvent(L"child");
    fixture.object(child).setWhen(EventTime(ZuvTimeRange(
        ZuvTime(1900, ZuvTimeModifier::MOD_NONE), ZuvTime(1950, ZuvTimeModifier::MOD_DEATH))));
    fixture.aggregate(parent, child);
    // The span runs from the earliest start, the parent's 1850, to the latest end, the child's
    // 1950.
    EXPECT_EQ(database.getTimeSpan(ZuvTimeUnit::YEAR), EventTime("[1850;1950]"));

    // autoSize cuts the child's end to its parent's: 1950 becomes 1920 and takes on the parent's
    // AROUND modifier. The start, 1900, already lies inside the parent and stays.
    database.autoSize();
    const EventTime& when = fixture.object(child).getWhen();
    EXPECT_EQ(when.getBound(1).getYear(), 1920);
    EXPECT_EQ(when.getBound(1).getModifier(), ZuvTimeModifier::MOD_AROUND);
    EXPECT_EQ(when.getBound(0).getYear(), 1900);
}

TEST(DatabaseInstanceTest, LanguagesOfNamesAndComments) {
    FixtureDatabase fixture;
    ZuvEvent event;
    event.getNames().setText(L"guerre", "fr");
    event.getComments().setText(L"Krieg", "de");
    fixture.database().addEvent(event);
    fixture.object(fixture.addPerson(L"x")).getNames().setText(L"y", "es");
    ZuvMultiLangLabel languages;
    languages.setText(L"kept", "fr");
    // collectLanguages adds German from a comment and Spanish from a person's name to the label,
    // and the French text already there is kept.
    fixture.database().collectLanguages(languages);
    EXPECT_EQ(languages.getText("fr", true), L"kept");
    EXPECT_TRUE(languages.hasText(ZuvGetLanguageId("de", false)));
    EXPECT_TRUE(languages.hasText(ZuvGetLanguageId("es", false)));
}

TEST(DatabaseInstanceTest, OwnWorkspaceCountsInTheModifiedState) {
    ZuvDatabaseInstance database("u1", 1);
    database.getWorkspace().setPath("/data/w.xml");
    database.getWorkspace().addDatabase(1, "/data/base.xml", false);
    database.setSaved();
    // A change in the workspace alone is enough to make the database report modified.
    database.getWorkspace().setModified(true);
    EXPECT_TRUE(database.isModified());

    // Both copying and assignment carry over the workspace's path and its database list.
    const ZuvDatabaseInstance copy(database);
    EXPECT_EQ(copy.getWorkspace().getPath(), "/data/w.xml");
    EXPECT_EQ(copy.getWorkspace().getDatabases().at(1), "/data/base.xml");
    ZuvDatabaseInstance assigned;
    assigned = database;
    EXPECT_EQ(assigned.getWorkspace().getDatabases().size(), 1u);

    // setSaved clears the workspace's flag too; clear empties its database list but keeps its
    // path.
    database.setSaved();
    EXPECT_FALSE(database.getWorkspace().isModified());
    database.clear();
    EXPECT_TRUE(database.getWorkspace().getDatabases().empty());
    EXPECT_EQ(database.getWorkspace().getPath(), "/data/w.xml");
}

TEST(DatabaseInstanceTest, CollectObjectsThroughAFilter) {
    struct NamedT : ZuvFilter {
        ZuvObject* match(ZuvObject* object, bool, Visited&) const override {
            // The filter keeps objects whose first name contains a capital T.
            return object->getName(0).find(L'T') != std::wstring::npos ? object : nullptr;
        }
    };
    urdal::test::SampleDatabase sample;
    ZuvObjectMap objects;
    // Without the roots restriction only truce matches; with true, the same filter finds nothing.
    sample.fixture.database().collectObjects(objects, NamedT(), false);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.begin()->first, sample.truce);
    objects.clear();
    sample.fixture.database().collectObjects(objects, NamedT(), true);
    EXPECT_TRUE(objects.empty());
}

}  // namespace

namespace {

TEST(DatabaseInstanceDumpTest, FlagsReferencesEventsAndWorkspace) {
    urdal::test::FixtureDatabase fixture("dumped");
    const ZuvUIdent event = fixture.addEvent(L"a");
    fixture.aggregate(event, fixture.addEvent(L"b"));
    urdal::test::LogCapture capture;
    fixture.database().dump(vwout());
    const std::string text = capture.text();
    // rfind from position 0 tests whether the text begins with this prefix. The dump must open
    // with the id line, the flags, the reference and reverse-reference tables of the one
    // aggregation, and the start of the events map.
    EXPECT_EQ(
        text.rfind("dbid=" + std::to_string(fixture.dbid()) +
                       ",name=\"dumped\",fpath=\"\"\n"
                       "modified=true,is_new=true,is_unloaded=false,tmp_saved=false\n"
                       "REFS: --------------------------------\nRefs sz=1:\n"
                       "id=[1,kind=EVENT],refs sz=1:\n"
                       "ref=[dbname=\"dumped\",id=2,relid=0,kind=EVENT,ckind=AGG]\n"
                       "REV-REFS: ------------------------------\nRefs sz=1:\n"
                       "id=[2,kind=EVENT],refs sz=1:\n"
                       "ref=[dbname=\"dumped\",id=1,relid=0,kind=EVENT,ckind=AGG]\n"
                       "---------------------------------------\nEvents map sz=2:\nid=1,[id=0,",
                   0),
        0u);
    // The workspace section follows later in the same text.
    EXPECT_NE(text.find("\nwp ------------------------------------\nWORKSPACE"), std::string::npos);
}

}  // namespace
