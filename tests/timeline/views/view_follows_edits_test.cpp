#include "timeline/support/random_view_edits.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace urdal::test {
namespace {

// Open views against views laid out afresh after batches of random edits,
// made as a front end makes them. More seeds run in
// bench/follow_view_random.sh.
TEST(ViewFollowsEditsTest, OpenViewsEqualFreshViewsAfterRandomEdits) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::printf("seed %u\n", seed);
        EXPECT_EQ(checkViewsFollowEdits(seed, 40), "");
    }
}

}  // namespace
}  // namespace urdal::test
