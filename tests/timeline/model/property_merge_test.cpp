/*
 * Tests for comparing and merging property managers read from XML definitions. hasNewDefinitions
 * and compareDefinitions write a wide-text report of new and modified properties, values and
 * labels. merge applies the incoming definitions to the target and logs that report. The helpers
 * build the XML in pieces. The fixture resolves the English and French language ids, because
 * report lines name languages and labels are read by language.
 */
#include "dates/language_registry.h"
#include "support/log_capture.h"
#include "tests/timeline/model/property_document.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using urdal::test::definitions;
using urdal::test::readDefinitions;

// A value element, with optional nested name elements as its labels.
std::string value(const char* name, const std::string& labels = "") {
    return std::string("<value name=\"") + name + "\">" + labels + "</value>";
}

// A name element: a language code and the label text.
std::string label(const char* language, const char* text) {
    return std::string("<name lg=\"") + language + "\" val=\"" + text + "\"/>";
}

// An enumeration property whose values belong to person objects with parent kind none.
std::string enumeration(const char* name, const std::string& values) {
    return std::string("<property name=\"") + name +
           "\" type=\"enumeration\"><enumeration object=\"person\" parent=\"none\">" + values +
           "</enumeration></property>";
}

class PropertyMergeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        english = ZuvGetLanguageId("en", false);
        french = ZuvGetLanguageId("fr", false);
    }

    // The language name as the report prints it, so expected reports can be built without
    // hard-coding it.
    std::wstring languageName(int id) { return ZuvGetLanguageName(id, 0); }

    int english = 0;
    int french = 0;
};

// Two reads of the same document, a sub-enumeration included, must compare equal and leave the
// report empty.
TEST_F(PropertyMergeTest, IdenticalManagersDifferInNothing) {
    const std::string document =
        definitions(enumeration("gender", value("male", label("en", "Male"))) +
                    "<property name=\"sub\" type=\"sub-enumeration\" super=\"gender\">"
                    "<enumeration super=\"male\">" +
                    value("boy") + "</enumeration></property>");
    ZuvPropertyManager target;
    ZuvPropertyManager other;
    ASSERT_TRUE(readDefinitions(target, document));
    ASSERT_TRUE(readDefinitions(other, document));
    std::wstring report;
    EXPECT_FALSE(target.hasNewDefinitions(other, report));
    EXPECT_EQ(report, L"");
}

// Both managers number from 1: the incoming property's ids are taken here by
// other names, so it gets fresh ones, and nothing held here changes its id.
TEST_F(PropertyMergeTest, ClashingIncomingIdsGetFreshIdsAndHeldNamesKeepTheirs) {
    ZuvPropertyManager target;
    ZuvPropertyManager other;
    ASSERT_TRUE(readDefinitions(
        target,
        definitions(enumeration("gender", value("male", label("en", "Male")) + value("female")))));
    ASSERT_TRUE(readDefinitions(
        other,
        definitions(enumeration("color", value("red", label("en", "Red")) + value("blue")) +
                    enumeration("gender", value("male") + value("other", label("en", "Other"))))));
    // Snapshots to check that comparing alone renames nothing in either manager.
    const std::map<int, std::string> targetNames = target.getNameTable();
    const std::map<int, std::string> otherNames = other.getNameTable();

    std::wstring report;
    EXPECT_TRUE(target.hasNewDefinitions(other, report));
    EXPECT_EQ(report,
              L"(new) color property\n"
              L"(modified) gender property\n"
              L" + enumeration value: [other]\n"
              L"      (" +
                  languageName(english) + L") Other\n");
    EXPECT_EQ(target.getNameTable(), targetNames);
    EXPECT_EQ(other.getNameTable(), otherNames);

    urdal::test::LogCapture log;
    target.merge(other);
    EXPECT_NE(log.text().find("Merge report:(new) color property\n"), std::string::npos);

    // Trace: target holds gender 1, male 2, female 3; other holds color 1, red 2, blue 3, gender
    // 4, male 5, other 6. Held ids stay. Color takes the next free id, 4, and the new value
    // "other" takes 7.
    EXPECT_EQ(target.getId("gender"), 1);
    EXPECT_EQ(target.getName(2), "1::male");
    EXPECT_EQ(target.getName(3), "1::female");
    const ZuvPropertyClass& gender = target.getClasses().getClass("gender");
    EXPECT_EQ(gender.getValueNames(2).getText(english, true), L"Male");

    const ZuvPropertyClass& color = target.getClasses().getClass("color");
    EXPECT_EQ(color.getId(), 4);
    EXPECT_EQ(target.getName(4), "color");
    const ZuvIdList& colors = color.getEnumerations().at(ZUV_PERSON).at(ZUV_NONE);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(target.getFullName(colors[0]), "color::red");
    EXPECT_EQ(target.getFullName(colors[1]), "color::blue");
    EXPECT_EQ(color.getValueNames(colors[0]).getText(english, true), L"Red");

    const int added = target.getIdByShortName("other");
    EXPECT_EQ(added, 7);
    EXPECT_EQ(target.getFullName(added), "gender::other");
    EXPECT_EQ(gender.getEnumerations().at(ZUV_PERSON).at(ZUV_NONE), (ZuvIdList{2, 3, 7}));
    EXPECT_EQ(gender.getValueNames(added).getText(english, true), L"Other");

    // After the merge there is nothing new left to report.
    report.clear();
    EXPECT_FALSE(target.hasNewDefinitions(other, report));
    EXPECT_EQ(report, L"");
}

