// Property definitions are read from database and workspace files that come
// from others.
#include "fuzz/fuzz_support.h"
#include "timeline/model/property_manager.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

const std::string& documentPath() {
    static const std::string path = fuzzScratchPath("property_definitions_fuzzer", "xml");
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
