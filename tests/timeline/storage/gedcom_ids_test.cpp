#include "timeline/storage/gedcom_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GedcomIdsTest, IdsAreNumberedInTheOrderTheyCome) {
    ZuvGedcomIds ids;
    EXPECT_EQ(ids.find("@I1@"), 0);
    EXPECT_EQ(ids.add("@I1@"), 1);
    EXPECT_EQ(ids.add("@I10@"), 2);
    EXPECT_EQ(ids.add(""), 3);
    EXPECT_EQ(ids.add("@I1@"), 1);
    EXPECT_EQ(ids.find("@I10@"), 2);
    EXPECT_EQ(ids.find(""), 3);
    EXPECT_EQ(ids.find("@I1"), 0);
    EXPECT_EQ(ids.size(), 3);
}

TEST(GedcomIdsTest, ManyIdsKeepTheirNumbers) {
    // Far more than the first table holds, so that it grows several times.
    ZuvGedcomIds ids;
    const int count = 20000;
    for (int i = 1; i <= count; ++i) ASSERT_EQ(ids.add("@I" + std::to_string(i) + "@"), i);
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ids.find("@I" + std::to_string(i) + "@"), i);
        ASSERT_EQ(ids.find("@F" + std::to_string(i) + "@"), 0);
    }
    EXPECT_EQ(ids.size(), count);
}

}  // namespace
