// States of the tests' random model generator, made from the input: its
// first eight bytes are the seed, the next five (when present) the numbers
// of events, persons, relations, places and views of a start with random
// content, the next the number of batches of edits. Each state is saved in
// the native format and read back, which must give every object and every
// reference of the state made with the texts as XML saves them, and saved
// again, which must give the same bytes; its workspace saved and loaded
// must keep every view, profile and filter.
#include "fuzz/fuzz_support.h"
#include "timeline/model/property_manager.h"
#include "timeline/support/random_round_trip.h"
#include "timeline/views/overview_cache_repository.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

using urdal::test::RandomDatabaseSize;
using urdal::test::RandomModelSize;

struct Input {
    uint64_t seed = 0;
    RandomModelSize size;
};

Input inputOf(const uint8_t* data, size_t size) {
    Input input;
    std::memcpy(&input.seed, data, sizeof input.seed);
    const auto knob = [&](size_t index, int count, int fallback) {
        return size > index ? data[index] % count : fallback;
    };
    RandomDatabaseSize& content = input.size.content;
    content.events = knob(8, 64, content.events);
    content.persons = knob(9, 32, content.persons);
    content.relations = knob(10, 48, content.relations);
    content.locations = knob(11, 16, content.locations);
    content.views = knob(12, 5, content.views);
    input.size.batches = knob(13, 40, input.size.batches);
    return input;
}

void checkRoundTrip(const Input& input) {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = fuzzScratchPath("random_database_fuzzer", "d");
        std::filesystem::create_directories(made);
        return made;
    }();
    fuzzCheckSame("The round trip's faults", "",
                  urdal::test::nativeRoundTripFaults(input.seed, input.size, folder));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    if (size < sizeof(uint64_t)) return 0;
    checkRoundTrip(inputOf(data, size));
    // Event views leave their caches behind, the builder its definitions.
    ZuvOVCacheRepository::releaseInstance();
    ZuvPropertyManager::releaseInstance();
    return 0;
}
