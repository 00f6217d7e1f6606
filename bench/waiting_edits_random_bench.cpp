// Runs the check of edits that wait for their dispatch while the world
// changes, of the tests, over a range of seeds: each seed's files of persons
// are opened, closed, unloaded, read again and reloaded under edits posted
// and not yet dispatched, and each edit must change what it named or
// nothing, the user told. Prints each fault found, then the seeds run, the
// edits made and skipped, and how many seeds failed; fails when any did.
#include "timeline/support/waiting_edits_check.h"

#include "bench/seed_range.h"

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "waiting_edits_random_bench FIRST_SEED COUNT", 2, 2);
    long made = 0;
    long skipped = 0;
    return runSeedRange(arguments,
                        {[&made, &skipped](uint64_t seed, const std::filesystem::path& folder) {
                             const urdal::test::WaitingEditsCheck check =
                                 urdal::test::checkWaitingEdits(seed, folder);
                             made += check.made;
                             skipped += check.skipped;
                             return check.faults;
                         },
                         [&made, &skipped] {
                             return std::to_string(made) + " edits made, " +
                                    std::to_string(skipped) + " skipped";
                         }});
}
