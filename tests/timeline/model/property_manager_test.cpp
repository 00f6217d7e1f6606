/*
 * Tests for ZuvPropertyManager: its id/name registry, qualified names, the values of property
 * classes and their enumeration and sub-enumeration lists, value removal, operation pairs, class
 * listing, the process-wide instance, and the text dump. The fixture builds a "sex" class and a
 * "kin" class whose pid points at "sex", so kin's values hang under sex's values. Most tests build
 * their own manager. The instance test works on the global one and releases it before and after
 * its last checks, so later tests start from an empty registry.
 */
#include "timeline/model/property_manager.h"

#include "support/log_capture.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_bag.h"

#include <gtest/gtest.h>

namespace {

// A "sex" property (id 1) with enumeration values, and a "kin" property whose
// values are listed under the values of "sex".
class PropertyManagerTest : public testing::Test {
  protected:
    // Names are registered before the classes are added, so each class id comes from the registry:
    // on a fresh manager "sex" gets 1 and "kin" gets 2. The pid is set before add so the stored
    // "kin" class already points at "sex".
    void SetUp() override {
        sexId = manager.registerName("sex", false);
        manager.getClasses().add("sex", ZuvPropertyClass(sexId, 1, false, true, false, "enum",
                                                         ZUV_PROPERTY_ENUMERATION));
        kinId = manager.registerName("kin", false);
        ZuvPropertyClass kin(kinId, 1, false, true, false, "enum", ZUV_PROPERTY_ENUMERATION);
        kin.setPid(sexId);
        manager.getClasses().add("kin", kin);
    }

    // Each call looks the class up again in the manager's table, so tests act on the stored class,
    // not on the locals built in SetUp.
    ZuvPropertyClass& sex() { return manager.getClasses().getClass("sex"); }
    ZuvPropertyClass& kin() { return manager.getClasses().getClass("kin"); }

