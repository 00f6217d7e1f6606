#include "timeline/model/database_instance.h"

#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/model/database_group.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/relation_lookup_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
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

}  // namespace
}  // namespace urdal::test
