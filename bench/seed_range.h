#pragma once

#include "base/message_sink.h"
#include "fuzz/fuzz_support.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// The frame of the programs that run a seeded check of the tests over the
// seeds FIRST_SEED to FIRST_SEED + COUNT - 1 of their command line, in a
// scratch folder of the program's own, removed at the end: prints each
// seed's faults, then the seeds run, what `tally` says of them and how many
// failed. Answers the exit status: 1 when a seed failed, 2 for the usage.
//   name FIRST_SEED COUNT more
struct SeedRangeCheck {
    std::string name;
    std::string more;
    // The faults of the seed, empty when none.
    std::function<std::string(uint64_t seed, const std::filesystem::path& folder)> check;
    // What the seeds run made, such as "12 relations"; empty for nothing.
    std::function<std::string()> tally;
};

inline int runSeedRange(int argc, char** argv, const SeedRangeCheck& run) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIRST_SEED COUNT%s\n", run.name.c_str(), run.more.c_str());
        return 2;
    }
    // Warnings of skipped edits and characters saved as U+FFFD are expected:
    // the checks compare what they expect themselves.
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const uint64_t first = std::strtoull(argv[1], nullptr, 10);
    const uint64_t count = std::strtoull(argv[2], nullptr, 10);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (run.name.substr(0, run.name.rfind("_bench")) + "." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    uint64_t failed = 0;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        const std::string faults = run.check(seed, folder);
        if (faults.empty()) continue;
        std::printf("%s\n", faults.c_str());
        ++failed;
    }
    std::filesystem::remove_all(folder);
    const std::string tally = run.tally ? run.tally() + ", " : "";
    std::printf("seeds %llu to %llu: %s%llu failed\n", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + count - 1), tally.c_str(),
                static_cast<unsigned long long>(failed));
    return failed == 0 ? 0 : 1;
}
