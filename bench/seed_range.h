#pragma once

#include "base/message_sink.h"
#include "bench/arguments.h"
#include "fuzz/fuzz_support.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

// The frame of the programs that run a seeded check of the tests over the
// seeds FIRST_SEED to FIRST_SEED + COUNT - 1, the first two arguments of
// their usage, in a scratch folder of the program's own, removed at the end:
// prints each seed's faults, then the seeds run, what `tally` says of them
// and how many failed. Answers the exit status: 1 when a seed failed; no
// seed at all is refused with the usage, as a check of nothing passes
// whatever the code does.
struct SeedRangeCheck {
    // The faults of the seed, empty when none.
    std::function<std::string(uint64_t seed, const std::filesystem::path& folder)> check;
    // What the seeds run made, such as "12 relations"; empty for nothing.
    std::function<std::string()> tally;
};

inline int runSeedRange(const BenchArguments& arguments, const SeedRangeCheck& run) {
    constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
    const uint64_t first = arguments.wholeNumber<uint64_t>(1, "FIRST_SEED", 0, 0);
    // As many as there are seeds from the first on.
    const uint64_t count = arguments.wholeNumber<uint64_t>(
        2, "COUNT", 0, 1, first == 0 ? kLargest : kLargest - first + 1);
    // Warnings of skipped edits and characters saved as U+FFFD are expected:
    // the checks compare what they expect themselves.
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const std::string program = arguments.program();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (program.substr(0, program.rfind("_bench")) + "." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    uint64_t failed = 0;
    for (uint64_t done = 0; done < count; ++done) {
        const std::string faults = run.check(first + done, folder);
        if (faults.empty()) continue;
        std::printf("%s\n", faults.c_str());
        ++failed;
    }
    std::filesystem::remove_all(folder);
    const std::string tally = run.tally ? run.tally() + ", " : "";
    std::printf("seeds %llu to %llu: %s%llu failed\n", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + (count - 1)), tally.c_str(),
                static_cast<unsigned long long>(failed));
    return failed == 0 ? 0 : 1;
}
