// Property definitions are read from database and workspace files that come
// from others.
#include "base/message_sink.h"
#include "timeline/model/property_manager.h"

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

const std::string& documentPath() {
    // A memory-backed folder: the driver reads files, and the disk would be the bottleneck.
    static const std::string path =
        "/dev/shm/property_definitions_fuzzer." + std::to_string(getpid()) + ".xml";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    {
        std::ofstream file(documentPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ZuvPropertyManager manager;
    manager.read(documentPath());
    ZuvPropertyManager merged;
    merged.merge(manager);
    return 0;
}
