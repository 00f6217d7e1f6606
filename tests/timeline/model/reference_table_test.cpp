/*
 * Tests the reference run, a growable list of references, and the reference table that files runs
 * under local identifiers. Runs are checked for order, erasure and copies. The table is checked
 * against a std::map, in batch lookups, for lists that keep their address as the table grows, and
 * through take, copy and clear.
 */
#include "timeline/model/reference_table.h"

#include "timeline/model/identifiers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Keys of any size: the table makes no rule of its own on them.
using Table = ZuvReferenceTable<ZuvLocalIdent, ZuvLocalIdentHash>;

// Every test reference points into database "db" with the given id, so only the id tells
// references apart in the checks.
ZuvReference referenceTo(int id) { return ZuvReference("db", ZUV_REF_EVENT, id, ZUV_LINK); }

std::vector<int> idsOf(ZuvReferenceSpan references) {
    std::vector<int> ids;
    for (const ZuvReference& reference : references) ids.push_back(reference.getId());
    return ids;
}

TEST(ReferenceRunTest, GrowsFromItsInlineReferenceAndKeepsTheOrder) {
    ZuvReferenceRun run;
    EXPECT_TRUE(run.empty());
    std::vector<int> expected;
    for (int id = 1; id <= 40; ++id) {
        run.push_back(referenceTo(id));
        expected.push_back(id);
        ASSERT_EQ(idsOf(run.items()), expected);
    }
    // After erasing index 0 (id 1), ids 2 to 40 remain; eraseIf removes the 20 even ones and
    // returns that count, leaving 3, 5, …, 39.
    run.erase(0);
    EXPECT_EQ(run.eraseIf([](const ZuvReference& r) { return r.getId() % 2 == 0; }), 20u);
    std::vector<int> odd;
    for (int id = 3; id <= 40; id += 2) odd.push_back(id);
    EXPECT_EQ(idsOf(run.items()), odd);
    // A list emptied in place takes references again.
    run.eraseIf([](const ZuvReference&) { return true; });
    run.push_back(referenceTo(7));
    EXPECT_EQ(idsOf(run.items()), std::vector<int>{7});
}

TEST(ReferenceRunTest, CopiesAreIndependentAtEverySize) {
    for (const int size : {0, 1, 2, 9}) {
        SCOPED_TRACE(size);
        ZuvReferenceRun original;
        for (int id = 1; id <= size; ++id) original.push_back(referenceTo(id));
        // The copy grows past the original and is then moved from, so the original's unchanged
        // size shows it shares no storage with either.
        ZuvReferenceRun copy = original;
        copy.push_back(referenceTo(100));
        ZuvReferenceRun moved = std::move(copy);
        EXPECT_EQ(original.size(), static_cast<size_t>(size));
        EXPECT_EQ(moved.size(), static_cast<size_t>(size + 1));
        EXPECT_EQ(moved.items().back().getId(), 100);
        original = moved;
        EXPECT_EQ(idsOf(original.items()), idsOf(moved.items()));
    }
}

