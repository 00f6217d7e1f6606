/*
 * These tests check ZuvGedcomIds: add numbers each new id from 1 in the order the ids come and
 * returns the stored number for an id it already holds, and find returns 0 for an unknown id.
 */
#include "timeline/storage/gedcom_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GedcomIdsTest, IdsAreNumberedInTheOrderTheyCome) {
    ZuvGedcomIds ids;
    EXPECT_EQ(ids.find("@I1@"), 0);
    EXPECT_EQ(ids.add("@I1@"), 1);
    EXPECT_EQ(ids.add("@I10@"), 2);
    // The empty string is an ordinary id and takes the next number.
    EXPECT_EQ(ids.add(""), 3);
    // Ids that differ only in their length or their last characters.
    EXPECT_EQ(ids.add("@I12345678@"), 4);
    EXPECT_EQ(ids.add("@I123456789@"), 5);
    EXPECT_EQ(ids.add("@I123456789@ and a long tail"), 6);
    // An id that is one character shorter than a stored id is not found.
    EXPECT_EQ(ids.find("@I123456789@ and a long tai"), 0);
    EXPECT_EQ(ids.find("@I123456789@ and a long tail"), 6);
    EXPECT_EQ(ids.find("@I123456789"), 0);
    EXPECT_EQ(ids.find("@I12345678@"), 4);
    // Adding an id again returns its first number and leaves the size at 6.
    EXPECT_EQ(ids.add("@I1@"), 1);
    EXPECT_EQ(ids.find("@I10@"), 2);
    EXPECT_EQ(ids.find(""), 3);
    EXPECT_EQ(ids.find("@I1"), 0);
    EXPECT_EQ(ids.size(), 6);
}

TEST(GedcomIdsTest, ManyIdsKeepTheirNumbers) {
    // Far more than the first table holds, so that it grows several times.
    ZuvGedcomIds ids;
    const int count = 20000;
    // Odd numbers give short ids and even numbers give long ones, so the table holds ids of mixed
    // lengths.
    const auto id = [](int i) { return (i % 2 ? "@I" : "@INDIVIDUAL") + std::to_string(i) + "@"; };
    for (int i = 1; i <= count; ++i) ASSERT_EQ(ids.add(id(i)), i);
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ids.find(id(i)), i);
        // No "@F" id is ever added, so each lookup of one returns 0.
        ASSERT_EQ(ids.find("@F" + std::to_string(i) + "@"), 0);
    }
    EXPECT_EQ(ids.size(), count);
}

}  // namespace
