/*
 * Tests that ZuvWritePropertyManager turns a property manager's definitions into one
 * property-manager element under a given root, and that the manager's reader gets them back. The
 * Definitions fixture builds a manager holding each kind of definition. Most tests write it into a
 * fresh VwXmlDocument and walk the DOM with the attribute and children helpers, checking element
 * names, attributes, order and counts. One saves the document to a temporary file and reads it
 * back with ZuvPropertyManager::read. The last checks the type names given for kinds 0 to 13.
 */
#include "timeline/storage/property_definition_document.h"
#include "base/xml_document.h"
#include "base/xml_string.h"
#include "dates/multi_lang_label.h"
#include "support/run_program.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lets the Xerces DOM types such as DOMElement be named without their namespace.
XERCES_CPP_NAMESPACE_USE

namespace {

using urdal::test::TempDir;

// Converts the name into Xerces' string type and the value back to a narrow std::string; absence
// is tested with hasAttribute instead.
std::string attribute(const DOMElement* element, const char* name) {
    return VwLocalString(element->getAttribute(VwXmlChString(name).get())).getText();
}

// Looks only at direct element children, in document order, so the tests call it level by level. A
// null name takes every element child; otherwise the tag must match exactly.
std::vector<const DOMElement*> children(const DOMElement* parent, const char* name) {
    std::vector<const DOMElement*> found;
    for (const DOMElement* child = parent->getFirstElementChild(); child;
         child = child->getNextElementSibling()) {
        if (name == nullptr || VwLocalString(child->getTagName()).getText() == std::string(name)) {
            found.push_back(child);
        }
    }
    return found;
}

// Every kind of definition: a plain enumeration with named and unnamed values
// added out of id order, a sub-enumeration of it, typed pairs and an intra.
struct Definitions {
    Definitions() {
        // Two languages, so the class gets two name elements whose order the tests derive from
        // these ids.
        const int english = ZuvGetLanguageId("en", false);
        const int french = ZuvGetLanguageId("fr", false);
        ZuvPropertyClassMap& classes = manager.getClasses();

        const int classId = manager.registerName("class", false);
        classes.add("class", ZuvPropertyClass(classId, 1, false, true, false, "enum", 1));
        ZuvPropertyClass& kinds = classes.getClass("class");
        kinds.getNames().setText(L"Class <&\"é\">", english);
        kinds.getNames().setText(L"Classe", french);
        // War is added before birth, so it has the lower id; it starts in the (event, none) list
        // and birth in the (event, db) list.
        war = kinds.addValue("war", ZUV_EVENT, ZUV_NONE, 0, &manager);
        birth = kinds.addValue("birth", ZUV_EVENT, ZUV_DB, 0, &manager);
        // Only war gets a value name, so only its value element has a name child; the newline
        // checks that text survives a round trip.
        kinds.getValueNames(war).setText(L"War\nline", english);
        kinds.moveEnumValue(war, ZUV_EVENT, ZUV_DB, false);  // listed after birth

        const int subId = manager.registerName("sub-class", false);
        classes.add("sub-class", ZuvPropertyClass(subId, 0, true, false, true, "enum", 1));
        ZuvPropertyClass& sub = classes.getClass("sub-class");
        // Making "class" the parent is what the writer turns into super="class" on the
        // sub-enumeration.
        sub.setPid(classId);
        // Battle's super value is war, written as the enumeration's super="war" with no object
        // attribute.
        battle = sub.addValue("battle", 0, 0, war, &manager);

        struct Typed {
            const char* name;
            int kind;
            int group;
        };
        // Kinds 2, 3, 4, 7, 10, 11 and 12 are written with the types string, integer, date,
        // location, mobject, exif and intra. Count's group 7 is written as no group attribute at
        // all, so the reader gives it group 0.
        for (const Typed& typed :
             {Typed{"note", 2, 3}, Typed{"count", 3, 7}, Typed{"day", 4, 2}, Typed{"place", 7, 0},
              Typed{"picture", 10, 0}, Typed{"exif-tag", 11, 2}, Typed{"inner", 12, 0}}) {
            const int id = manager.registerName(typed.name, false);
            classes.add(typed.name,
                        ZuvPropertyClass(id, typed.group, false, true, false, "text", typed.kind));
            // Kind 12 (intra) gets no value, so its element stays empty.
            if (typed.kind != 12) {
                // The value that a pair element stands for.
                const std::string value = "<" + ZuvPropertyTypeName(typed.kind) + ">";
                classes.getClass(typed.name).addValue(value, ZUV_EVENT, ZUV_DB, 0, &manager);
            }
        }
        const int oddId = manager.registerName("odd", false);
        // Kind 13 with group 9 has neither a type name nor a written group, so its element lacks
        // both attributes.
        classes.add("odd", ZuvPropertyClass(oddId, 9, false, false, false, "", 13));
    }

