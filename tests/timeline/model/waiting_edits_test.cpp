#include "timeline/support/waiting_edits_check.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>

namespace urdal::test {
namespace {

// A few seeds here; bench/waiting_edits_random.sh runs many more.
constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Edits posted, then databases opened under the dbids they name, closed,
// unloaded, read again and reloaded, then dispatched: each edit changes
// what it named, in the contents it named, or nothing, and the user is told
// by the unique name the database had when the edit was posted.
TEST(WaitingEditsTest, EachEditChangesWhatItNamedOrNothingAndTheUserIsTold) {
    TempDir folder;
    int made = 0;
    int skipped = 0;
    for (const uint64_t seed : kSeeds) {
        std::cout << "waiting edits seed " << seed << '\n';
        const WaitingEditsCheck check = checkWaitingEdits(seed, folder.path());
        EXPECT_EQ(check.faults, "");
        made += check.made;
        skipped += check.skipped;
    }
    EXPECT_GT(made, 0);
    EXPECT_GT(skipped, 0);
}

}  // namespace
}  // namespace urdal::test
