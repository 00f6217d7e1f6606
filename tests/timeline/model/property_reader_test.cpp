/*
 * Tests for reading property-definition XML into a manager: property kinds from the type
 * attribute, enumerated and sub-enumerated values with their labels, operations, algorithms,
 * object kinds and folders, and the skipping of elements outside a property-manager.
 * readDefinitions writes the text to a temporary file before the manager reads it. Ids are handed
 * out in document order, a property before its values. The last test checks that each failed read
 * is reported once and keeps what was read before the failure.
 */
#include "dates/language_registry.h"
#include "support/capturing_sink.h"
#include "tests/timeline/model/property_document.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using urdal::test::definitions;
using urdal::test::readDefinitions;

// Read into a fresh manager, this gives gender id 1, male 2 and female 3.
const char* const kGender =
    "<property name=\"gender\" type=\"enumeration\" readonly=\"true\" class=\"enum\">"
    "<name lg=\"en\" val=\"Gender\"/>"
    "<enumeration object=\"person\" parent=\"none\">"
    "<value name=\"male\"><name lg=\"en\" val=\"Male\"/></value>"
    "<value name=\"female\"/>"
    "</enumeration></property>";

// The version comes from the definitions helper's default.
TEST(PropertyReaderTest, ReadsAnEnumeratedProperty) {
    ZuvPropertyManager manager;
    ASSERT_TRUE(readDefinitions(manager, definitions(kGender)));
    EXPECT_EQ(manager.getVersion(), "1.1");
    const ZuvPropertyClass& gender = manager.getClasses().getClass("gender");
    EXPECT_EQ(gender.getId(), 1);
    EXPECT_EQ(gender.getKind(), ZUV_PROPERTY_ENUMERATION);
    EXPECT_TRUE(gender.isReadonly());
    EXPECT_FALSE(gender.isPersistent());
    EXPECT_EQ(gender.getClassName(), "enum");
    const int english = ZuvGetLanguageId("en", false);
    EXPECT_EQ(gender.getNames().getText(english, true), L"Gender");
    EXPECT_EQ(manager.getName(2), "1::male");
    EXPECT_EQ(manager.getFullName(2), "gender::male");
    EXPECT_EQ(gender.getEnumerations().at(ZUV_PERSON).at(ZUV_NONE), (ZuvIdList{2, 3}));
    EXPECT_EQ(gender.getValueNames(2).getText(english, true), L"Male");
}

