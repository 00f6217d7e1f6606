/*
 * Checks the family queries on persons: spouses, children and their relation codes, parent
 * couples, child relations grouped by the other parent, generation depth, and the object summary
 * text. The PersonTest fixture creates persons in a fixture database named "family". It ties them
 * with links whose relation object carries a "sub-class" text, and the queries read that text to
 * decide what kind of tie it is. Each test builds its own small family and compares the lists,
 * couples and counts the queries return.
 */
#include "timeline/model/person.h"

#include "timeline/model/object_summary.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using urdal::test::FixtureDatabase;

// Persons of one database tied by relations whose "sub-class" says what the
// tie is.
class PersonTest : public testing::Test {
  protected:
    // The gender property is set only when a gender is given, so the default leaves the person
    // without one.
    ZuvObject& person(const std::wstring& name, const std::string& gender = "") {
        ZuvObject& created = fixture.object(fixture.addPerson(name));
        if (!gender.empty()) setText(created, "gender", gender);
        return created;
    }
    // The holder points at the target through a relation of that sub-class.
    void tie(const ZuvObject& holder, const ZuvObject& target, const std::string& subClass) {
        // The link returns a reference whose relid names the relation object that holds the
        // sub-class.
        const ZuvReference reference = fixture.link(holder.getOId(), target.getOId());
        setText(relation(reference), "sub-class", subClass);
    }
    ZuvObject& relation(const ZuvReference& reference) {
        return fixture.object(ZuvUIdent(fixture.dbid(), reference.getRelid(), ZUV_RELATION));
    }
    static void setText(ZuvObject& object, const std::string& name, const std::string& text) {
        object.getProperties().set(name, ZuvPropertyValue(VwValue(text), false, true, false), true);
    }
    static ZuvCoupleList parentCouples(const ZuvObject& child) {
        ZuvCoupleList couples;
        ZuvPerson::getParentCouples(child, couples);
        return couples;
    }
    static void expectCouple(const ZuvCouple& couple, const ZuvObject* first,
                             const ZuvObject* second, int code) {
        EXPECT_EQ(couple.first, first);
        EXPECT_EQ(couple.second, second);
        EXPECT_EQ(couple.code, code);
    }

    FixtureDatabase fixture{"family"};
};

TEST(ChildRelationTest, CodesOfTheFourChildRelations) {
    // Only exact lower-case words match, so "Child" and "child " (with a trailing space) give 0;
    // the four child words give codes 1 to 4.
    const std::pair<const char*, int> kCases[] = {
        {"child", 1}, {"adopted", 2}, {"foster", 3}, {"sealing", 4},
        {"Child", 0}, {"mariage", 0}, {"", 0},       {"child ", 0},
    };
    for (const auto& [text, code] : kCases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ZuvChildRelationCode(text), code);
        EXPECT_EQ(ZuvIsChildRelation(text), code != 0);
    }
}

TEST_F(PersonTest, SpousesAreThePartnersOfUnionsBothWays) {
    ZuvObject& x = person(L"X");
    ZuvObject& a = person(L"A");
    ZuvObject& b = person(L"B");
    ZuvObject& c = person(L"C");
    tie(x, a, "mariage");
    tie(b, x, "concubinage");
    tie(x, c, "friend");
    // The list starts with c and ends without it, so getSpouses replaces the list. "friend" is not
    // a union, but "mariage" and "concubinage" count in either direction.
    ZuvPersonList spouses{&c};
    ZuvPerson::getSpouses(x, spouses);
    EXPECT_EQ(spouses, (ZuvPersonList{&a, &b}));

    // A second union with a gives a second entry; the list is not de-duplicated.
    tie(a, x, "mariage");
    ZuvPerson::getSpouses(x, spouses);
    EXPECT_EQ(spouses, (ZuvPersonList{&a, &b, &a}));

    // A tie whose relation object is gone is passed over.
    const ZuvReference gone = fixture.link(x.getOId(), c.getOId());
    setText(relation(gone), "sub-class", "mariage");
    // The relation object is deleted, so this tie's sub-class can no longer be read.
    fixture.database().deleteObject(relation(gone).getOId(), false);
    ZuvPerson::getSpouses(x, spouses);
    EXPECT_EQ(spouses.size(), 3U);
}

