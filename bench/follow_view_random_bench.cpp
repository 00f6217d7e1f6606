// Runs the open-view check of the tests over a range of seeds: event views
// of a random database follow batches of random edits, and after each batch
// the model is checked to hold together, every view is compared in full
// with one laid out afresh, and the items expanded between batches must
// still be expanded. Prints each drift found, then the seeds run and how
// many failed; fails when any did.
#include "timeline/support/random_view_edits.h"

#include "bench/seed_range.h"

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv,
                                   "follow_view_random_bench FIRST_SEED COUNT [BATCHES]", 2, 3);
    const int batches = arguments.wholeNumber(3, "BATCHES", 40);
    return runSeedRange(arguments, {[batches](uint64_t seed, const std::filesystem::path&) {
                                        return urdal::test::checkViewsFollowEdits(seed, batches);
                                    },
                                    {}});
}
