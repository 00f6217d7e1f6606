// Random databases built through the model from the input: its first eight
// bytes are the seed, the next five (when present) the numbers of events,
// persons, relations, places and views. Each one is saved in the native
// format and read back, which must give the database built with the texts
// as XML saves them, and saved again, which must give the same bytes; its
// workspace saved and loaded must keep every view, profile and filter.
#include "fuzz/fuzz_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_round_trip.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"
#include "timeline/support/random_database.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {

using urdal::test::AwkwardTextForm;
using urdal::test::RandomDatabaseSize;

// A database of its own for each step, closed at its end: what one step
// leaves behind cannot stand in for what the next one lost, and two open
// databases of one name would share their references.
class ScratchDatabase {
  public:
    ScratchDatabase() : dbid_(ZuvGetDatabaseGroup().addDatabase("random")) {}
    ~ScratchDatabase() { ZuvGetDatabaseGroup().removeDatabase(dbid_, false); }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    ZuvDatabaseInstance& get() { return ZuvGetDatabaseGroup().getDatabase(dbid_); }

  private:
    int dbid_;
};

struct Input {
    uint64_t seed = 0;
    RandomDatabaseSize size;
};

Input inputOf(const uint8_t* data, size_t size) {
    Input input;
    std::memcpy(&input.seed, data, sizeof input.seed);
    const auto knob = [&](size_t index, int count, int fallback) {
        return size > index ? data[index] % count : fallback;
    };
    input.size.events = knob(8, 64, input.size.events);
    input.size.persons = knob(9, 32, input.size.persons);
    input.size.relations = knob(10, 48, input.size.relations);
    input.size.locations = knob(11, 16, input.size.locations);
    input.size.views = knob(12, 5, input.size.views);
    return input;
}

std::string describe(const ZuvWorkspace& workspace) {
    std::ostringstream out;
    urdal::test::describeWorkspace(out, workspace);
    return out.str();
}

// The database built from the input with the texts as XML saves them.
std::string expectedDatabase(const Input& input, std::string& workspace) {
    ScratchDatabase expected;
    urdal::test::fillRandomDatabase(expected.get(), input.seed, input.size,
                                    AwkwardTextForm::kSaved);
    workspace = describe(expected.get().getWorkspace());
    return urdal::test::describeDatabase(expected.get());
}

void checkWorkspace(ZuvWorkspace& workspace, const std::string& expected) {
    static const std::string first = fuzzScratchPath("random_database_fuzzer", "first.xml");
    static const std::string second = fuzzScratchPath("random_database_fuzzer", "second.xml");
    workspace.setPath(first);
    if (!workspace.save()) fuzzCheckSame("The workspace", "saved", "not saved");
    ZuvWorkspace loaded(first);
    if (!loaded.load(false)) fuzzCheckSame("The workspace", "loaded", "not loaded");
    fuzzCheckSame("The workspaces", expected, describe(loaded));
    loaded.setPath(second);
    if (!loaded.save()) fuzzCheckSame("The loaded workspace", "saved", "not saved");
    fuzzCheckSame("The workspace files", fuzzReadFile(first), fuzzReadFile(second));
}

void checkRoundTrip(const Input& input) {
    static const std::string first = fuzzScratchPath("random_database_fuzzer", "first.udx");
    static const std::string second = fuzzScratchPath("random_database_fuzzer", "second.udx");
    std::string expectedWorkspace;
    const std::string expected = expectedDatabase(input, expectedWorkspace);
    {
        ScratchDatabase built;
        urdal::test::fillRandomDatabase(built.get(), input.seed, input.size);
        if (!ZuvWriteDatabase(built.get(), false, first)) {
            fuzzCheckSame("The database", "written", "not written");
        }
        checkWorkspace(built.get().getWorkspace(), expectedWorkspace);
    }
    ScratchDatabase read;
    read.get().setPath(first);
    if (!ZuvRepository::getInstance()->read(read.get(), nullptr)) {
        fuzzCheckSame("The written file", "a file that reads", fuzzReadFile(first));
    }
    fuzzCheckSame("The databases", expected, urdal::test::describeDatabase(read.get()));
    if (!ZuvWriteDatabase(read.get(), false, second)) {
        fuzzCheckSame("The database read back", "written", "not written");
    }
    fuzzCheckSame("The files", fuzzReadFile(first), fuzzReadFile(second));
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