TEST_F(PersonTest, ChildrenCarryTheirCodeFromEitherSide) {
    ZuvObject& parent = person(L"P", "male");
    ZuvObject& born = person(L"Born");
    ZuvObject& adopted = person(L"Adopted");
    ZuvObject& fostered = person(L"Fostered");
    tie(parent, born, "child");
    tie(parent, adopted, "adopted");
    tie(parent, fostered, "foster");
    tie(parent, person(L"Friend"), "friend");

    ZuvRelativeList children;
    ZuvPerson::getChildren(parent, children);
    // The friend tie is left out, and the children come in the order they were tied.
    ASSERT_EQ(children.size(), 3U);
    EXPECT_EQ(children[0].person, &born);
    EXPECT_EQ(children[1].code, 2);
    EXPECT_EQ(children[2].person, &fostered);
    EXPECT_EQ(children[2].code, 1);

    const ZuvCoupleList couples = parentCouples(fostered);
    ASSERT_EQ(couples.size(), 1U);
    // fostered has one parent, who is male and so takes the first slot; the code is 3, for foster.
    expectCouple(couples[0], &parent, nullptr, 3);
}

TEST_F(PersonTest, BiologicalParentsFormOneCoupleHusbandFirst) {
    ZuvObject& father = person(L"P", "male");
    ZuvObject& mother = person(L"M", "female");
    ZuvObject& first = person(L"First");
    ZuvObject& second = person(L"Second");
    tie(father, first, "child");
    tie(mother, first, "child");
    tie(mother, second, "child");
    tie(father, second, "child");
    // The ties were made in different orders for the two children, yet father always comes first.
    for (const ZuvObject* child : {&first, &second}) {
        const ZuvCoupleList couples = parentCouples(*child);
        ASSERT_EQ(couples.size(), 1U);
        expectCouple(couples[0], &father, &mother, 1);
    }
    // A person without parents gives no couples.
    EXPECT_TRUE(parentCouples(person(L"Orphan")).empty());
}

TEST_F(PersonTest, ASingleParentTakesItsPlaceByGender) {
    struct Case {
        const char* gender;
        bool husband;
    };
    // male and undetermined take the first slot, while female and an absent gender take the
    // second.
    const Case kCases[] = {{"male", true}, {"undetermined", true}, {"female", false}, {"", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.gender);
        ZuvObject& parent = person(L"Parent", c.gender);
        ZuvObject& child = person(L"Child");
        tie(parent, child, "child");
        const ZuvCoupleList couples = parentCouples(child);
        ASSERT_EQ(couples.size(), 1U);
        expectCouple(couples[0], c.husband ? &parent : nullptr, c.husband ? nullptr : &parent, 1);
    }
    // "undetermined" gives way to a "male" partner.
    ZuvCoupleList couples;
    ZuvObject& undetermined = person(L"U", "undetermined");
    ZuvObject& male = person(L"Male", "male");
    // The arguments are the first person, the second person, the code and the list; the male
    // partner is moved ahead of the undetermined one.
    ZuvAddParentCouple(&undetermined, &male, 1, couples);
    // Here a call naming male again, with code 1, adds no second couple.
    ZuvAddParentCouple(nullptr, &male, 1, couples);
    ASSERT_EQ(couples.size(), 1U);
    expectCouple(couples[0], &male, &undetermined, 1);
}

TEST_F(PersonTest, OtherParentsArePairedWithASpouseWhoIsAlsoAParent) {
    ZuvObject& child = person(L"Child");
    ZuvObject& a = person(L"A", "male");
    ZuvObject& b = person(L"B", "female");
    ZuvObject& c = person(L"C", "female");
    ZuvObject& d = person(L"D", "male");
    ZuvObject& e = person(L"E", "female");
    // A's first spouse is no parent of the child; the next one is.
    tie(a, person(L"G", "female"), "mariage");
    tie(a, b, "mariage");
    tie(a, c, "mariage");
    tie(a, child, "adopted");
    tie(b, child, "adopted");
    tie(c, child, "foster");
    tie(d, child, "child");
    tie(e, child, "child");
    tie(person(L"F"), child, "child");

    const ZuvCoupleList couples = parentCouples(child);
    ASSERT_EQ(couples.size(), 3U);
    // With three biological parents the first and the last make the couple.
    EXPECT_EQ(couples[0].code, 1);
    EXPECT_EQ(couples[0].first, &d);
    expectCouple(couples[1], &a, &b, 2);
    // c is a foster parent with no partner among the foster parents, so she takes the female slot
    // alone, with code 3.
    expectCouple(couples[2], nullptr, &c, 3);
}

