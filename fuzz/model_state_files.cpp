// Writes the native files of the tests' random model states, one a seed, into
// a folder: the native reader's fuzz target starts from them, so that what
// it mutates holds every tie, hook and deletion that the model allows.
//   model_state_files FIRST_SEED COUNT FOLDER
#include "fuzz/fuzz_support.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_writer.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/random_model.h"
#include "timeline/views/overview_cache_repository.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

bool writeState(uint64_t seed, const std::filesystem::path& folder) {
    bool written = false;
    try {
        const urdal::test::FixtureDatabase state("random");
        urdal::test::makeRandomModel(state.database(), seed);
        const std::string path = (folder / ("seed-" + std::to_string(seed) + ".udx")).string();
        written = ZuvWriteDatabase(state.database(), false, path);
    } catch (const std::logic_error& fault) {
        std::fprintf(stderr, "%s\n", fault.what());
    }
    ZuvOVCacheRepository::releaseInstance();
    ZuvPropertyManager::releaseInstance();
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: model_state_files FIRST_SEED COUNT FOLDER\n");
        return 2;
    }
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const uint64_t first = std::strtoull(argv[1], nullptr, 10);
    const uint64_t count = std::strtoull(argv[2], nullptr, 10);
    std::filesystem::create_directories(argv[3]);
    uint64_t failed = 0;
    for (uint64_t seed = first; seed < first + count; ++seed) failed += !writeState(seed, argv[3]);
    std::printf("seeds %llu to %llu: %llu not written\n", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + count - 1),
                static_cast<unsigned long long>(failed));
    return failed == 0 ? 0 : 1;
}
