// Runs the check of the tests that no two databases come to hold one file
// over a range of seeds: opens, saves and working-folder changes, each file
// named in any of the ways a user or a program names it, against a model of
// which file each database holds. Prints each fault found, then the seeds
// run, the steps refused and written, the media compared after a save-as
// to another folder, and how many seeds failed; fails when any did.
#include "timeline/support/one_file_check.h"

#include "bench/seed_range.h"

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "one_file_random_bench FIRST_SEED COUNT", 2, 2);
    long refused = 0;
    long written = 0;
    long movedMedia = 0;
    return runSeedRange(arguments, {[&](uint64_t seed, const std::filesystem::path& folder) {
                                        const urdal::test::OneFileCheck check =
                                            urdal::test::checkOneFileOneDatabase(seed, folder);
                                        refused += check.refused;
                                        written += check.written;
                                        movedMedia += check.movedMedia;
                                        return check.faults;
                                    },
                                    [&] {
                                        return std::to_string(refused) + " steps refused, " +
                                               std::to_string(written) + " written, " +
                                               std::to_string(movedMedia) +
                                               " media compared after a move";
                                    }});
}