TEST_F(PersonTest, ChildRelationsWithAnotherParent) {
    ZuvObject& x = person(L"X", "male");
    ZuvObject& y = person(L"Y", "female");
    ZuvObject* children[] = {&person(L"C1"), &person(L"C2"), &person(L"C3")};
    for (ZuvObject* child : children) tie(x, *child, "child");
    tie(y, *children[0], "child");
    tie(y, *children[2], "child");
    tie(y, person(L"Other"), "child");

    ZuvCoupleList relations;
    // counts starts with 7 and ends as {7, 2}, so the counts are appended to what is already
    // there.
    std::vector<int> counts{7};
    // With y given as the other parent, only children shared with y are returned; Other is y's
    // child, not x's, and is excluded.
    ZuvPerson::getChildRelations(x, &y, relations, {}, counts);
    ASSERT_EQ(relations.size(), 2U);
    expectCouple(relations[0], &y, children[0], 1);
    expectCouple(relations[1], &y, children[2], 1);
    EXPECT_EQ(counts, (std::vector<int>{7, 2}));
}

TEST_F(PersonTest, ChildRelationsAreGroupedByTheOtherParent) {
    ZuvObject& x = person(L"X", "male");
    ZuvObject& y = person(L"Y", "female");
    ZuvObject& z = person(L"Z", "female");
    ZuvObject& withY = person(L"WithY");
    ZuvObject& alone = person(L"Alone");
    ZuvObject& withZ = person(L"WithZ");
    ZuvObject& alsoWithY = person(L"AlsoWithY");
    for (ZuvObject* child : {&withY, &alone, &withZ, &alsoWithY}) tie(x, *child, "child");
    for (ZuvObject* child : {&withY, &alsoWithY}) tie(y, *child, "child");
    tie(z, withZ, "child");

    ZuvCoupleList relations;
    std::vector<int> counts;
    // With no other parent given, the children with no second parent come first, followed by one
    // group for each other parent; counts holds the size of each group.
    ZuvPerson::getChildRelations(x, nullptr, relations, {}, counts);
    ASSERT_EQ(relations.size(), 4U);
    expectCouple(relations[0], nullptr, &alone, 1);
    expectCouple(relations[1], &y, &withY, 1);
    expectCouple(relations[2], &y, &alsoWithY, 1);
    expectCouple(relations[3], &z, &withZ, 1);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));

    counts.clear();
    // y's group is excluded. relations comes back with only the remaining two, while counts had to
    // be cleared by hand because counts are appended.
    ZuvPerson::getChildRelations(x, nullptr, relations, {&y}, counts);
    ASSERT_EQ(relations.size(), 2U);
    EXPECT_EQ(relations[0].second, &alone);
    EXPECT_EQ(relations[1].second, &withZ);
    EXPECT_EQ(counts, (std::vector<int>{1, 1}));
}

TEST_F(PersonTest, GenerationDepthCountsAncestorGenerations) {
    ZuvObject& child = person(L"Child");
    EXPECT_EQ(ZuvPerson::getGenerationDepth(child), 0);
    ZuvObject& father = person(L"Father");
    ZuvObject& mother = person(L"Mother");
    tie(father, child, "child");
    // An adoptive parent counts as a generation as well.
    tie(mother, child, "adopted");
    EXPECT_EQ(ZuvPerson::getGenerationDepth(child), 1);
    // Depth follows the longest line: through mother, it is 2.
    tie(person(L"Grandmother"), mother, "child");
    EXPECT_EQ(ZuvPerson::getGenerationDepth(child), 2);
    // A spouse adds no generation.
    tie(father, person(L"Spouse"), "mariage");
    EXPECT_EQ(ZuvPerson::getGenerationDepth(child), 2);
}

