// Runs the relation lookup check of the tests over a range of seeds: in
// each seed's random model state, as made and as a native file of it reads
// back, the holder of every relation, and the tie that deleting each undoes
// first, must be those that a walk of every holder finds. Prints each fault
// found, then the seeds run and how many failed; fails when any did.
#include "timeline/support/relation_lookup_check.h"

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
        std::fprintf(stderr, "usage: relation_lookup_random_bench FIRST_SEED COUNT\n");
        return 2;
    }
    // Warnings of skipped edits and characters saved as U+FFFD are expected.
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const uint64_t first = std::strtoull(argv[1], nullptr, 10);
    const uint64_t count = std::strtoull(argv[2], nullptr, 10);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("relation_lookup_random." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    uint64_t failed = 0;
    long relations = 0;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        const urdal::test::RelationLookupCheck check =
            urdal::test::checkRelationLookups(seed, folder);
        ZuvPropertyManager::releaseInstance();
        relations += check.relations;
        if (check.faults.empty()) continue;
        std::printf("%s\n", check.faults.c_str());
        ++failed;
    }
    std::filesystem::remove_all(folder);
    std::printf("seeds %llu to %llu: %ld relations, %llu failed\n",
                static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + count - 1), relations,
                static_cast<unsigned long long>(failed));
    return failed == 0 ? 0 : 1;
}
