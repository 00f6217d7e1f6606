// Runs the native round trip of the tests over a range of seeds: each seed's
// random model state is saved, read back and saved again, and must come back
// with every object and reference, and give the same bytes twice. Prints
// each fault found, then the seeds run and how many failed; fails when any
// did.
#include "timeline/support/random_round_trip.h"

#include "base/message_sink.h"
#include "fuzz/fuzz_support.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/overview_cache_repository.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: native_random_round_trip_bench FIRST_SEED COUNT [BATCHES]\n");
        return 2;
    }
    // Warnings of skipped edits and characters saved as U+FFFD are expected.
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const uint64_t first = std::strtoull(argv[1], nullptr, 10);
    const uint64_t count = std::strtoull(argv[2], nullptr, 10);
    urdal::test::RandomModelSize size;
    if (argc > 3) size.batches = std::atoi(argv[3]);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("native_random_round_trip." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    uint64_t failed = 0;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        const std::string faults = urdal::test::nativeRoundTripFaults(seed, size, folder);
        ZuvOVCacheRepository::releaseInstance();
        ZuvPropertyManager::releaseInstance();
        if (faults.empty()) continue;
        std::printf("%s\n", faults.c_str());
        ++failed;
    }
    std::filesystem::remove_all(folder);
    std::printf("seeds %llu to %llu: %llu failed\n", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + count - 1),
                static_cast<unsigned long long>(failed));
    return failed == 0 ? 0 : 1;
}
