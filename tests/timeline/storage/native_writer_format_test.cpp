/*
 * Checks the shape of the XML that ZuvWriteDatabase writes by parsing the file back as a
 * namespace-aware Xerces DOM. The WrittenFile fixture owns a temporary folder, a database named
 * "format", a sink that captures messages, and the parser. The parser owns the parsed document, so
 * the elements returned by write stay valid only until the next write or the end of the test. The
 * helpers turn Xerces strings into local strings and list child elements by local name, which
 * ignores any prefix the writer chose.
 */
#include "native_read_support.h"

#include "base/xml_document.h"
#include "base/xml_string.h"
#include "dates/calendar.h"
#include "gis/node_label.h"
#include "timeline/model/event.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_format.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/native_writer_elements.h"
#include "timeline/views/overview_cache_repository.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace urdal::test {
namespace {

// An attribute that is missing reads as an empty string, as DOM getAttribute gives, so tests that
// must tell "absent" from "empty" also call hasAttribute.
std::string attribute(const DOMElement* element, const char* name) {
    return VwLocalString(element->getAttribute(VwXmlChString(name).get())).getText();
}

std::string tag(const DOMElement* element) {
    return VwLocalString(element->getLocalName()).getText();
}

// Direct element children only, in document order, kept when no name is given or when their local
// name equals it.
std::vector<const DOMElement*> children(const DOMElement* parent, const char* name = nullptr) {
    std::vector<const DOMElement*> found;
    for (const DOMElement* child = parent->getFirstElementChild(); child;
         child = child->getNextElementSibling()) {
        if (name == nullptr || tag(child) == name) found.push_back(child);
    }
    return found;
}

// A database written by ZuvWriteDatabase and parsed back as a namespace-aware DOM.
class WrittenFile : public ::testing::Test {
  protected:
    // Releases the process-wide overview cache repository and property manager, so state that one
    // test builds does not reach the next.
    void TearDown() override {
        ZuvOVCacheRepository::releaseInstance();
        ZuvPropertyManager::releaseInstance();
    }

    ZuvDatabaseInstance& database() const { return fixture.database(); }

    // Returns the event held by the database, found by the id that addEvent returns; the local
    // event goes out of scope at return.
    ZuvEvent& addEvent(const EventTime& when) {
        ZuvEvent event;
        event.setName(ZuvGetLanguageId("en", false), L"e");
        event.setWhen(when);
        return database().getEvent(database().addEvent(event));
    }

    // The root of the file written with the database's own path.
    const DOMElement* write() {
        // The path is set first because the write is given an empty path and writes to the
        // database's own path, which the parser then reads.
        database().setPath((folder.path() / "db.udx").string());
        EXPECT_TRUE(ZuvWriteDatabase(database(), false, ""));
        // Replacing the parser frees the document of any earlier write, together with every
        // element taken from it.
        parser = std::make_unique<XercesDOMParser>();
        parser->setDoNamespaces(true);
        parser->setDisableDefaultEntityResolution(true);
        parser->parse(database().getPath().c_str());
        EXPECT_EQ(parser->getErrorCount(), 0u);
        return parser->getDocument()->getDocumentElement();
    }

    // The "object" elements of the group of that type.
    static std::vector<const DOMElement*> objects(const DOMElement* root, const char* type) {
        for (const DOMElement* group : children(root, "group")) {
            if (attribute(group, "object-type-name") == type) return children(group, "object");
        }
        return {};
    }