// The type attribute sets the kind; an unknown or missing type reads as an enumeration. A typed
// child element with object and parent yields one value named after its tag in angle brackets.
TEST(PropertyReaderTest, KindsOfTypedPropertiesAndTheirValues) {
    struct Case {
        const char* property;
        int kind;
        const char* value;  // the value listed under (event, database), or none
    };
    const Case cases[] = {
        {"<property name=\"p\" type=\"string\"/>", ZUV_PROPERTY_STRING, nullptr},
        {"<property name=\"p\" type=\"string\"><string object=\"event\" parent=\"database\"/>"
         "</property>",
         ZUV_PROPERTY_STRING, "<string>"},
        {"<property name=\"p\" type=\"integer\"/>", ZUV_PROPERTY_INTEGER, nullptr},
        {"<property name=\"p\" type=\"integer\"><integer object=\"event\" parent=\"database\"/>"
         "</property>",
         ZUV_PROPERTY_INTEGER, "<integer>"},
        {"<property name=\"p\" type=\"intra\"/>", ZUV_PROPERTY_INTRA, nullptr},
        {"<property name=\"p\" type=\"date\"><date object=\"event\" parent=\"database\"/>"
         "</property>",
         ZUV_PROPERTY_DATE, "<date>"},
        {"<property name=\"p\" type=\"exif\"><exif object=\"event\" parent=\"database\"/>"
         "</property>",
         ZUV_PROPERTY_EXIF, "<exif>"},
        {"<property name=\"p\" type=\"location\"><object type=\"location\" object=\"event\" "
         "parent=\"database\"/></property>",
         ZUV_PROPERTY_LOCATION, "<object>"},
        {"<property name=\"p\" type=\"mobject\"><object type=\"mobject\" object=\"event\" "
         "parent=\"database\"/></property>",
         ZUV_PROPERTY_MOBJECT, "<object>"},
        {"<property name=\"p\" type=\"object\"><object type=\"thing\" object=\"event\" "
         "parent=\"database\"/></property>",
         ZUV_PROPERTY_OBJECT, "<object>"},
        {"<property name=\"p\" type=\"person\"/>", ZUV_PROPERTY_PERSON, nullptr},
        {"<property name=\"p\" type=\"unknown\"/>", ZUV_PROPERTY_ENUMERATION, nullptr},
        {"<property name=\"p\"/>", ZUV_PROPERTY_ENUMERATION, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        ZuvPropertyManager manager;
        ASSERT_TRUE(readDefinitions(manager, definitions(c.property)));
        const ZuvPropertyClass& read = manager.getClasses().getClass("p");
        EXPECT_EQ(read.getKind(), c.kind);
        EXPECT_FALSE(read.isReadonly());
        // With no child element, the property has no values.
        if (c.value == nullptr) {
            EXPECT_TRUE(read.getValues().empty());
            continue;
        }
        ASSERT_EQ(read.getValues().size(), 1u);
        // With a single value, the first key of the value map is that value's id.
        const int valueId = read.getValues().begin()->first;
        EXPECT_EQ(read.getValueName(valueId, &manager), c.value);
        EXPECT_EQ(read.getEnumerations().at(ZUV_EVENT).at(ZUV_DB), ZuvIdList{valueId});
    }
}

// The super attribute sets the pid to the super property's id. Values inside "other" are still
// listed under the super value "child", after those listed directly.
TEST(PropertyReaderTest, SubEnumerationValuesAreListedUnderTheirSuperValue) {
    ZuvPropertyManager manager;
    ASSERT_TRUE(readDefinitions(
        manager,
        definitions("<property name=\"relation\" type=\"enumeration\">"
                    "<enumeration object=\"person\" parent=\"any\"><value name=\"child\"/>"
                    "<value name=\"spouse\"/></enumeration></property>"
                    "<property name=\"sub-relation\" type=\"sub-enumeration\" super=\"relation\">"
                    "<name lg=\"en\" val=\"Kind\"/>"
                    "<enumeration super=\"child\"><value name=\"foster\"/>"
                    "<other><value name=\"adopted\"/></other></enumeration></property>")));
    const ZuvPropertyClass& sub = manager.getClasses().getClass("sub-relation");
    const int child = manager.getIdByShortName("child");
    EXPECT_EQ(sub.getPid(), manager.getId("relation"));
    EXPECT_EQ(sub.getKind(), ZUV_PROPERTY_ENUMERATION);
    ASSERT_EQ(sub.getSubEnumValues(child).size(), 2u);
    const int foster = sub.getSubEnumValues(child)[0];
    EXPECT_EQ(manager.getFullName(foster), "relation::child::foster");
    EXPECT_EQ(manager.getName(foster), std::to_string(child) + "::foster");
}

// An enumeration element without object or parent, inside a string property, is filed under
// (database, none).
TEST(PropertyReaderTest, EnumerationOfAStringPropertyBelongsToTheDatabaseByDefault) {
    ZuvPropertyManager manager;
    ASSERT_TRUE(readDefinitions(
        manager, definitions("<property name=\"source\" type=\"string\">"
                             "<enumeration><value name=\"archive\"/></enumeration></property>")));
    const ZuvPropertyClass& source = manager.getClasses().getClass("source");
    EXPECT_EQ(source.getKind(), ZUV_PROPERTY_STRING);
    EXPECT_EQ(source.getEnumerations().at(ZUV_DB).at(ZUV_NONE).size(), 1u);
}

// Only a property-manager directly under workspace is read. The one nested in views, with its
// version 9, is skipped whole. The read one has no version attribute, so the version stays empty.
// An unknown element inside it is skipped with everything it holds.
TEST(PropertyReaderTest, InsideAWorkspaceOtherElementsAreSkippedWithTheirSubtrees) {
    ZuvPropertyManager manager;
    ASSERT_TRUE(readDefinitions(
        manager,
        "<workspace><views><property-manager version=\"9\"><property name=\"hidden\"/>"
        "</property-manager></views>"
        "<property-manager><property name=\"shown\"/><unknown><property "
        "name=\"deep\"/></unknown></property-manager></workspace>"));
    EXPECT_EQ(manager.getVersion(), "");
    EXPECT_TRUE(manager.getClasses().has("shown"));
    EXPECT_FALSE(manager.getClasses().has("hidden"));
    EXPECT_FALSE(manager.getClasses().has("deep"));
}

// A property-class element nests algorithm and operation elements, which register an operation
// pair; findOperationPairId returns 0 when none exists. The folder's extra value defaults to -1.
TEST(PropertyReaderTest, OperationsAlgorithmsObjectKindsAndFolders) {
    ZuvPropertyManager manager;
    ASSERT_TRUE(readDefinitions(
        manager,
        definitions("<operation name=\"like\"><name lg=\"en\" val=\"Like\"/></operation>"
                    "<algorithm name=\"childs\"><name lg=\"en\" val=\"Children\"/></algorithm>"
                    "<object-kind name=\"event\"><name lg=\"en\" val=\"Event\"/></object-kind>"
                    "<folder object=\"person\"><name lg=\"en\" val=\"People\"/></folder>"
                    "<property-class name=\"text\"><algorithm name=\"childs\">"
                    "<operation name=\"like\"/></algorithm></property-class>")));
    const int english = ZuvGetLanguageId("en", false);
    EXPECT_EQ(manager.getOperation("like").getNames().getText(english, true), L"Like");
    EXPECT_EQ(manager.getAlgorithm("childs").getNames().getText(english, true), L"Children");
    EXPECT_EQ(manager.getObjectKind("event").getNames().getText(english, true), L"Event");
    const ZuvFolderDefinition& folder = manager.getFolderDefinition("person");
    EXPECT_EQ(folder.getKindCode(), ZUV_PERSON);
    EXPECT_EQ(folder.getExtra1(), -1);
    EXPECT_EQ(folder.getNames().getText(english, true), L"People");
    EXPECT_NE(manager.findOperationPairId("childs", "like"), 0);
}

// An empty property name records no class, and none of its values' names reach the registry.
TEST(PropertyReaderTest, APropertyWithoutNameRecordsNothingOfItsValues) {
    ZuvPropertyManager manager;
    ASSERT_TRUE(readDefinitions(manager, definitions("<property name=\"\" type=\"enumeration\">"
                                                     "<enumeration object=\"person\">"
                                                     "<value name=\"male\"/></enumeration>"
                                                     "</property>")));
    EXPECT_TRUE(manager.getClasses().getMap().empty());
    EXPECT_EQ(manager.getIdByShortName("male"), 0);
}

// A second read keeps counting: the first used 1 to 3, so gender becomes 4 and male 5, and the
// class held under "gender" is the second one read.
TEST(PropertyReaderTest, ReadingTwiceGivesNewIds) {
    ZuvPropertyManager manager;
    ASSERT_TRUE(readDefinitions(manager, definitions(kGender)));
    ASSERT_TRUE(readDefinitions(manager, definitions(kGender)));
    EXPECT_EQ(manager.getClasses().getClass("gender").getId(), 4);
    EXPECT_EQ(manager.getName(5), "4::male");
}

// An empty path fails before any read, with exactly one error.
TEST(PropertyReaderTest, FailuresAreReportedAndKeepWhatWasRead) {
    urdal::test::CapturingSink sink;
    ZuvPropertyManager manager;
    EXPECT_FALSE(manager.read(""));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], "Property manager path is empty.");

    const std::string document = definitions(kGender + std::string("<property name=\"second\"/>"));
    for (const std::string& broken :
         {document.substr(0, document.size() - 5), document.substr(0, 60) + "<<" + "</x>",
          std::string("<property-manager><property name=\"a\"></oops></property-manager>")}) {
        SCOPED_TRACE(broken);
        sink.errors.clear();
        EXPECT_FALSE(readDefinitions(manager, broken));
        // Told once, with the file and the line where the read stopped.
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_NE(sink.errors[0].find("/properties.xml, line 1, column "), std::string::npos)
            << sink.errors[0];
        // A failed read leaves the manager's path empty.
        EXPECT_EQ(manager.getPath(), "");
    }
    // Classes read before the failure point stay in the manager.
    EXPECT_FALSE(readDefinitions(manager, document.substr(0, document.size() - 5)));
    EXPECT_TRUE(manager.getClasses().has("gender"));
}

}  // namespace
