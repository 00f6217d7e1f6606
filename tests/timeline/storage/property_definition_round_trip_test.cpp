#include "base/xml_document.h"
#include "tests/timeline/model/property_document.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/property_definition_document.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

// The definitions of the document, written and read back.
void readWrittenBack(const std::string& document, ZuvPropertyManager& again) {
    ZuvPropertyManager first;
    ASSERT_TRUE(readDefinitions(first, definitions(document)));
    const VwXmlDocument written("workspace");
    ZuvWritePropertyManager(first, written.getRoot(), written.getDocument());
    ASSERT_TRUE(readDefinitions(again, written.serialize()));
}

int superOf(const ZuvPropertyClass& definition, const std::string& value) {
    int superProperty = 0;
    return definition.findSuperOfValue(definition.findValue(value), superProperty);
}

TEST(PropertyDefinitionRoundTripTest, AStrayChildOfATypedPropertyKeepsItsValue) {
    ZuvPropertyManager again;
    readWrittenBack(R"(<property name="mood" type="string"><note/></property>)", again);
    const ZuvPropertyClass& mood = again.getClasses().getClass("mood");
    EXPECT_EQ(mood.getKind(), ZUV_PROPERTY_STRING);
    EXPECT_NE(mood.findValue("<string>"), 0);
    EXPECT_TRUE(mood.getEnumerations().empty());
}

TEST(PropertyDefinitionRoundTripTest, ValuesListedInATypedPropertyAreKept) {
    ZuvPropertyManager again;
    readWrittenBack(R"(<property name="mood" type="string"><string object="person" parent="any"/>)"
                    R"(<enumeration object="event"><value name="calm"><name lg="en" val="Calm"/>)"
                    R"(</value></enumeration></property>)",
                    again);
    const ZuvPropertyClass& mood = again.getClasses().getClass("mood");
    ZuvIdList ids;
    mood.listEnumValues(ZUV_EVENT, ZUV_NONE, ZuvGetLanguageId("en", false), ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], mood.findValue("calm"));
    EXPECT_EQ(mood.getValueNames(ids[0]).getText(ZuvGetLanguageId("en", false), true), L"Calm");
    EXPECT_TRUE(mood.hasEnumValues(ZUV_PERSON, ZUV_ANY));
}

// The values of a property without a type, and the lists of its
// sub-property under them.
TEST(PropertyDefinitionRoundTripTest, ValuesOfAnUntypedPropertyStayUnderTheirPair) {
    ZuvPropertyManager again;
    readWrittenBack(R"(<property name="class"><enumeration object="event" parent="any">)"
                    R"(<value name="life"/></enumeration></property>)"
                    R"(<property name="sub-class" type="sub-enumeration" super="class">)"
                    R"(<enumeration super="life"><value name="birth"/></enumeration></property>)",
                    again);
    const ZuvPropertyClass& kinds = again.getClasses().getClass("class");
    EXPECT_TRUE(kinds.hasEnumValues(ZUV_EVENT, ZUV_ANY));
    const int life = kinds.findValue("life");
    ASSERT_NE(life, 0);
    EXPECT_EQ(superOf(again.getClasses().getClass("sub-class"), "birth"), life);
}

// A value list under a super value that the document does not hold has none;
// its empty name is no name, not one that ends in "::".
TEST(PropertyDefinitionRoundTripTest, AListUnderAMissingSuperValueStaysWithoutOne) {
    ZuvPropertyManager again;
    readWrittenBack(R"(<property name="odd::" type="string"/>)"
                    R"(<property name="class" type="enumeration"><enumeration object="event">)"
                    R"(<value name="life"/></enumeration></property>)"
                    R"(<property name="sub-class" type="sub-enumeration" super="class">)"
                    R"(<enumeration super="lost"><value name="death"/></enumeration></property>)",
                    again);
    const ZuvPropertyClass& sub = again.getClasses().getClass("sub-class");
    ASSERT_NE(sub.findValue("death"), 0);
    EXPECT_EQ(superOf(sub, "death"), 0);
    EXPECT_EQ(again.getFullName(sub.findValue("death")), "sub-class::death");
}

// The sub-property sorts before its super property: it is written after it,
// where the reader finds the super property and its values.
TEST(PropertyDefinitionRoundTripTest, ASubPropertyNamedBeforeItsSuperPropertyKeepsBoth) {
    ZuvPropertyManager again;
    readWrittenBack(R"(<property name="kind" type="enumeration"><enumeration object="event">)"
                    R"(<value name="life"/></enumeration></property>)"
                    R"(<property name="a-kind" type="sub-enumeration" super="kind">)"
                    R"(<enumeration super="life"><value name="birth"/></enumeration></property>)"
                    R"(<property name="note" type="string" super="kind"/>)",
                    again);
    const ZuvPropertyClass& kinds = again.getClasses().getClass("kind");
    const ZuvPropertyClass& sub = again.getClasses().getClass("a-kind");
    EXPECT_EQ(sub.getPid(), kinds.getId());
    EXPECT_EQ(superOf(sub, "birth"), kinds.findValue("life"));
    EXPECT_EQ(again.getClasses().getClass("note").getPid(), kinds.getId());
}