    TempDir folder;
    FixtureDatabase fixture{"format"};
    CapturingSink sink;
    std::unique_ptr<XercesDOMParser> parser;
};

TEST_F(WrittenFile, EveryDatabaseElementIsInTheMakersNamespace) {
    // The event and the GIS label give the file nested elements below the root, so the walk has
    // more than the root to check.
    addEvent(EventTime("1900"));
    database().getGis().addObject(new GISNodeLabel(GISPoint(1.5, -2.25), 3));
    const DOMElement* root = write();
    EXPECT_EQ(attribute(root, "uname"), "format");
    EXPECT_EQ(attribute(root, "version"), "1.4");
    EXPECT_EQ(attribute(root, "ur-dal-version"), "1.1.5.4");
    // The RDF "about" attribute of the root repeats the database's name.
    EXPECT_EQ(VwLocalString(root->getAttributeNS(ZuvUdx::kRdfNamespace, u"about")).getText(),
              std::string("format"));
    // A stack walk over every element of the file: each must be in the writer's namespace, and the
    // count over 8 shows that the walk reached nested elements.
    std::vector<const DOMElement*> pending{root};
    int checked = 0;
    while (!pending.empty()) {
        const DOMElement* element = pending.back();
        pending.pop_back();
        SCOPED_TRACE(tag(element));
        EXPECT_EQ(std::u16string(element->getNamespaceURI()), ZuvUdx::kNamespace);
        ++checked;
        for (const DOMElement* child : children(element)) pending.push_back(child);
    }
    EXPECT_GT(checked, 8);
}

// An empty database still writes the person, work and relation groups, each with no children, and
// then the gis, property-manager and workspace elements in that order.
TEST_F(WrittenFile, GroupsOfEmptyContainersAreLeftOutButEveryFolderHasOne) {
    const DOMElement* root = write();
    std::vector<std::string> groups;
    for (const DOMElement* group : children(root, "group")) {
        groups.push_back(attribute(group, "object-type-name"));
        EXPECT_TRUE(children(group).empty());
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"person", "work", "relation"}));
    std::vector<std::string> tail;
    for (const DOMElement* child : children(root)) {
        if (tag(child) != "group" && tag(child) != "property-set") tail.push_back(tag(child));
    }
    EXPECT_EQ(tail, (std::vector<std::string>{"gis", "property-manager", "workspace"}));
}

TEST_F(WrittenFile, DatesAsTheirPrecisionCalendarAndModifierGiveThem) {
    struct Case {
        const char* name;
        EventTime when;
        const char* format;  // empty: no attribute
        const char* calendar;
        const char* modifier;
        const char* text;
    };
    ZuvTime open;
    open.setModifier(ZuvTimeModifier::MOD_OPEN);
    ZuvTime death;
    death.setModifier(ZuvTimeModifier::MOD_DEATH);
    // Each case checks how a date's precision, calendar and modifier map to the attributes of its
    // date-time element: the Gregorian day writes no calendar, and the open and death modifiers
    // write neither a format nor any text.
    const Case cases[] = {
        {"Gregorian day",
         EventTime(ZuvTime("2009-01-02", "ADYYYY-MM-DD", ZuvTimeModifier::MOD_NONE, nullptr)),
         "ADYYYY-MM-DD", "", "", "2009-01-02"},
        {"Julian year around",
         EventTime(
             ZuvTime("1700", "ADYYYY", ZuvTimeModifier::MOD_AROUND, ZuvCalendar::find("julian"))),
         "ADYYYY", "julian", "around", "1700"},
        {"open", EventTime(open), "", "", "not-ended", ""},
        {"death", EventTime(death), "", "", "death", ""},
    };
    for (const Case& c : cases) addEvent(c.when);
    // Added last, so it is the last written event and is checked apart from the table.
    addEvent(EventTime(ZuvTime()));  // a single date that is not valid
    const auto written = objects(write(), "event");
    ASSERT_EQ(written.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto dates = children(children(written[i], "dating")[0], "date-time");
        ASSERT_EQ(dates.size(), 1u);
        EXPECT_EQ(attribute(dates[0], "format"), c.format);
        // attribute() cannot tell an absent format from an empty one, so this line checks that the
        // attribute exists exactly when the case has a format.
        EXPECT_EQ(dates[0]->hasAttribute(u"format"), *c.format != '\0');
        EXPECT_EQ(attribute(dates[0], "calendar"), c.calendar);
        EXPECT_EQ(attribute(dates[0], "mod"), c.modifier);
        EXPECT_EQ(VwLocalString(dates[0]->getTextContent()).getText(), std::string(c.text));
    }
    // An invalid date writes an empty dating element with no date-time in it.
    EXPECT_EQ(children(written.back(), "dating")[0]->getChildElementCount(), 0u);
}

