#include "timeline/model/database_instance.h"

#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/object_factory.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/model_consistency.h"
#include "timeline/storage/repository.h"
#include "timeline/support/relation_lookup_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace urdal::test {
namespace {

// A few seeds here; bench/relation_lookup_random.sh runs many more.
constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The holder of a relation, and the tie that deleting it undoes first, are
// found through the mirrors under the relation's link: they are those that
// a walk of every holder finds, in states of the random model as its edits
// make them and as a native file of them reads back, whose ties name the
// relations the file gives.
TEST(RelationLookupTest, HoldersAndTiesUndoneAreThoseAWalkOfEveryHolderFinds) {
    const CapturingSink sink;
    TempDir folder;
    int relations = 0;
    for (const uint64_t seed : kSeeds) {
        std::cout << "random model seed " << seed << '\n';
        const RelationLookupCheck check = checkRelationLookups(seed, folder.path());
        EXPECT_EQ(check.faults, "");
        relations += check.relations;
    }
    EXPECT_GT(relations, 0);
}

// Files may give relations the ids at either end of the int range, or ids
// past it, which are read as those ends: the lookups and deletions are
// checked there as anywhere.
TEST(RelationLookupTest, RelationsOfIdsAtTheEndsOfTheIntRangeAreCheckedAsAnyOther) {
    const CapturingSink sink;
    for (const char* file : {"relation-ids-at-the-ends-of-the-int-range.udx",
                             "relation-ids-past-the-int-range.udx"}) {
        SCOPED_TRACE(file);
        FixtureDatabase fixture("read");
        fixture.database().setPath(sourcePath(std::string("fuzz/regressions/native_reader/") + file));
        ASSERT_TRUE(ZuvRepository::getInstance()->read(fixture.database(), nullptr));
        ASSERT_NE(fixture.database().findObject(ZuvUIdent(fixture.dbid(), INT_MAX, ZUV_RELATION)),
                  nullptr);
        EXPECT_EQ(relationLookupFaults(fixture.database(), 1), "");
    }
}

// A file may give several holders a tie to one target under one relation,
// and a tie may lead into another database, open or not: the least holder
// answers, whether its tie was filed first or last or neither, and deleting
// the relation undoes every tie of it.
TEST(RelationLookupTest, TiesOfOneRelationHeldBySeveralHoldersAndIntoOtherDatabases) {
    FixtureDatabase other("other");
    const ZuvUIdent remote = other.addPerson(L"remote");
    struct Case {
        const char* what;
        ZuvReference target;
    };
    const Case cases[] = {
        {"in the database", ZuvReference()},
        {"in another open database", ZuvReference(remote, ZUV_LINK)},
        {"in a database not open", ZuvReference("closed", ZUV_REF_PERSON, 7, ZUV_LINK)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDatabase fixture;
        ZuvDatabaseInstance& database = fixture.database();
        const ZuvUIdent least = fixture.addPerson(L"least");
        const ZuvUIdent middle = fixture.addPerson(L"middle");
        const ZuvUIdent greatest = fixture.addPerson(L"greatest");
        const ZuvUIdent bystander = fixture.addPerson(L"bystander");
        ZuvReference tie =
            c.target.isSet() ? c.target : ZuvReference(fixture.addPerson(L"target"), ZUV_LINK);
        database.addReference(middle.getLocalIdent(), tie, false);
        const int relid = tie.getRelid();
        ASSERT_NE(relid, 0);
        for (const ZuvUIdent& holder : {least, greatest}) {
            database.addReference(holder.getLocalIdent(), tie, false);
        }
        ZuvReference unrelated = tie;
        unrelated.setRelid(0);
        database.addReference(bystander.getLocalIdent(), unrelated, false);
        EXPECT_EQ(database.getHolderOfRelation(relid), least.getLocalIdent());
        EXPECT_EQ(database.findOwner(ZuvUIdent(fixture.dbid(), relid, ZUV_RELATION)),
                  &fixture.object(least));

        const ZuvRemovalRecordReader reading;
        database.deleteObject(ZuvUIdent(fixture.dbid(), relid, ZUV_RELATION), true);
        ASSERT_FALSE(database.getRemovalRecord().untied.empty());
        EXPECT_EQ(database.getRemovalRecord().untied.front(), least);
        for (const ZuvUIdent& holder : {least, middle, greatest}) {
            EXPECT_TRUE(database.getReferences(holder).empty()) << holder;
        }
        ASSERT_EQ(database.getReferences(bystander).size(), 1u);
        EXPECT_NE(database.getReferences(bystander)[0].getRelid(), relid);
        EXPECT_EQ(modelInconsistencies(database), "");
    }
}

ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

void post(int op, const ZuvUIdent& id, const ZuvUIdent& pid) {
    application().post(ZuvNotification(op, id, pid, false));
}

void postAndDispatch(int op, const ZuvUIdent& id, const ZuvUIdent& pid) {
    post(op, id, pid);
    application().dispatch(nullptr);
}

ZuvUIdent relationOf(const FixtureDatabase& fixture, const ZuvReference& tie) {
    return ZuvUIdent(fixture.dbid(), tie.getRelid(), ZUV_RELATION);
}

// The ways a front end gives a relation another link: through the setter,
// or by replacing the relation with an edited copy, which carries the link
// with every other field.
struct Relink {
    const char* how;
    std::function<void(FixtureDatabase&, const ZuvUIdent&, const ZuvUIdent&)> apply;
};

const Relink kRelinks[] = {
    {"through the setter",
     [](FixtureDatabase& fixture, const ZuvUIdent& relation, const ZuvUIdent& target) {
         fixture.object(relation).setLink(ZuvReference(target, ZUV_LINK));
     }},
    {"by a copy that replaces it",
     [](FixtureDatabase& fixture, const ZuvUIdent& relation, const ZuvUIdent& target) {
         const std::unique_ptr<ZuvObject> copy(ZuvCreateObject(relation));
         *copy = fixture.object(relation);
         copy->setLink(ZuvReference(target, ZUV_LINK));
         ASSERT_TRUE(fixture.database().modifyObject(relation, *copy));
     }},
};

ZuvUIdent addLocation(FixtureDatabase& fixture) {
    return fixture.database().createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_LOCATION))->getOId();
}