    ZuvPropertyManager manager;
    // Ids handed out by registerName in SetUp; zero until SetUp runs.
    int sexId = 0;
    int kinId = 0;
};

// Ids rise from 1 one at a time. Registering a name again still uses up a fresh id.
TEST(PropertyRegistryTest, IdsGoOnAfterClearAndAfterTheLargestWhenAsked) {
    ZuvPropertyManager manager;
    EXPECT_EQ(manager.registerName("sex", false), 1);
    EXPECT_EQ(manager.registerName("child", false), 2);
    EXPECT_EQ(manager.registerName("adopted", false), 3);
    EXPECT_EQ(manager.getId("child"), 2);
    // An id never handed out has no name.
    EXPECT_EQ(manager.getName(4), "");
    // The duplicate "child" takes id 4, but lookup by name still finds the first registration, 2.
    EXPECT_EQ(manager.registerName("child", false), 4);
    EXPECT_EQ(manager.getId("child"), 2);
    // With true, the stored name is prefixed with its own id, so "x" becomes "5::x".
    EXPECT_EQ(manager.registerName("x", true), 5);
    EXPECT_EQ(manager.getName(5), "5::x");

    // clear does not reset the counter, so the next id is 6, not 1.
    manager.clear();
    EXPECT_EQ(manager.registerName("next", false), 6);

    ZuvPropertyManager gaps;
    // -1 asks for the id after the largest in use; on an empty registry that gives 1.
    gaps.setNextId(-1);
    EXPECT_EQ(gaps.registerName("first", false), 1);
    // The id handed out is the one after the value set: 6 gives 7, and 11 gives 12.
    gaps.setNextId(6);
    gaps.registerName("seven", false);
    gaps.setNextId(11);
    gaps.registerName("twelve", false);
    // After the gaps, -1 resumes after the largest id, 12, so "next" gets 13.
    gaps.setNextId(-1);
    EXPECT_EQ(gaps.registerName("next", false), 13);
}

// Short-name lookup matches the part after the "number::" prefix. Here it returns the "5::male"
// entry, not the plain "male" registered first, and 0 when nothing matches.
TEST(PropertyRegistryTest, ShortNamesAndQualifiedNames) {
    ZuvPropertyManager manager;
    manager.registerName("male", false);
    const int first = manager.registerName("5::male", false);
    manager.registerName("9::male", false);
    EXPECT_EQ(manager.getIdByShortName("male"), first);
    EXPECT_EQ(manager.getIdByShortName("fem"), 0);

    int number = -1;
    std::string name;
    // Only the first "::" splits: "12::a::b" gives 12 and "a::b". A name without a prefix gives 0
    // and the whole text.
    ZuvSplitQualifiedName("12::a::b", number, name);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(name, "a::b");
    ZuvSplitQualifiedName("plain", number, name);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(name, "plain");
    EXPECT_EQ(ZuvMakeQualifiedName(3, "x"), "3::x");
    std::vector<std::string> parts;
    // The path split cuts at every "::" and returns the number of segments.
    EXPECT_EQ(ZuvSplitNamePath("class::monument::castle", parts), 3);
    EXPECT_EQ(parts, (std::vector<std::string>{"class", "monument", "castle"}));
}

// addValue returns the new value's id, or 0 for an empty name. The value is registered as "<class
// id>::name", and getFullName swaps the id for the class name.
TEST_F(PropertyManagerTest, ValuesAreRegisteredUnderTheirOwnerAndNamedInFull) {
    const int male = sex().addValue("male", ZUV_PERSON, 0, 0, &manager);
    const int female = sex().addValue("female", ZUV_PERSON, 0, 0, &manager);
    EXPECT_EQ(sex().addValue("", ZUV_PERSON, 0, 0, &manager), 0);
    EXPECT_EQ(manager.getName(male), std::to_string(sexId) + "::male");
    EXPECT_EQ(sex().getSubEnumValues(0), (ZuvIdList{male, female}));
    EXPECT_EQ(sex().getEnumerations().at(ZUV_PERSON).at(0), (ZuvIdList{male, female}));
    EXPECT_EQ(manager.getFullName(male), "sex::male");
    EXPECT_EQ(sex().getValueIdByName("female", &manager), female);
    // getValueId matches on the last segment of a qualified path and returns 0 for a bare name.
    // getValueIdByName takes the bare name.
    EXPECT_EQ(sex().getValueId("sex::female"), female);
    EXPECT_EQ(sex().getValueId("a::b::female"), female);
    EXPECT_EQ(sex().getValueId("female"), 0);
    EXPECT_EQ(sex().getValueName(female, &manager), "female");
    EXPECT_EQ(sex().getQualifiedValueName("male", &manager), "sex::male");
    EXPECT_EQ(sex().getQualifiedValueName("none", &manager), "");

    // A kin value whose super is male is registered under male's id, and its full name chains
    // through both classes, "sex::male::foster".
    const int foster = kin().addValue("foster", 0, 0, male, &manager);
    EXPECT_EQ(manager.getName(foster), std::to_string(male) + "::foster");
    EXPECT_EQ(manager.getFullName(foster), "sex::male::foster");
    int superProperty = -1;
    EXPECT_EQ(kin().findSuperOfValue(foster, superProperty), male);
    EXPECT_EQ(superProperty, sexId);
    EXPECT_EQ(manager.findSubClass(sexId), kinId);
    EXPECT_EQ(manager.getClasses().findClassOfValue(foster), kinId);
}

// A value added with ZUV_ANY as parent kind is listed for any real parent but not for none.
// ZUV_ANY_NONE is listed for none as well.
TEST_F(PropertyManagerTest, EnumerationListsByObjectAndParentKind) {
    const int exact = sex().addValue("exact", ZUV_PERSON, ZUV_EVENT, 0, &manager);
    const int any = sex().addValue("any", ZUV_PERSON, ZUV_ANY, 0, &manager);
    const int anyNone = sex().addValue("anyNone", ZUV_PERSON, ZUV_ANY_NONE, 0, &manager);
    const int top = sex().addValue("top", ZUV_PERSON, 0, 0, &manager);
    ZuvIdList ids;
    sex().listEnumValues(ZUV_PERSON, ZUV_EVENT, 0, ids);
    // List order is values for the exact parent first, then ANY, then ANY_NONE, each in the order
    // added.
    EXPECT_EQ(ids, (ZuvIdList{exact, any, anyNone}));
    sex().listEnumValues(ZUV_PERSON, 0, 0, ids);
    EXPECT_EQ(ids, (ZuvIdList{top, anyNone}));
    // True through "any", which matches the location parent. Nothing was added for event objects,
    // so the second check is false.
    EXPECT_TRUE(sex().hasEnumValues(ZUV_PERSON, ZUV_LOCATION));
    EXPECT_FALSE(sex().hasEnumValues(ZUV_EVENT, ZUV_ANY));

    // Moving a value keeps it once in its new list, however often it is asked.
    sex().moveEnumValue(top, ZUV_PERSON, ZUV_EVENT, false);
    // The repeat move must not add top a second time. It then sits in the exact-parent block after
    // exact.
    sex().moveEnumValue(top, ZUV_PERSON, ZUV_EVENT, false);
    sex().listEnumValues(ZUV_PERSON, ZUV_EVENT, 0, ids);
    EXPECT_EQ(ids, (ZuvIdList{exact, top, any, anyNone}));
    // findEnumOfValue reports the object and parent kinds of the list that now holds the value.
    int object = 0, parent = 0;
    EXPECT_TRUE(sex().findEnumOfValue(top, object, parent));
    EXPECT_EQ(parent, ZUV_EVENT);
}

// moveSubEnumValue takes the value, its new super and its old super. Repeating it leaves adopted
// once, under female only.
TEST_F(PropertyManagerTest, RemovedValuesLeaveNoTrace) {
    const int male = sex().addValue("male", ZUV_PERSON, 0, 0, &manager);
    const int female = sex().addValue("female", ZUV_PERSON, 0, 0, &manager);
    const int foster = kin().addValue("foster", 0, 0, male, &manager);
    const int adopted = kin().addValue("adopted", 0, 0, male, &manager);
    kin().moveSubEnumValue(adopted, female, male);
    kin().moveSubEnumValue(adopted, female, male);
    EXPECT_EQ(kin().getSubEnumValues(female), (ZuvIdList{adopted}));
    EXPECT_EQ(kin().getSubEnumValues(male), (ZuvIdList{foster}));

    // A non-recursive removal drops the value from its sub-enumeration list, from the class and
    // from the name table.
    kin().removeValue(adopted, false, &manager);
    EXPECT_TRUE(kin().getSubEnumValues(female).empty());
    EXPECT_FALSE(kin().hasValue(adopted));
    EXPECT_EQ(manager.getName(adopted), "");

    // Recursive removal takes the sub-property's values under the value too.
    EXPECT_TRUE(sex().removeValue(male, true, &manager));
    // Removing male takes it out of both the sub-enumeration and the enumeration lists. Because
    // recursion was asked, foster, the kin value under male, goes as well.
    EXPECT_EQ(sex().getSubEnumValues(0), (ZuvIdList{female}));
    EXPECT_EQ(sex().getEnumerations().at(ZUV_PERSON).at(0), (ZuvIdList{female}));
    EXPECT_FALSE(kin().hasValue(foster));
    ZuvIdList ids;
    kin().listSubEnumValues(0, 0, ids, false);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(manager.getName(foster), "");
}

// "sex" is made its own sub-property and a value is put under itself. The recursive removal must
// still return and remove the value.
TEST_F(PropertyManagerTest, RecursiveRemovalEndsOnSubPropertiesThatLoop) {
    ZuvPropertyClass& loop = sex();
    loop.setPid(sexId);
    const int a = loop.addValue("a", 0, 0, 0, &manager);
    loop.moveSubEnumValue(a, a, 0);
    EXPECT_TRUE(loop.removeValue(a, true, &manager));
    EXPECT_FALSE(loop.hasValue(a));
}

TEST_F(PropertyManagerTest, OperationPairs) {
    manager.addOperation("equals");
    manager.addOperation("like").getNames().setText(L"Like", "en");
    manager.addAlgorithm("strict");
    // addClassOperation takes class, algorithm and operation, and returns a pair id. An existing
    // pair keeps its id but is still appended to the class's algorithm list, so "like" appears
    // twice.
    const int first = manager.addClassOperation("enum", "strict", "like");
    EXPECT_EQ(manager.addClassOperation("enum", "strict", "like"), first);
    EXPECT_EQ(manager.addClassOperation("enum", "strict", "equals"), first + 1);
    EXPECT_EQ(manager.getClassAlgorithms("enum").at("strict"),
              (std::vector<std::string>{"like", "like", "equals"}));
    EXPECT_EQ(manager.findOperationPairId("strict", "like"), first);
    // The pair is returned as (operation id, algorithm id). An unknown pair id gives (0, 0) and an
    // empty label.
    EXPECT_EQ(manager.getOperationPair(first),
              std::make_pair(manager.getId("like"), manager.getId("strict")));
    EXPECT_EQ(manager.getOperationPair(99), std::make_pair(0, 0));
    EXPECT_EQ(manager.getOperationLabel(99, 0), L"");

    // The 42 placed here beforehand must be gone afterwards. Ids and labels come one per entry of
    // the algorithm list, and "equals", which has no English text, gives an empty label.
    ZuvIdList ids{42};
    const ZuvLabelList labels =
        manager.listClassOperations("enum", ZuvGetLanguageId("en", false), ids);
    EXPECT_EQ(ids, (ZuvIdList{first, first, first + 1}));
    EXPECT_EQ(labels, (ZuvLabelList{L"Like", L"Like", L""}));
}

TEST_F(PropertyManagerTest, ListsOfClassesByKindAndGroup) {
    manager.getClasses().add("note", ZuvPropertyClass(manager.registerName("note", false), 0, false,
                                                      true, false, "text", ZUV_PROPERTY_STRING));
    // The 7 placed here beforehand is dropped. Classes come in name order, kin, note, sex, not in
    // id order (2, 3, 1). The kind argument keeps only string classes.
    ZuvIdList ids{7};
    manager.listClasses(0, ids);
    EXPECT_EQ(ids, (ZuvIdList{kinId, manager.getId("note"), sexId}));
    manager.listClasses(0, ids, ZUV_PROPERTY_STRING);
    EXPECT_EQ(ids, (ZuvIdList{manager.getId("note")}));
}

// instance returns the same pointer each time. getClass on a missing name hands back an entry that
// is not stored. Text set on it reaches neither a label lookup by that name nor the entry returned
// for another missing name.
TEST(PropertyManagerInstanceTest, AbsentClassesAreNotKeptAndReleaseMakesAFreshManager) {
    ZuvPropertyManager* global = ZuvPropertyManager::instance();
    EXPECT_EQ(ZuvPropertyManager::instance(), global);
    global->getClasses().getClass("absent").getNames().setText(L"Ghost", "en");
    EXPECT_EQ(ZuvGetPropertyLabel("absent", 0), L"");
    EXPECT_EQ(global->getClasses().getClass("other").getNames().getText(0, false), L"");

    const int gender = global->registerName("gender", false);
    ZuvPropertyClass genderClass(gender, 0, false, true, false, "enum", ZUV_PROPERTY_ENUMERATION);
    genderClass.getNames().setText(L"Gender", "en");
    global->getClasses().add("gender", genderClass);
    const int male = global->getClasses().getClass("gender").addValue("male", ZUV_PERSON, 0, 0);
    global->getClasses().getClass("gender").getValueNames(male).setText(L"Male", "en");
    const int english = ZuvGetLanguageId("en", false);
    EXPECT_EQ(ZuvGetPropertyLabel("gender", english), L"Gender");
    // ZuvPropertyValue labels are resolved through the class registered on the global instance. An
    // unknown value gives an empty label.
    EXPECT_EQ(ZuvPropertyValue(VwValue("male"), false, false, false).getLabel("gender", english),
              L"Male");
    EXPECT_EQ(ZuvPropertyValue(VwValue("other"), false, false, false).getLabel("gender", english),
              L"");

    // After release, instance builds a new, empty manager. The final release leaves no global
    // state to later tests.
    ZuvPropertyManager::releaseInstance();
    ZuvPropertyManager* fresh = ZuvPropertyManager::instance();
    EXPECT_TRUE(fresh->getNameTable().empty());
    EXPECT_FALSE(fresh->getClasses().has("gender"));
    ZuvPropertyManager::releaseInstance();
}

}  // namespace

