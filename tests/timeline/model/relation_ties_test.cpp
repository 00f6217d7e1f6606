#include "timeline/model/relation_ties.h"

#include "support/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

namespace urdal::test {
namespace {

ZuvLocalIdent person(int lid) { return ZuvLocalIdent(lid, ZUV_PERSON); }

// The oracle: every tie as a pair, ties of one holder and relation counted.
using Ties = std::multiset<std::pair<int, ZuvLocalIdent>>;

std::vector<ZuvLocalIdent> holdersIn(const Ties& ties, int relid) {
    std::set<ZuvLocalIdent> holders;
    const ZuvLocalIdent least(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    for (auto tie = ties.lower_bound({relid, least}); tie != ties.end() && tie->first == relid;
         ++tie) {
        holders.insert(tie->second);
    }
    return {holders.begin(), holders.end()};
}

TEST(RelationTiesTest, AHolderPerRelationAndSeveralForOneSharedInIdentifierOrder) {
    ZuvRelationTies ties;
    EXPECT_FALSE(ties.has(1));
    EXPECT_TRUE(ties.holdersOf(1).empty());
    EXPECT_FALSE(ties.remove(1, person(4)));
    ties.add(1, person(6));
    ties.add(2, person(4));
    ties.add(1, person(4));
    ties.add(1, person(6));
    EXPECT_EQ(ties.holdersOf(1), (std::vector{person(4), person(6)}));
    EXPECT_EQ(ties.holdersOf(2), std::vector{person(4)});
    EXPECT_EQ(ties.size(), 2u);
    // Person 6 holds two ties of relation 1: it stays a holder until both go.
    EXPECT_TRUE(ties.remove(1, person(6)));
    EXPECT_FALSE(ties.remove(1, person(5)));
    EXPECT_EQ(ties.holdersOf(1), (std::vector{person(4), person(6)}));
    EXPECT_TRUE(ties.remove(1, person(4)));
    EXPECT_EQ(ties.holdersOf(1), std::vector{person(6)});
    EXPECT_TRUE(ties.remove(1, person(6)));
    EXPECT_FALSE(ties.has(1));
    EXPECT_TRUE(ties.has(2));
    EXPECT_EQ(ties.size(), 1u);
}

// Seeded runs of ties made and undone against the oracle, over relation ids
// dense and scattered (files may name any), holders of small ids and of ids
// past what a slot packs, through the table's growth and the lists of
// relations that several holders share.
TEST(RelationTiesTest, FollowsTiesMadeAndUndoneAsAPlainContainerDoes) {
    constexpr int kLids[] = {1, 2, 3, 4, 5, 6, (1 << 26) - 1, 1 << 26, -7, 2147483647};
    for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
        std::printf("relation ties seed %llu\n", static_cast<unsigned long long>(seed));
        Draw draw(seed);
        ZuvRelationTies ties;
        Ties oracle;
        std::vector<int> relids;
        for (int i = 0; i < 300; ++i) {
            relids.push_back(draw.chance(80) ? i + 1 : draw.between(-1000000, 1000000) | 1);
        }
        for (int step = 0; step < 20000; ++step) {
            const int relid = draw.pick(relids);
            const ZuvLocalIdent holder(draw.pick(kLids), draw.chance(50) ? ZUV_PERSON : ZUV_EVENT);
            if (draw.chance(55)) {
                ties.add(relid, holder);
                oracle.emplace(relid, holder);
            } else {
                const auto found = oracle.find({relid, holder});
                ASSERT_EQ(ties.remove(relid, holder), found != oracle.end()) << "step " << step;
                if (found != oracle.end()) oracle.erase(found);
            }
            if (step % 500 != 0) continue;
            std::set<int> tied;
            for (const int id : relids) {
                ASSERT_EQ(ties.holdersOf(id), holdersIn(oracle, id)) << "relation " << id;
                ASSERT_EQ(ties.has(id), !holdersIn(oracle, id).empty());
                if (ties.has(id)) tied.insert(id);
            }
            ASSERT_EQ(ties.size(), tied.size());
        }
        ASSERT_GT(oracle.size(), 100u);
        const ZuvRelationTies copy = ties;
        ties.clear();
        EXPECT_EQ(ties.size(), 0u);
        for (const int id : relids) EXPECT_EQ(copy.holdersOf(id), holdersIn(oracle, id));
    }
}

}  // namespace
}  // namespace urdal::test
