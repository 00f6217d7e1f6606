#include "gedcom_fixture.h"
#include "native_read_support.h"
#include "support/text_difference.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/native_round_trip.h"

#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace urdal::test {
namespace {

// A husband and a wife with a wedding, their daughter, and a friend.
const std::string kFamily =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n"
    "0 @I3@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n"
    "0 @I4@ INDI\n1 NAME Friend\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1720\n1 CHIL @I3@\n"
    "0 TRLR\n";

// The relation of the tie between the two persons, whichever holds it.
ZuvUIdent relationBetween(ZuvDatabaseInstance& database, const ZuvObject& one,
                          const ZuvObject& other) {
    const ZuvUIdent relation = database.findRelationFor(one.getOId(), other.getOId());
    return relation.isValid() ? relation : database.findRelationFor(other.getOId(), one.getOId());
}

// The family imported from GEDCOM, edited, saved natively and read back:
// the objects read are the objects saved, and hold together.
class NativeRelationTiesTest : public ::testing::Test {
  protected:
    using Edit = std::function<void(GedcomDatabase&)>;

    void saveAndRead(const Edit& edit) {
        {
            GedcomDatabase family("family");
            ASSERT_TRUE(family.import(kFamily));
            edit(family);
            if (HasFatalFailure()) return;
            ASSERT_EQ(modelInconsistencies(family.database()), "");
            saved = describeObjects(family.database());
            ASSERT_FALSE(saved.empty());
            ASSERT_TRUE(ZuvWriteDatabase(family.database(), false, path()));
        }
        ASSERT_TRUE(read.read(folder.read("saved.udx")));
        EXPECT_EQ(firstDifference(describeObjects(read.database()), saved), "");
        EXPECT_EQ(modelInconsistencies(read.database()), "");
    }

    std::string path() const { return (folder.path() / "saved.udx").string(); }

