// Runs the open-view check of the tests over a range of seeds: event views
// of a random database follow batches of random edits, and after each batch
// the model is checked to hold together, every view is compared in full
// with one laid out afresh, and the items expanded between batches must
// still be expanded. Prints each drift found, then the seeds run and how
// many drifted; fails when any did.
#include "timeline/support/random_view_edits.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: follow_view_random_bench FIRST_SEED COUNT [BATCHES]\n");
        return 2;
    }
    const unsigned first = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const unsigned count = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    const int batches = argc > 3 ? std::atoi(argv[3]) : 40;
    unsigned drifted = 0;
    for (unsigned seed = first; seed < first + count; ++seed) {
        const std::string drift = urdal::test::checkViewsFollowEdits(seed, batches);
        if (drift.empty()) continue;
        std::printf("%s\n", drift.c_str());
        ++drifted;
    }
    std::printf("seeds %u to %u: %u drifted\n", first, first + count - 1, drifted);
    return drifted == 0 ? 0 : 1;
}