// A tie whose relation a front end gives another link: a person's tie to
// another, or an event's link to its place. The relation's holder is still
// the tie's, and deleting the relation undoes the tie.
TEST(RelationLookupTest, ARelationGivenAnotherLinkKeepsItsTie) {
    using Make = std::function<ZuvUIdent(FixtureDatabase&)>;
    struct Tie {
        const char* what;
        Make holder;
        Make target;
    };
    const Make person = [](FixtureDatabase& f) { return f.addPerson(L"someone"); };
    const Tie ties[] = {
        {"between persons", person, person},
        {"to a place", [](FixtureDatabase& f) { return f.addEvent(L"birth"); }, addLocation},
    };
    for (const Relink& relink : kRelinks) {
        for (const Tie& tie : ties) {
            SCOPED_TRACE(std::string(tie.what) + ", relinked " + relink.how);
            FixtureDatabase fixture;
            const ZuvUIdent holder = tie.holder(fixture);
            const ZuvUIdent target = tie.target(fixture);
            const ZuvUIdent elsewhere = tie.target(fixture);
            const ZuvUIdent relation = relationOf(fixture, fixture.link(holder, target));
            relink.apply(fixture, relation, elsewhere);
            postAndDispatch(ZUV_OP_MODIFIED, relation, holder);
            EXPECT_EQ(fixture.database().getHolderOfRelation(relation.getLid()),
                      holder.getLocalIdent());
            EXPECT_EQ(fixture.database().findOwner(relation), &fixture.object(holder));

            postAndDispatch(ZUV_OP_DELETE, relation, holder);
            EXPECT_TRUE(fixture.database().getReferences(holder).empty());
            EXPECT_EQ(modelInconsistencies(fixture.database()), "");
        }
    }
}

