// States of the tests' random model generator, made from the input: its
// first eight bytes are the seed, the next five (when present) the numbers
// of events, persons, relations, places and views of a start with random
// content, the next the number of batches of edits. Each state is saved in
// the native format and read back, which must give every object and every
// reference of the state made with the texts as XML saves them, and saved
// again, which must give the same bytes; its workspace saved and loaded
// must keep every view, profile and filter.
#include "fuzz/fuzz_support.h"
#include "fuzz/model_dump.h"
#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_round_trip.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"
#include "timeline/support/random_model.h"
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
using urdal::test::RandomModelSize;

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

std::string describe(const ZuvWorkspace& workspace) {
    std::ostringstream out;
    urdal::test::describeWorkspace(out, workspace);
    return out.str();
}

// The state made from the input with the texts as XML saves them.
std::string expectedDatabase(const Input& input, std::string& workspace) {
    ScratchDatabase expected;
    urdal::test::makeRandomModel(expected.get(), input.seed, input.size, AwkwardTextForm::kSaved);
    workspace = describe(expected.get().getWorkspace());
    return fuzzDumpDatabase(expected.get());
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
        urdal::test::makeRandomModel(built.get(), input.seed, input.size);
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
    fuzzCheckSame("The databases", expected, fuzzDumpDatabase(read.get()));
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
