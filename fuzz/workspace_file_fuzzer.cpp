// Workspace files, and the workspaces inside database files, come from others.
#include "fuzz/fuzz_support.h"
#include "timeline/model/application.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/navigation.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A memory-backed folder: the driver reads files, and the disk would be the bottleneck.
std::string pathOf(const char* name) { return fuzzScratchPath("workspace_file_fuzzer", name); }

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the workspace writes, read back and written again, gives the same bytes.
void checkRoundTrip(ZuvWorkspace& workspace) {
    static const std::string first = pathOf("first.xml");
    static const std::string second = pathOf("second.xml");
    workspace.setPath(first);
    // A text that XML 1.0 cannot hold is a reported failure of the save.
    if (!workspace.save()) return;
    ZuvWorkspace copy(first);
    if (!copy.load(false)) std::abort();
    copy.setPath(second);
    if (!copy.save() || readFile(first) != readFile(second)) std::abort();
}

// Event views leave their caches behind, merged definitions and navigation
// templates stay in the application.
void forgetProcessState() {
    ZuvOVCacheRepository::releaseInstance();
    ZuvPropertyManager::releaseInstance();
    if (ZuvNavigation* navigation = ZuvApplication::getInstance(0)->getNavigation(0)) {
        navigation->getUrls().clear();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    static const std::string input = pathOf("xml");
    writeFile(input, data, size);
    ZuvWorkspace workspace(input);
    // The first byte's parity decides whether definitions are merged too.
    const bool read = workspace.load(size > 0 && (data[0] & 1) != 0);
    // Patterns of enumerations are read through the definitions: the copy
    // must meet the same ones as the first read.
    ZuvPropertyManager::releaseInstance();
    if (read) checkRoundTrip(workspace);
    forgetProcessState();
    return 0;
}