    ZuvPropertyManager manager;
    // Value ids as returned by addValue.
    int war = 0;
    int birth = 0;
    int battle = 0;
};

TEST(PropertyDefinitionDocumentTest, AnEmptyManagerGivesTheElementWithItsVersion) {
    // Even with no definitions, the element and its version are written.
    const ZuvPropertyManager manager;
    const VwXmlDocument document("workspace");
    ZuvWritePropertyManager(manager, document.getRoot(), document.getDocument());
    const auto elements = children(document.getRoot(), "property-manager");
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(attribute(elements[0], "version"), "1.1.5.4");
    EXPECT_EQ(elements[0]->getChildElementCount(), 0u);
}

TEST(PropertyDefinitionDocumentTest, ElementsAndAttributesOfEachKind) {
    const Definitions definitions;
    const VwXmlDocument document("workspace");
    ZuvWritePropertyManager(definitions.manager, document.getRoot(), document.getDocument());
    // Sorted by name: class 0, count 1, day 2, exif-tag 3, inner 4, note 5, odd 6, picture 7,
    // place 8, sub-class 9.
    const auto properties = children(children(document.getRoot(), "property-manager")[0], nullptr);
    ASSERT_EQ(properties.size(), 10u);  // in name order
    std::vector<std::string> names;
    for (const DOMElement* property : properties) names.push_back(attribute(property, "name"));
    EXPECT_EQ(names, (std::vector<std::string>{"class", "count", "day", "exif-tag", "inner", "note",
                                               "odd", "picture", "place", "sub-class"}));

    const DOMElement* kinds = properties[0];
    EXPECT_EQ(attribute(kinds, "group"), "prop");
    EXPECT_EQ(attribute(kinds, "type"), "enumeration");
    EXPECT_EQ(attribute(kinds, "readonly"), "false");
    EXPECT_EQ(attribute(kinds, "persistent"), "true");
    EXPECT_EQ(attribute(kinds, "internal"), "false");
    const auto kindChildren = children(kinds, nullptr);
    ASSERT_EQ(kindChildren.size(), 4u);  // two names, then the (event, none) and (event, db) lists
    // Name elements follow language id order, so the expectation takes whichever id is lower.
    const bool englishFirst = ZuvGetLanguageId("en", false) < ZuvGetLanguageId("fr", false);
    EXPECT_EQ(attribute(kindChildren[0], "lg"), englishFirst ? "en" : "fr");
    EXPECT_EQ(attribute(kindChildren[1], "lg"), englishFirst ? "fr" : "en");
    EXPECT_EQ(attribute(kindChildren[2], "parent"), "none");
    EXPECT_EQ(children(kindChildren[2], "value").size(), 0u);  // war moved away
    const DOMElement* database = kindChildren[3];
    EXPECT_EQ(attribute(database, "object"), "event");
    EXPECT_EQ(attribute(database, "parent"), "database");
    const auto values = children(database, "value");
    ASSERT_EQ(values.size(), 2u);  // by id, though birth was listed first
    EXPECT_EQ(attribute(values[0], "name"), "war");
    // War carries its English name; birth was given none.
    EXPECT_EQ(children(values[0], "name").size(), 1u);
    EXPECT_EQ(attribute(values[1], "name"), "birth");
    EXPECT_EQ(values[1]->getChildElementCount(), 0u);

    const DOMElement* sub = properties[9];
    EXPECT_EQ(attribute(sub, "type"), "sub-enumeration");
    EXPECT_EQ(attribute(sub, "super"), "class");
    EXPECT_EQ(attribute(sub, "group"), "object");
    const auto subLists = children(sub, "enumeration");
    ASSERT_EQ(subLists.size(), 1u);
    EXPECT_EQ(attribute(subLists[0], "super"), "war");
    EXPECT_FALSE(subLists[0]->hasAttribute(u"object"));

    struct Case {
        size_t index;
        const char* type;
        const char* element;  // of the (event, database) pair; none for intra
    };
    // Each index points into the name-sorted list. Picture and place are kinds whose pair element
    // is "object", so they also carry the object type name.
    for (const Case& c :
         {Case{1, "integer", "integer"}, Case{2, "date", "date"}, Case{3, "exif", "exif"},
          Case{4, "intra", nullptr}, Case{5, "string", "string"}, Case{7, "mobject", "object"},
          Case{8, "location", "object"}}) {
        SCOPED_TRACE(c.type);
        const DOMElement* property = properties[c.index];
        EXPECT_EQ(attribute(property, "type"), c.type);
        const auto pairs = children(property, c.element);
        // Intra has no pair, so its element must have no children at all.
        if (c.element == nullptr) {
            EXPECT_EQ(property->getChildElementCount(), 0u);
            continue;
        }
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(attribute(pairs[0], "object"), "event");
        EXPECT_EQ(attribute(pairs[0], "parent"), "database");
        EXPECT_EQ(pairs[0]->getChildElementCount(), 0u);
        if (std::string(c.element) == "object") {
            EXPECT_EQ(attribute(pairs[0], "type"), c.type);
        }
    }
    EXPECT_FALSE(properties[1]->hasAttribute(u"group"));  // group 7
    EXPECT_FALSE(properties[6]->hasAttribute(u"group"));
    EXPECT_FALSE(properties[6]->hasAttribute(u"type"));  // kind 13
}

TEST(PropertyDefinitionDocumentTest, TheDefinitionReaderReadsBackWhatIsWritten) {
    const Definitions definitions;
    const VwXmlDocument document("database");
    ZuvWritePropertyManager(definitions.manager, document.getRoot(), document.getDocument());
    const TempDir folder;
    const std::string path = (folder.path() / "definitions.xml").string();
    // Saving to a real file makes the reader go through its own parsing rather than the in-memory
    // DOM.
    ASSERT_TRUE(document.save(path));

    ZuvPropertyManager read;
    ASSERT_TRUE(read.read(path));
    EXPECT_EQ(read.getVersion(), "1.1.5.4");
    const int english = ZuvGetLanguageId("en", false);
    const ZuvPropertyClass& kinds = read.getClasses().getClass("class");
    EXPECT_EQ(kinds.getKind(), ZUV_PROPERTY_ENUMERATION);
    EXPECT_EQ(kinds.getGroup(), 1);
    EXPECT_TRUE(kinds.isPersistent());
    EXPECT_FALSE(kinds.isReadonly());
    // The angle brackets, ampersand, quote and accented letter must survive XML escaping on write
    // and read.
    EXPECT_EQ(kinds.getNames().getText(english, true), L"Class <&\"é\">");
    const int war = kinds.findValue("war");
    ASSERT_NE(war, 0);
    EXPECT_EQ(kinds.getValueNames(war).getText(english, true), L"War\nline");
    EXPECT_NE(kinds.findValue("birth"), 0);

    const ZuvPropertyClass& sub = read.getClasses().getClass("sub-class");
    EXPECT_EQ(sub.getPid(), kinds.getId());
    EXPECT_TRUE(sub.isInternal());
    const int battle = sub.findValue("battle");
    ASSERT_NE(battle, 0);
    // The found super property is not checked; only the returned super value is.
    int superProperty = 0;
    EXPECT_EQ(sub.findSuperOfValue(battle, superProperty), war);

    struct Case {
        const char* name;
        int kind;
        int group;
    };
    // Count reads back with group 0 because the written document left out group 7.
    for (const Case& c :
         {Case{"note", 2, 3}, Case{"count", 3, 0}, Case{"day", 4, 2}, Case{"place", 7, 0},
          Case{"picture", 10, 0}, Case{"exif-tag", 11, 2}, Case{"inner", 12, 0}}) {
        SCOPED_TRACE(c.name);
        const ZuvPropertyClass& property = read.getClasses().getClass(c.name);
        EXPECT_EQ(property.getKind(), c.kind);
        EXPECT_EQ(property.getGroup(), c.group);
        // Every typed kind except intra was given one (event, db) value in the fixture.
        if (c.kind != 12) {
            EXPECT_TRUE(property.hasEnumValues(ZUV_EVENT, ZUV_DB));
        }
    }
}

TEST(PropertyDefinitionDocumentTest, TypeNamesOfKinds) {
    // Indexed by kind. Kinds 5 to 10 share the pair element "object" and differ only by object
    // name; kinds 0, 12 and 13 have no pair name.
    const char* const pairNames[] = {"",       "enumeration", "string", "integer", "date",
                                     "object", "object",      "object", "object",  "object",
                                     "object", "exif",        "",       ""};
    const char* const objectNames[] = {
        "", "", "", "", "", "object", "event", "location", "person", "work", "mobject", "", "", ""};
    for (int kind = 0; kind < 14; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(ZuvPropertyTypeName(kind), pairNames[kind]);
        EXPECT_EQ(ZuvPropertyObjectTypeName(kind), objectNames[kind]);
    }
}

}  // namespace