TEST_F(PersonTest, GenerationDepthEndsOnFamilyGraphsThatLoop) {
    ZuvObject& a = person(L"A");
    ZuvObject& b = person(L"B");
    ZuvObject& c = person(L"C");
    // These ties form a cycle a→b→c→a. Each start counts the two other persons once, giving 2.
    tie(a, b, "child");
    tie(b, c, "child");
    tie(c, a, "child");
    for (const ZuvObject* start : {&a, &b, &c}) {
        EXPECT_EQ(ZuvPerson::getGenerationDepth(*start), 2);
    }
    ZuvObject& self = person(L"Self");
    // A person tied as its own child counts no generation.
    tie(self, self, "child");
    EXPECT_EQ(ZuvPerson::getGenerationDepth(self), 0);
}

// Two persons a generation, both children of both persons of the one
// before: every ancestor is reached along 2^n lines.
TEST_F(PersonTest, GenerationDepthOfACollapsedPedigreeWalksEachAncestorOnce) {
    constexpr int kGenerations = 30;
    ZuvObject* previous[] = {&person(L"A0"), &person(L"B0")};
    for (int generation = 1; generation <= kGenerations; ++generation) {
        ZuvObject* current[] = {&person(L"A"), &person(L"B")};
        for (ZuvObject* parent : previous) {
            for (ZuvObject* child : current) tie(*parent, *child, "child");
        }
        // The new pair becomes the parents of the next generation.
        std::copy(std::begin(current), std::end(current), std::begin(previous));
    }
    EXPECT_EQ(ZuvPerson::getGenerationDepth(*previous[0]), kGenerations);
}

TEST_F(PersonTest, PersonsOfADatabaseThatIsNotOpenThrow) {
    // Database 999 is not open, so these queries throw an int.
    const ZuvObject stranger(1, ZuvUIdent(999, 1, ZUV_PERSON));
    ZuvPersonList spouses;
    EXPECT_THROW(ZuvPerson::getSpouses(stranger, spouses), int);
    EXPECT_THROW(ZuvPerson::getGenerationDepth(stranger), int);
}

TEST_F(PersonTest, SummaryGivesNameParentsTimeAgeAndComment) {
    const ZuvUIdent war = fixture.addEvent(L"War/1", "[1914;1918]");
    const ZuvUIdent battle = fixture.addEvent(L"Battle", "1916");
    fixture.aggregate(war, battle);
    fixture.object(battle).setComment(0, L"Long.");

    std::wostringstream text;
    ZuvWriteObjectSummary(&fixture.object(battle), text);
    const std::wstring summary = text.str();
    // The summary opens with the name and ": ". Then comes "\r - " before each parent's name, with
    // slashes dropped, so War/1 is written as War1.
    EXPECT_EQ(summary.rfind(L"Battle: \r - War1\r", 0), 0U) << summary;
    const size_t timeLine = summary.find(L'\n');
    ASSERT_NE(timeLine, std::wstring::npos);
    EXPECT_NE(summary.substr(0, timeLine).find(L"1916"), std::wstring::npos);
    const size_t ageLine = summary.find(L'\n', timeLine + 1);
    ASSERT_NE(ageLine, std::wstring::npos);
    // The second line holds the age, after a ": ".
    EXPECT_NE(summary.substr(timeLine, ageLine - timeLine).find(L": "), std::wstring::npos);
    // The comment ends the text and is followed by a NUL character.
    EXPECT_EQ(summary.substr(ageLine + 1), std::wstring(L"Long.") + L'\0');

    // Without a known time there is no age; a parent chain that loops ends.
    fixture.aggregate(battle, war);
    text.str(L"");
    ZuvWriteObjectSummary(&fixture.object(fixture.addEvent(L"Unknown")), text);
    // With no time, both the time line and the age line are missing.
    EXPECT_EQ(text.str(), std::wstring(L"Unknown: \r\n") + L'\0');
    text.str(L"");
    ZuvWriteObjectSummary(&fixture.object(war), text);
    EXPECT_EQ(text.str().rfind(L"War1: \r - Battle\r", 0), 0U);
    // war's summary lists Battle as its parent but never lists war itself.
    EXPECT_EQ(text.str().find(L" - War1"), std::wstring::npos);

    text.str(L"");
    // A null object writes nothing.
    ZuvWriteObjectSummary(nullptr, text);
    EXPECT_TRUE(text.str().empty());
}

}  // namespace