    TempDir folder;
    std::string saved;
    NativeRead read;
};

TEST_F(NativeRelationTiesTest, ATieHeldByARelationComesBack) {
    ZuvUIdent marriage;
    ZuvUIdent friendship;
    saveAndRead([&](GedcomDatabase& family) {
        ZuvObject& john = family.person(L"John Smith");
        ZuvObject& friendOf = family.person(L"Friend");
        marriage = relationBetween(family.database(), john, family.person(L"Mary Jones"));
        ASSERT_TRUE(marriage.isValid());
        family.model().link(marriage, friendOf.getOId());
        friendship = family.database().findRelationFor(marriage, friendOf.getOId());
        ASSERT_TRUE(friendship.isValid());
        // Deeper: the tie's own relation holds an event and a tie of its own.
        family.model().aggregate(friendship, family.model().addEvent(L"Witnessed", "1720"));
        family.model().link(friendship, family.person(L"Ann Smith").getOId());
    });
    EXPECT_EQ(read.database().getHolderOfRelation(friendship.getLid()), marriage.getLocalIdent());
}

TEST_F(NativeRelationTiesTest, ATieToARelationComesBack) {
    ZuvUIdent marriage;
    ZuvUIdent friendOf;
    saveAndRead([&](GedcomDatabase& family) {
        ZuvObject& mary = family.person(L"Mary Jones");
        marriage = relationBetween(family.database(), family.person(L"John Smith"), mary);
        ASSERT_TRUE(marriage.isValid());
        friendOf = family.person(L"Friend").getOId();
        family.model().link(friendOf, marriage);
        // And from a relation to another.
        const ZuvUIdent daughter =
            relationBetween(family.database(), mary, family.person(L"Ann Smith"));
        ASSERT_TRUE(daughter.isValid());
        family.model().link(daughter, marriage);
    });
    EXPECT_TRUE(read.database()
                    .findRelationFor(ZuvUIdent(read.dbid(), friendOf.getLocalIdent()),
                                     ZuvUIdent(read.dbid(), marriage.getLocalIdent()))
                    .isValid());
}

// An event linked to another event, the link's relation then holding the
// target: that aggregation is not the relation's link, though it designates
// the same event.
TEST_F(NativeRelationTiesTest, AnEventUnderTheRelationOfALinkToItKeepsItsHolder) {
    ZuvUIdent target;
    ZuvUIdent relation;
    saveAndRead([&](GedcomDatabase& family) {
        const ZuvUIdent source = family.model().addEvent(L"Treaty", "1721");
        target = family.model().addEvent(L"Peace", "1722");
        family.model().link(source, target);
        relation = family.database().findRelationFor(source, target);
        ASSERT_TRUE(relation.isValid());
        family.model().aggregate(relation, target);
        ASSERT_EQ(family.model().object(target).getPOId(), relation);
    });
    EXPECT_EQ(read.object(target.getLid(), ZUV_EVENT)->getPOId().getLocalIdent(),
              relation.getLocalIdent());
}

// An event aggregated by two holders keeps the last as its parent, whichever
// of the two is the least.
class NativeTwoHoldersTest : public NativeRelationTiesTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(NativeTwoHoldersTest, AnEventUnderTwoHoldersKeepsItsParent) {
    const bool relationLast = GetParam();
    ZuvUIdent parent;
    ZuvUIdent wedding;
    saveAndRead([&](GedcomDatabase& family) {
        const ZuvUIdent person = family.person(L"Friend").getOId();
        const ZuvUIdent marriage = relationBetween(family.database(), family.person(L"John Smith"),
                                                   family.person(L"Mary Jones"));
        ASSERT_TRUE(marriage.isValid());
        wedding = family.model().addEvent(L"Feast", "1721");
        parent = relationLast ? marriage : person;
        family.model().aggregate(relationLast ? person : marriage, wedding);
        family.model().aggregate(parent, wedding);
        ASSERT_EQ(family.model().object(wedding).getPOId(), parent);
    });
    EXPECT_EQ(read.object(wedding.getLid(), ZUV_EVENT)->getPOId().getLocalIdent(),
              parent.getLocalIdent());
}

INSTANTIATE_TEST_SUITE_P(LastHolder, NativeTwoHoldersTest, ::testing::Bool());

// The same from a file of version 1.1, whose links between events make
// relations as they are read.
TEST(NativeRelationTiesOldFileTest, AnEventUnderTheRelationOfAnOldLinkKeepsItsHolder) {
    TempDir folder;
    const std::string path = (folder.path() / "saved.udx").string();
    std::string saved;
    {
        NativeRead old("old");
        ASSERT_TRUE(old.read(R"(<database version="1.1" name="old"><events>
            <event id="1"><references><ev id="2"/></references></event>
            <event id="2"/></events></database>)"));
        const ZuvUIdent relation = old.database().findRelationFor(
            ZuvUIdent(old.dbid(), 1, ZUV_EVENT), ZuvUIdent(old.dbid(), 2, ZUV_EVENT));
        ASSERT_TRUE(relation.isValid());
        ZuvReference under(ZuvUIdent(old.dbid(), 2, ZUV_EVENT), ZUV_AGG);
        old.database().addReference(relation.getLocalIdent(), under, true);
        ASSERT_EQ(old.object(2, ZUV_EVENT)->getPOId(), relation);
        saved = describeObjects(old.database());
        ASSERT_TRUE(ZuvWriteDatabase(old.database(), false, path));
    }
    NativeRead read;
    ASSERT_TRUE(read.read(folder.read("saved.udx")));
    EXPECT_EQ(firstDifference(describeObjects(read.database()), saved), "");
    EXPECT_EQ(read.object(2, ZUV_EVENT)->getPOId().getKind(), ZUV_RELATION);
}

// What a relation's references read as: the last is its link, held as well
// when it is an aggregation; those before it are what the relation holds,
// ties included, also when the last designates nothing (an unset link).
TEST(NativeRelationReferencesTest, TheLastIsTheLinkAndThoseBeforeAreHeld) {
    struct Case {
        const char* references;
        size_t held;
        int linkKind;
    };
    const Case kCases[] = {
        {R"(<reference type="person" id="4"/>)", 0, ZUV_REF_PERSON},
        {R"(<reference type="event" c-kind="agg" id="2"/>)", 1, ZUV_REF_EVENT},
        {R"(<reference type="person" oid="7" id="4"/><reference type="person" id="5"/>)", 1,
         ZUV_REF_PERSON},
        {R"(<reference type="relation" oid="7" id="9"/><reference type="" id="0"/>)", 1,
         ZUV_REF_NONE},
        {R"(<reference type="person" oid="7" id="4"/><reference type="event" c-kind="agg" id="2"/>
            <reference type="event" id="2"/>)",
         2, ZUV_REF_EVENT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.references);
        NativeRead read;
        ASSERT_TRUE(read.read(udx(group(
            "relation", std::string("<object id=\"3\"><dating/>") + c.references + "</object>"))));
        const ZuvObject* relation = read.object(3, ZUV_RELATION);
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->getLink().getKind(), c.linkKind);
        EXPECT_EQ(read.database().getReferences(ZuvLocalIdent(3, ZUV_RELATION)).size(), c.held);
    }
}

// A tie that the file gives no relation of its own gets a new one, which
// takes neither the id of the relation holding it nor its place.
TEST(NativeRelationReferencesTest, ATieWithoutARelationKeepsItsHolder) {
    for (const char* id : {"", R"(id="1")"}) {
        SCOPED_TRACE(id);
        NativeRead read;
        ASSERT_TRUE(
            read.read(udx(group("relation", std::string("<object ") + id +
                                                R"(><dating/><reference type="person" id="4"/>
                   <reference type="person" id="5"/></object>)"))));
        const ZuvObject* relation = read.object(1, ZUV_RELATION);
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->getLink().getId(), 5);
        const ZuvReferenceSpan held = read.database().getReferences(ZuvLocalIdent(1, ZUV_RELATION));
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].getId(), 4);
        ASSERT_NE(held[0].getRelid(), 1);
        const ZuvObject* tie = read.object(held[0].getRelid(), ZUV_RELATION);
        ASSERT_NE(tie, nullptr);
        EXPECT_EQ(tie->getLink().getId(), 4);
    }
}

}  // namespace
}  // namespace urdal::test