// Another property, written first, holds a value of the same name as the
// super value.
TEST(PropertyDefinitionRoundTripTest, ASuperValueIsAValueOfTheSuperProperty) {
    ZuvPropertyManager again;
    readWrittenBack(R"(<property name="class" type="enumeration"><enumeration object="event">)"
                    R"(<value name="other"/></enumeration></property>)"
                    R"(<property name="another" type="enumeration"><enumeration object="work">)"
                    R"(<value name="other"/></enumeration></property>)"
                    R"(<property name="sub-class" type="sub-enumeration" super="class">)"
                    R"(<enumeration super="other"><value name="rest"/></enumeration></property>)",
                    again);
    const ZuvPropertyClass& kinds = again.getClasses().getClass("class");
    EXPECT_EQ(superOf(again.getClasses().getClass("sub-class"), "rest"), kinds.findValue("other"));
}

// A super value that is not a value of the property's super property (or of
// a property that has none) is none, though another property holds a value
// of that name: which of them a short name would find hangs on the order of
// the document, which a write changes.
TEST(PropertyDefinitionRoundTripTest, ASuperValueOutsideTheSuperPropertyIsNone) {
    const std::string otherLife =
        R"(<property name="class" type="enumeration"><enumeration object="event">)"
        R"(<value name="other"/></enumeration></property>)"
        R"(<property name="zeta" type="enumeration"><enumeration object="work">)"
        R"(<value name="life"/></enumeration></property>)";
    for (const char* sub : {R"(<property name="sub-class" type="sub-enumeration" super="class">)",
                            R"(<property name="sub-class" type="sub-enumeration">)"}) {
        SCOPED_TRACE(sub);
        const std::string document = otherLife + sub +
                                     R"(<enumeration super="life"><value name="birth"/>)"
                                     R"(</enumeration></property>)";
        ZuvPropertyManager first;
        ASSERT_TRUE(readDefinitions(first, definitions(document)));
        EXPECT_EQ(superOf(first.getClasses().getClass("sub-class"), "birth"), 0);
        ZuvPropertyManager again;
        readWrittenBack(document, again);
        EXPECT_EQ(superOf(again.getClasses().getClass("sub-class"), "birth"), 0);
    }
}

// A property defined twice keeps its first definition: a later one that
// names another super property, or an unknown one, would leave the values
// listed under the first super property's values with a super value that no
// write can name.
TEST(PropertyDefinitionRoundTripTest, ALaterDefinitionKeepsTheFirstSuperProperty) {
    const std::string classes =
        R"(<property name="class" type="enumeration"><enumeration object="event">)"
        R"(<value name="life"/></enumeration></property>)"
        R"(<property name="sub-class" type="sub-enumeration" super="class">)"
        R"(<enumeration super="life"><value name="birth"/></enumeration></property>)";
    for (const char* later : {R"(<property name="sub-class" type="sub-enumeration"/>)",
                              R"(<property name="sub-class" type="sub-enumeration" super="kin"/>)",
                              R"(<property name="sub-class" super="sub-class"/>)"}) {
        SCOPED_TRACE(later);
        ZuvPropertyManager again;
        readWrittenBack(classes + later, again);
        const int life = again.getClasses().getClass("class").findValue("life");
        EXPECT_NE(life, 0);
        EXPECT_EQ(superOf(again.getClasses().getClass("sub-class"), "birth"), life);
    }
}

TEST(PropertyDefinitionRoundTripTest, AListOfATypedPropertyKeepsItsSuperValue) {
    ZuvPropertyManager again;
    readWrittenBack(R"(<property name="class" type="enumeration"><enumeration object="event">)"
                    R"(<value name="life"/></enumeration></property>)"
                    R"(<property name="note" type="string" super="class"><string/>)"
                    R"(<enumeration object="event" super="life"><value name="date"/>)"
                    R"(</enumeration></property>)",
                    again);
    const int life = again.getClasses().getClass("class").findValue("life");
    EXPECT_NE(life, 0);
    EXPECT_EQ(superOf(again.getClasses().getClass("note"), "date"), life);
}

// "::" joins a value's name to the id of its owner: a property named so
// would read as a value of another property, and the next read, numbering
// anew, as a value of yet another one.
TEST(PropertyDefinitionRoundTripTest, APropertyNamedLikeAQualifiedValueIsSkipped) {
    ZuvPropertyManager first;
    ASSERT_TRUE(readDefinitions(
        first,
        definitions(R"(<property name="class" type="enumeration"><enumeration object="event">)"
                    R"(<value name="life"/></enumeration></property>)"
                    R"(<property name="1::m" type="enumeration"><enumeration object="event">)"
                    R"(<value name="m"/></enumeration></property>)")));
    EXPECT_FALSE(first.getClasses().has("1::m"));
    const ZuvPropertyClass& kinds = first.getClasses().getClass("class");
    EXPECT_EQ(first.getFullName(kinds.findValue("life")), "class::life");
    EXPECT_EQ(kinds.getValues().size(), 1u);
}

}  // namespace
}  // namespace urdal::test
