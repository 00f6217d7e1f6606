/*
 * Builds the random model state of a seed twice: once with texts typed, to be written to a native
 * file, and once with texts as an XML file saves them, as the expectation. The typed state's
 * workspace is saved, loaded and saved again, and each step is compared against the expectation.
 * The file is then read into a second database, compared by dump, and written again for a byte
 * comparison. Each step returns at its first fault, a text that names it, and returns empty when
 * none is found.
 */
#include "timeline/support/random_round_trip.h"

#include "timeline/support/native_round_trip.h"

#include "support/text_difference.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/model_dump.h"
#include "timeline/views/workspace.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace urdal::test {
namespace {

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string describe(const ZuvWorkspace& workspace) {
    std::ostringstream out;
    describeWorkspace(out, workspace);
    return out.str();
}

// The state and its workspace as a file of them reads back.
struct Expected {
    std::string state;
    std::string workspace;
};

// The expectation uses the saved text form because the state read back holds its texts as the file
// stores them. The same seed and size give the same state, so only the text form differs from the
// state that is written.
Expected expectedState(uint64_t seed, const RandomModelSize& size) {
    FixtureDatabase expected("random");
    makeRandomModel(expected.database(), seed, size, AwkwardTextForm::kSaved);
    return {fuzzDumpDatabase(expected.database()), describe(expected.database().getWorkspace())};
}

// The workspace saved, loaded and saved again.
std::string workspaceFaults(ZuvWorkspace& workspace, const std::string& expected,
                            const std::filesystem::path& folder) {
    // The workspace is first saved as first.xml. What loads back is saved as second.xml, and the
    // two files must match byte for byte.
    workspace.setPath((folder / "first.xml").string());
    if (!workspace.save()) return "the workspace is not saved";
    ZuvWorkspace loaded(workspace.getPath());
    if (!loaded.load(false)) return "the workspace does not load";
    const std::string views = firstDifference(describe(loaded), expected);
    if (!views.empty()) return "the workspace loaded differs from the one made at " + views;
    loaded.setPath((folder / "second.xml").string());
    if (!loaded.save()) return "the workspace loaded is not saved";
    const std::string bytes =
        firstDifference(contentOf(folder / "second.xml"), contentOf(folder / "first.xml"));
    return bytes.empty() ? "" : "the second save of the workspace differs at " + bytes;
}

// Read back and written again: what differs, empty when nothing.
std::string savedTwiceFaults(const std::string& expected, const std::filesystem::path& first,
                             const std::filesystem::path& second) {
    FixtureDatabase read("reading");
    read.database().setPath(first.string());
    if (!ZuvRepository::getInstance()->read(read.database(), nullptr)) {
        return "the file does not read:\n" + contentOf(first);
    }
    const std::string model = firstDifference(fuzzDumpDatabase(read.database()), expected);
    if (!model.empty()) return "the state read back differs from the state made at " + model;
    // A state freshly read must not count as modified.
    if (read.database().isModified()) return "the state read back counts as modified";
    if (!ZuvWriteDatabase(read.database(), false, second.string())) {
        return "the state read back is not written";
    }
    // The second write must reproduce the first file byte for byte.
    const std::string bytes = firstDifference(contentOf(second), contentOf(first));
    return bytes.empty() ? "" : "the second save differs from the first at " + bytes;
}

std::string roundTripFaults(uint64_t seed, const RandomModelSize& size,
                            const std::filesystem::path& folder,
                            const std::function<void(ZuvDatabaseInstance&)>& built) {
    // The expectation's fixture ends inside expectedState, before the next database named "random"
    // is made.
    const Expected expected = expectedState(seed, size);
    const std::filesystem::path first = folder / "first.udx";
    {
        FixtureDatabase made("random");
        makeRandomModel(made.database(), seed, size);
        if (built) built(made.database());
        if (!ZuvWriteDatabase(made.database(), false, first.string())) {
            return "the state is not written";
        }
        const std::string faults =
            workspaceFaults(made.database().getWorkspace(), expected.workspace, folder);
        if (!faults.empty()) return faults;
    }
    return savedTwiceFaults(expected.state, first, folder / "second.udx");
}

}  // namespace

std::string nativeRoundTripFaults(uint64_t seed, const RandomModelSize& size,
                                  const std::filesystem::path& folder,
                                  const std::function<void(ZuvDatabaseInstance&)>& built) {
    try {
        const std::string faults = roundTripFaults(seed, size, folder, built);
        // Prefixes the seed and ends with a newline, so the faults of many seeds can be joined.
        return faults.empty() ? "" : "seed " + std::to_string(seed) + ": " + faults + "\n";
    } catch (const std::logic_error& fault) {
        return fault.what();
    }
}

}  // namespace urdal::test
