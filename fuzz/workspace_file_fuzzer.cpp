// Workspace files, and the workspaces inside database files, come from others.
#include "base/message_sink.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Reports go nowhere: the fuzzer looks for crashes, not for messages.
class SilentSink : public VwMessageSink {
  public:
    void info(const std::string&, int) override {}
    void warning(const std::string&, int) override {}
    void error(const std::string&, int) override {}
    bool ask(const std::wstring&, int, const char*, int) override { return false; }
    bool ask(const std::wstring&, int) override { return false; }
    bool ask(const std::string&, int) override { return false; }
};

// A memory-backed folder: the driver reads files, and the disk would be the bottleneck.
std::string pathOf(const char* name) {
    return "/dev/shm/workspace_file_fuzzer." + std::to_string(getpid()) + "." + name;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    static const std::string input = pathOf("xml");
    writeFile(input, data, size);
    ZuvWorkspace workspace(input);
    // The first byte's parity decides whether definitions are merged too.
    workspace.load(size > 0 && (data[0] & 1) != 0);
    // Event views leave their caches behind, and merged definitions stay.
    ZuvOVCacheRepository::releaseInstance();
    ZuvPropertyManager::releaseInstance();
    return 0;
}
