// Runs the check of edits that wait for their dispatch while the world
// changes, of the tests, over a range of seeds: each seed's files of persons
// are opened, closed, unloaded, read again and reloaded under edits posted
// and not yet dispatched, and each edit must change what it named or
// nothing, the user told. Prints each fault found, then the seeds run, the
// edits made and skipped, and how many seeds failed; fails when any did.
#include "timeline/support/waiting_edits_check.h"

#include "base/message_sink.h"
#include "fuzz/fuzz_support.h"
#include "timeline/model/property_manager.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: waiting_edits_random_bench FIRST_SEED COUNT\n");
        return 2;
    }
    // The warnings of skipped edits are compared by the check itself.
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const uint64_t first = std::strtoull(argv[1], nullptr, 10);
    const uint64_t count = std::strtoull(argv[2], nullptr, 10);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("waiting_edits_random." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    uint64_t failed = 0;
    long made = 0;
    long skipped = 0;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        const urdal::test::WaitingEditsCheck check = urdal::test::checkWaitingEdits(seed, folder);
        made += check.made;
        skipped += check.skipped;
        if (check.faults.empty()) continue;
        std::printf("%s\n", check.faults.c_str());
        ++failed;
    }
    std::filesystem::remove_all(folder);
    std::printf("seeds %llu to %llu: %ld edits made, %ld skipped, %llu failed\n",
                static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + count - 1), made, skipped,
                static_cast<unsigned long long>(failed));
    return failed == 0 ? 0 : 1;
}
