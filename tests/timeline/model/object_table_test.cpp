/*
 * Checks ZuvObjectTable against a std::map of the same entries, used as an oracle. Scripted and
 * random sequences of puts and erases are applied to both. After each step the test compares size,
 * iteration in both directions, get, find, count, lower_bound and ZuvNextLocalId. For lids that
 * are absent, it checks that find gives end, get gives null and at throws.
 */
#include "timeline/model/object_table.h"

#include "timeline/model/identifiers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The table stores pointers it never follows: distinct fake addresses do.
ZuvObject* fake(int n) {
    // Multiplying by 16 and adding 16 gives distinct, nonzero addresses (fake(1) is 32), so a null
    // result can only mean "absent".
    return reinterpret_cast<ZuvObject*>(static_cast<std::uintptr_t>(n) * 16 + 16);
}

using Oracle = std::map<int, ZuvObject*>;
using Entries = std::vector<std::pair<int, ZuvObject*>>;

// Forward and backward iteration, lookups and the next free id all agree with
// an ordered map holding the same entries.
void expectSame(const ZuvObjectTable& table, const Oracle& oracle) {
    // Stopping on a size mismatch keeps the rest of the comparison from running on tables of
    // different sizes.
    ASSERT_EQ(table.size(), oracle.size());
    EXPECT_EQ(table.empty(), oracle.empty());
    Entries forward;
    for (const auto& [lid, object] : table) forward.emplace_back(lid, object);
    EXPECT_EQ(forward, Entries(oracle.begin(), oracle.end()));
    Entries backward;
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        backward.emplace_back(it->first, it->second);
    EXPECT_EQ(backward, Entries(oracle.rbegin(), oracle.rend()));
    // ZuvNextLocalId is called on both the table and the map, and the two results must agree.
    EXPECT_EQ(ZuvNextLocalId(table), ZuvNextLocalId(oracle));
    for (const auto& [lid, object] : oracle) {
        EXPECT_EQ(table.get(lid), object);
        EXPECT_EQ(table.find(lid)->second, object);
        EXPECT_EQ(table.count(lid), 1u);
    }
}

void expectSameLookups(const ZuvObjectTable& table, const Oracle& oracle, int lid) {
    SCOPED_TRACE(lid);
    auto bound = oracle.lower_bound(lid);
    auto tableBound = table.lower_bound(lid);
    if (bound == oracle.end()) {
        EXPECT_TRUE(tableBound == table.end());
    } else {
        // This stops before tableBound is dereferenced if it is end.
        ASSERT_FALSE(tableBound == table.end());
        EXPECT_EQ(tableBound->first, bound->first);
    }
    if (oracle.count(lid) == 0) {
        EXPECT_TRUE(table.find(lid) == table.end());
        EXPECT_EQ(table.get(lid), nullptr);
        EXPECT_THROW(table.at(lid), std::out_of_range);
    }
}

struct Step {
    int lid;
    bool erase;
};

// Ids as databases and files give them: in sequence, with holes, from the
// top down, negative, and at the ends of the int range.
const std::vector<std::vector<Step>> kScripts = {
    {{1, false}, {2, false}, {3, false}, {2, true}, {4, false}, {4, true}, {3, true}},
    {{5, false}, {3, false}, {1, false}, {-7, false}, {0, false}, {-1, false}, {3, true}},
    {{INT_MAX, false}, {1, false}, {INT_MIN, false}, {2000000000, false}, {2, false}},
    {{1, false}, {INT_MAX, false}, {INT_MAX, true}, {-5, false}, {1, true}, {-5, true}},
    {{3000, false}, {2999, false}, {1, false}, {2500, false}, {3000, true}, {2, false}},
};

TEST(ObjectTableTest, AgreesWithAnOrderedMap) {
    for (std::size_t s = 0; s < kScripts.size(); ++s) {
        SCOPED_TRACE(s);
        ZuvObjectTable table;
        Oracle oracle;
        int n = 0;
        for (const Step& step : kScripts[s]) {
            SCOPED_TRACE(step.lid);
            if (step.erase) {
                auto found = oracle.find(step.lid);
                // erase returns the pointer it removed, or nullptr for an absent lid; in script 0,
                // erasing 2 returns fake(2).
                EXPECT_EQ(table.erase(step.lid), found == oracle.end() ? nullptr : found->second);
                oracle.erase(step.lid);
            } else {
                ZuvObject* object = fake(++n);
                auto found = oracle.find(step.lid);
                // put returns the pointer it replaced, or nullptr when the lid was new.
                EXPECT_EQ(table.put(step.lid, object),
                          found == oracle.end() ? nullptr : found->second);
                oracle[step.lid] = object;
            }
            expectSame(table, oracle);
            // These probes cover the scripted lids, their neighbours and both int limits.
            for (int lid : {INT_MIN, -8, -1, 0, 1, 2, 3, 6, 2998, 3001, INT_MAX}) {
                expectSameLookups(table, oracle, lid);
            }
        }
    }
}

TEST(ObjectTableTest, RandomPutsAndErasesAgreeWithAnOrderedMap) {
    // The fixed seed makes every run use the same sequence.
    std::mt19937 random(11);
    // Mostly the next ids, some reused, some far away or negative.
    std::uniform_int_distribution<int> choice(0, 99);
    ZuvObjectTable table;
    Oracle oracle;
    int next = 1;
    for (int n = 1; n <= 20000; ++n) {
        const int pick = choice(random);
        // Picks 0–14 erase a lid in [-50, next], picks 15–29 put such a lid, pick 30 puts a lid in
        // [next, INT_MAX], and picks 31–99 put next.
        int lid = pick < 30 ? std::uniform_int_distribution<int>(-50, next)(random) : next;
        if (pick == 30) lid = std::uniform_int_distribution<int>(next, INT_MAX)(random);
        if (pick < 15) {
            // Both sides must agree on whether anything was removed.
            EXPECT_EQ(table.erase(lid) != nullptr, oracle.erase(lid) == 1);
            continue;
        }
        // next moves on only when it is actually used, so sequential ids stay dense.
        if (lid == next) ++next;
        table.put(lid, fake(n));
        oracle[lid] = fake(n);
    }
    expectSame(table, oracle);
    // This probes every seventh lid, from below the smallest put lid to past next.
    for (int lid = -60; lid < next + 10; lid += 7) expectSameLookups(table, oracle, lid);
    table.clear();
    // After clear, the table must match an empty map.
    expectSame(table, {});
}

}  // namespace