// The relation of the largest id, relinked and deleted in the batch that
// makes two ties: each new tie gets a relation of its own.
TEST(RelationLookupTest, TiesMadeAfterARelinkedRelationIsDeletedShareNoRelation) {
    for (const Relink& relink : kRelinks) {
        SCOPED_TRACE(relink.how);
        FixtureDatabase fixture;
        std::vector<ZuvUIdent> persons;
        for (int i = 0; i < 14; ++i) persons.push_back(fixture.addPerson(L"p"));
        ZuvUIdent last;
        for (int i = 0; i < 12; ++i)
            last = relationOf(fixture, fixture.link(persons[i], persons[i + 1]));
        ASSERT_EQ(last.getLid(), 12);
        relink.apply(fixture, last, persons[0]);
        post(ZUV_OP_DELETE, last, persons[11]);
        post(ZUV_OP_LINK, persons[13], persons[0]);
        post(ZUV_OP_LINK, persons[13], persons[5]);
        application().dispatch(nullptr);
        const std::map<int, int> ties = tiesByRelation(fixture.database());
        EXPECT_EQ(ties.size(), 13u);
        for (const auto& [relid, count] : ties) EXPECT_EQ(count, 1) << "relation " << relid;
        EXPECT_EQ(modelInconsistencies(fixture.database()), "");
    }
}

// Persons 4 and 6 both tie person 5 through one relation: undoing one tie,
// or deleting one holder, leaves the relation to the other tie; it goes
// with the last.
TEST(RelationLookupTest, ARelationTwoHoldersShareGoesWithItsLastTie) {
    struct Case {
        const char* edit;
        int op;
        bool onHolder;
    };
    const Case cases[] = {
        {"UNLINK of one tie", ZUV_OP_UNLINK, false},
        {"DELETE of one holder", ZUV_OP_DELETE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        FixtureDatabase fixture;
        const ZuvUIdent first = fixture.addPerson(L"first");
        const ZuvUIdent child = fixture.addPerson(L"child");
        const ZuvUIdent second = fixture.addPerson(L"second");
        ZuvReference tie = fixture.link(first, child);
        fixture.database().addReference(second.getLocalIdent(), tie, false);
        const ZuvUIdent relation = relationOf(fixture, tie);
        EXPECT_EQ(fixture.database().getHoldersOfRelation(relation.getLid()),
                  (std::vector{first.getLocalIdent(), second.getLocalIdent()}));

        if (c.onHolder) {
            postAndDispatch(c.op, first, ZuvUIdent());
        } else {
            postAndDispatch(c.op, child, first);
        }
        ASSERT_NE(fixture.database().findObject(relation), nullptr);
        ASSERT_EQ(fixture.database().getReferences(second).size(), 1u);
        EXPECT_EQ(fixture.database().getReferences(second)[0].getRelid(), relation.getLid());
        EXPECT_EQ(fixture.database().getHolderOfRelation(relation.getLid()),
                  second.getLocalIdent());
        EXPECT_EQ(modelInconsistencies(fixture.database()), "");

        postAndDispatch(ZUV_OP_UNLINK, child, second);
        EXPECT_EQ(fixture.database().findObject(relation), nullptr);
        EXPECT_EQ(modelInconsistencies(fixture.database()), "");
    }
}

// The relation of a tie into another database lives in the holder's: the
// identifier answered for it names that database, and a deletion posted
// with it takes the relation and its tie, the other database open or not.
TEST(RelationLookupTest, ARelationOfATieIntoAnotherDatabaseIsNamedInTheHoldersDatabase) {
    for (const bool closeOther : {false, true}) {
        SCOPED_TRACE(closeOther ? "the other database closed" : "both open");
        FixtureDatabase fixture("local");
        std::optional<FixtureDatabase> other(std::in_place, "other");
        const ZuvUIdent holder = fixture.addPerson(L"here");
        const ZuvUIdent target = other->addPerson(L"there");
        postAndDispatch(ZUV_OP_LINK, target, holder);
        const ZuvUIdent relation = fixture.database().findRelationFor(holder, target);
        ASSERT_TRUE(relation.isValid());
        EXPECT_EQ(relation.getDbid(), fixture.dbid());
        EXPECT_NE(fixture.database().findObject(relation), nullptr);
        if (closeOther) other.reset();

        EXPECT_NO_THROW(postAndDispatch(ZUV_OP_DELETE, relation, holder));
        EXPECT_EQ(fixture.database().findObject(relation), nullptr);
        EXPECT_TRUE(fixture.database().getReferences(holder).empty());
    }
}

}  // namespace
}  // namespace urdal::test