TEST_F(WrittenFile, ReferencesNameOnlyOtherDatabasesAndRelationsEndWithTheirLink) {
    ZuvEvent& holder = addEvent(EventTime());
    ZuvEvent& target = addEvent(EventTime());
    // An aggregation to the second event within this database's own URI, then a link to person 9
    // in another database.
    ZuvReference inside(database().getUri(), ZUV_REF_EVENT, target.getOId().getLid(), ZUV_AGG);
    database().addReference(holder.getLocalOId(), inside, false);
    ZuvReference outside("elsewhere", ZUV_REF_PERSON, 9, ZUV_LINK);
    database().addReference(holder.getLocalOId(), outside, false);
    const DOMElement* root = write();
    const auto references = children(objects(root, "event")[0], "reference");
    ASSERT_EQ(references.size(), 2u);
    // The reference within the database has neither a db-uri nor an oid; the one outside has a
    // db-uri and an oid but no c-kind.
    EXPECT_EQ(attribute(references[0], "c-kind"), "agg");
    EXPECT_FALSE(references[0]->hasAttribute(u"db-uri"));
    EXPECT_FALSE(references[0]->hasAttribute(u"oid"));
    EXPECT_EQ(attribute(references[1], "type"), "person");
    EXPECT_EQ(attribute(references[1], "db-uri"), "elsewhere");
    EXPECT_FALSE(references[1]->hasAttribute(u"c-kind"));
    EXPECT_EQ(attribute(references[1], "oid"), "1");
    // The second event, the aggregation's target, carries the p-type attribute "event".
    EXPECT_EQ(attribute(objects(root, "event")[1], "p-type"), "event");

    // The link gives a single relation with no "extends" element, whose last child is a reference
    // to the other database's object 9.
    const auto relations = objects(root, "relation");
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_TRUE(children(relations[0], "extends").empty());
    const auto link = children(relations[0]).back();
    EXPECT_EQ(tag(link), "reference");
    EXPECT_EQ(attribute(link, "db-uri"), "elsewhere");
    EXPECT_EQ(attribute(link, "id"), "9");
}

TEST_F(WrittenFile, OnlyTheDefinitionsThatTheObjectsUseAreWritten) {
    ZuvPropertyManager& manager = *ZuvPropertyManager::instance();
    // Both names are registered and defined the same way, as an enum class with the value "war"
    // for events, so they differ only in whether an object uses them.
    for (const char* name : {"class", "unused"}) {
        const int id = manager.registerName(name, false);
        manager.getClasses().add(name, ZuvPropertyClass(id, 0, false, true, false, "enum", 1));
        manager.getClasses().getClass(name).addValue("war", ZUV_EVENT, ZUV_NONE, 0, &manager);
    }
    addEvent(EventTime())
        .getProperties()
        .set("class", ZuvPropertyValue(VwValue("war"), false, true, false), true);
    // Only the "class" definition appears under property-manager, and only once; the unused one is
    // left out.
    const auto definitions = children(children(write(), "property-manager")[0], "property");
    std::vector<std::string> names;
    for (const DOMElement* definition : definitions) names.push_back(attribute(definition, "name"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "class"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "unused"), 0);
}

TEST_F(WrittenFile, AnObjectWithoutIdentifierIsLeftOutWithAMessage) {
    // A standalone document and element, so that ZuvWriteObjectElements is called directly,
    // outside a whole database write.
    const VwXmlDocument document(ZuvUdx::kNamespace, "database");
    DOMElement* element = ZuvCreateElement(document.getDocument(), u"object");
    ZuvEvent event;
    // Local id 0 with an event, then id 1 with no object: both fail, and each one logs the same
    // error.
    EXPECT_FALSE(ZuvWriteObjectElements(element, ZuvLocalIdent(0, ZUV_EVENT), &event, database(),
                                        document.getDocument()));
    EXPECT_FALSE(ZuvWriteObjectElements(element, ZuvLocalIdent(1, ZUV_EVENT), nullptr, database(),
                                        document.getDocument()));
    EXPECT_EQ(sink.errors,
              std::vector<std::string>(
                  2, "ZuvWriteObjectElements: Undefined object identifier. Skip the object."));
    // The element was never attached to the document's tree, so it is released here.
    element->release();
}

}  // namespace
}  // namespace urdal::test
