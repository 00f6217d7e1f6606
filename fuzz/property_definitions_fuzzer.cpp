// Property definitions are read from database and workspace files that come
// from others. Whatever was read is written again and must read back as the
// same definitions.
#include "base/xml_document.h"
#include "base/xml_parse.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/model_dump.h"
#include "timeline/model/property_manager.h"
#include "timeline/model/property_reader.h"
#include "timeline/storage/property_definition_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool read(ZuvPropertyManager& manager, std::string_view content) {
    manager.clear();
    ZuvPropertyReadHandlerFactory factory;
    return VwXmlParseMemory(content, "fuzz.xml", &manager, factory, nullptr, false);
}

void checkRoundTrip(const ZuvPropertyManager& manager) {
    const VwXmlDocument document("workspace");
    ZuvWritePropertyManager(manager, document.getRoot(), document.getDocument());
    const std::string written = document.serialize();
    // A text that XML cannot carry is a reported failure of the write.
    if (written.empty()) return;
    ZuvPropertyManager again;
    if (!read(again, written)) {
        fuzzCheckSame("The written document", "a document that reads", written);
    }
    fuzzCheckSame("The definitions", fuzzDumpDefinitions(manager), fuzzDumpDefinitions(again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    ZuvPropertyManager manager;
    if (read(manager, std::string_view(reinterpret_cast<const char*>(data), size))) {
        checkRoundTrip(manager);
    }
    ZuvPropertyManager merged;
    merged.merge(manager);
    return 0;
}