namespace {

// Streaming a manager to vwout writes its header, each class with its values, enumerations and
// sub-enumerations, then the id/name table. With ids 1 and 2 handed out, next_id prints 2.
// LogCapture collects the output.
TEST(PropertyManagerDumpTest, ClassesAndNamesInOrder) {
    ZuvPropertyManager manager;
    manager.setVersion("1.1");
    ZuvPropertyClass sex(manager.registerName("sex", false), 0, false, true, false, "enum",
                         ZUV_PROPERTY_ENUMERATION);
    manager.getClasses().add("sex", sex);
    manager.getClasses().getClass("sex").addValue("male", ZUV_PERSON, 0, 0, &manager);
    urdal::test::LogCapture capture;
    vwout() << manager;
    EXPECT_EQ(capture.text(),
              "--------- property manager --------\n"
              "path: \"\",version=1.1, next_id: 2\n"
              "name: sex: id: 1,pid: 0,class: enum,kind: 1,group: 0\n"
              "\n-- vals --\n"
              "[id=2,names:\n[tag: \"male\",id: 2,\n]]\n"
              "-- enums --\n[person: none: 2,]\n"
              "-- sub-enums --\n0->{2,}\n\n"
              "------------ id/name ---------------\n"
              "[1,\"sex\"]\n[2,\"1::male\"]\n"
              "-------------------------------------\n");
    // Cleared so the second check sees only the class-table dump.
    capture.clear();
    vwout() << manager.getClasses();
    EXPECT_EQ(capture.text(), "[sex,class=enum\"]");
}

}  // namespace