// Random filing and erasing against an ordered map: keys that share a lid
// across kinds, enough of them to grow the slots and the blocks many times,
// and erasures that shift probe chains and move the last list into gaps.
TEST(ReferenceTableTest, AgreesWithAMapThroughFilingAndErasing) {
    Table table;
    std::map<ZuvLocalIdent, std::vector<int>> expected;
    std::mt19937 random(7);
    for (int step = 0; step < 60000; ++step) {
        // Lids 1 to 3000 across four kinds from ZUV_EVENT up give at most 12000 distinct keys,
        // many sharing a lid.
        const ZuvLocalIdent key(static_cast<int>(random() % 3000) + 1,
                                static_cast<int>(random() % 4) + ZUV_EVENT);
        // About one step in three erases; the table must report a removal exactly when the map
        // held the key.
        if (random() % 3 == 0) {
            EXPECT_EQ(table.erase(key), expected.erase(key) == 1);
        } else {
            table[key].push_back(referenceTo(step));
            expected[key].push_back(step);
        }
    }
    ASSERT_EQ(table.size(), expected.size());
    for (const auto& [key, ids] : expected) ASSERT_EQ(idsOf(table.lookup(key)), ids);
    size_t visited = 0;
    for (const auto& [key, list] : table) {
        ASSERT_TRUE(expected.contains(key));
        ++visited;
    }
    EXPECT_EQ(visited, expected.size());
    EXPECT_EQ(table.find(ZuvLocalIdent(99999, ZUV_EVENT)), nullptr);
    EXPECT_TRUE(table.lookup(ZuvLocalIdent(99999, ZUV_EVENT)).empty());

    // Many keys at once, absent ones among them, answer as one at a time.
    std::vector<ZuvLocalIdent> keys;
    for (int lid = 1; lid <= 3001; lid += 7) keys.push_back(ZuvLocalIdent(lid, ZUV_EVENT + 1));
    std::vector<ZuvReferenceSpan> lists(keys.size());
    table.lookup(keys, lists);
    for (size_t at = 0; at < keys.size(); ++at) {
        ASSERT_EQ(idsOf(lists[at]), idsOf(table.lookup(keys[at])));
    }
    Table empty;
    // Every slot starts out holding the first key's list, so the empty table is seen to overwrite
    // each slot rather than leave it.
    lists.assign(keys.size(), table.lookup(keys[0]));
    empty.lookup(keys, lists);
    for (const ZuvReferenceSpan& list : lists) EXPECT_TRUE(list.empty());
    // A list too few or too many is the caller's error, not a write past the end.
    for (const std::size_t count : {keys.size() - 1, keys.size() + 1}) {
        lists.assign(count, ZuvReferenceSpan());
        EXPECT_THROW(table.lookup(keys, lists), std::invalid_argument);
    }
}

TEST(ReferenceTableTest, AListStaysInPlaceWhileOthersAreFiled) {
    Table table;
    table[ZuvLocalIdent(1, ZUV_EVENT)].push_back(referenceTo(1));
    const ZuvReferenceSpan kept = table.lookup(ZuvLocalIdent(1, ZUV_EVENT));
    for (int lid = 2; lid < 5000; ++lid)
        table[ZuvLocalIdent(lid, ZUV_EVENT)].push_back(referenceTo(lid));
    // A span taken before 4998 more keys are filed still points at the same data, so growth does
    // not move a filed list.
    EXPECT_EQ(kept.data(), table.lookup(ZuvLocalIdent(1, ZUV_EVENT)).data());
    EXPECT_EQ(kept.at(0).getId(), 1);
    // The span's at() is bounds-checked: a one-item list throws for index 1.
    EXPECT_THROW(kept.at(1), std::out_of_range);
}

TEST(ReferenceTableTest, TakeCopyAndClear) {
    Table table;
    for (int lid = 1; lid <= 300; ++lid) {
        // Lid mod 3 gives each person 0, 1 or 2 references, so lid 5 gets ids 0 and 1, and lids
        // divisible by 3 are never filed.
        for (int id = 0; id < lid % 3; ++id)
            table[ZuvLocalIdent(lid, ZUV_PERSON)].push_back(referenceTo(id));
    }
    Table copy = table;
    const ZuvReferenceRun taken = table.take(ZuvLocalIdent(5, ZUV_PERSON));
    EXPECT_EQ(idsOf(taken.items()), (std::vector<int>{0, 1}));
    EXPECT_EQ(table.find(ZuvLocalIdent(5, ZUV_PERSON)), nullptr);
    // Taking a key removes it, so a second take returns an empty run.
    EXPECT_TRUE(table.take(ZuvLocalIdent(5, ZUV_PERSON)).empty());
    EXPECT_EQ(copy.lookup(ZuvLocalIdent(5, ZUV_PERSON)).size(), 2u);
    EXPECT_EQ(copy.size(), table.size() + 1);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(table.lookup(ZuvLocalIdent(4, ZUV_PERSON)).empty());
    table[ZuvLocalIdent(4, ZUV_PERSON)].push_back(referenceTo(4));
    EXPECT_EQ(table.size(), 1u);
    // Lid 4 (4 mod 3 = 1) holds one reference in the copy, which the original's clear and refiling
    // leave untouched.
    EXPECT_EQ(copy.lookup(ZuvLocalIdent(4, ZUV_PERSON)).size(), 1u);
}

}  // namespace