// Other numbers from 10, since setting 9 yields 10 next, so color is 10 and red is 11. Neither
// clashes with target's 1 and 2, so both keep their ids, and target's counter goes on at 12.
TEST_F(PropertyMergeTest, IncomingIdsServeAsTheyAreWhenFree) {
    ZuvPropertyManager target;
    ZuvPropertyManager other;
    ASSERT_TRUE(readDefinitions(target, definitions(enumeration("gender", value("male")))));
    other.setNextId(9);
    ASSERT_TRUE(readDefinitions(other, definitions(enumeration("color", value("red")))));
    target.merge(other);
    EXPECT_EQ(target.getClasses().getClass("color").getId(), 10);
    EXPECT_EQ(target.getName(11), "10::red");
    EXPECT_EQ(target.registerName("next", false), 12);
}

// The third argument of compareDefinitions picks whether a label already held is replaced and
// reported as modified (false) or kept (true). A label in a new language is added either way.
// Value id 2 is male, after gender 1.
TEST_F(PropertyMergeTest, LabelsAreReplacedOrKeptByLanguage) {
    const std::string held = definitions(enumeration("gender", value("male", label("en", "Man"))));
    const std::string incoming = definitions(
        enumeration("gender", value("male", label("en", "Male") + label("fr", "Homme"))), "1.10");
    const std::wstring header = L"(modified) gender property\n";
    const std::wstring modified = L"       (modified) (" + languageName(english) + L") Male\n";
    const std::wstring added = L"       (new) (" + languageName(french) + L") Homme\n";
    struct Case {
        const char* name;
        bool keepExisting;
        std::wstring report;
        const wchar_t* english;
    };
    // Lines come in language-id order, whichever language was registered first.
    const std::wstring both = english < french ? modified + added : added + modified;
    const Case cases[] = {{"replace", false, header + both, L"Male"},
                          {"keep", true, header + added, L"Man"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZuvPropertyManager target;
        ZuvPropertyManager other;
        ASSERT_TRUE(readDefinitions(target, held));
        ASSERT_TRUE(readDefinitions(other, incoming));
        std::wstring report;
        EXPECT_TRUE(target.compareDefinitions(other, true, c.keepExisting, report));
        EXPECT_EQ(report, c.report);
        const ZuvMultiLangLabel& names = target.getClasses().getClass("gender").getValueNames(2);
        EXPECT_EQ(names.getText(english, true), c.english);
        EXPECT_EQ(names.getText(french, true), L"Homme");
    }
}

// A version comparison decides whether merge keeps held labels. "1.2" against "1.10" keeps "Man",
// because the third bytes compare '2' above '1'. Equal versions let the incoming "Male" replace
// it.
TEST_F(PropertyMergeTest, MergeKeepsTextsWhenItsVersionIsTheGreaterByBytes) {
    struct Case {
        const char* target;
        const char* other;
        const wchar_t* english;
    };
    const Case cases[] = {{"1.2", "1.1", L"Man"}, {"1.2", "1.10", L"Man"}, {"1.2", "1.2", L"Male"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.other);
        ZuvPropertyManager target;
        ZuvPropertyManager other;
        ASSERT_TRUE(readDefinitions(
            target,
            definitions(enumeration("gender", value("male", label("en", "Man"))), c.target)));
        ASSERT_TRUE(readDefinitions(
            other,
            definitions(enumeration("gender", value("male", label("en", "Male"))), c.other)));
        urdal::test::LogCapture log;
        target.merge(other);
        EXPECT_EQ(target.getClasses().getClass("gender").getValueNames(2).getText(english, true),
                  c.english);
    }
}

// In other, the untyped "aaa" property takes id 1, so relation and child are numbered one higher
// than here. The new sub-enumeration value must still land under this manager's own "child", after
// the foster it already holds.
TEST_F(PropertyMergeTest, SubEnumerationValuesAreAddedUnderTheSuperValueHeldHere) {
    const std::string relation = enumeration("relation", value("child"));
    ZuvPropertyManager target;
    ZuvPropertyManager other;
    ASSERT_TRUE(
        readDefinitions(target, definitions(relation +
                                            "<property name=\"sub\" type=\"sub-enumeration\" "
                                            "super=\"relation\"><enumeration super=\"child\">" +
                                            value("foster") + "</enumeration></property>")));
    ASSERT_TRUE(readDefinitions(
        other, definitions("<property name=\"aaa\"/>" + relation +
                           "<property name=\"sub\" type=\"sub-enumeration\" super=\"relation\">"
                           "<enumeration super=\"child\">" +
                           value("foster") + value("adopted") + "</enumeration></property>")));
    std::wstring report;
    EXPECT_TRUE(target.compareDefinitions(other, true, false, report));
    EXPECT_EQ(report,
              L"(new) aaa property\n(modified) sub property\n"
              L"   + sub-enumeration value: [adopted]\n");
    const int child = target.getIdByShortName("child");
    const ZuvPropertyClass& sub = target.getClasses().getClass("sub");
    ASSERT_EQ(sub.getSubEnumValues(child).size(), 2u);
    EXPECT_EQ(target.getFullName(sub.getSubEnumValues(child)[1]), "relation::child::adopted");
}

}  // namespace
