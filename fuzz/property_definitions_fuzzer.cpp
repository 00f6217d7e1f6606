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
#include <regex>
#include <string>
#include <string_view>

namespace {

bool read(ZuvPropertyManager& manager, std::string_view content) {
    manager.clear();
    ZuvPropertyReadHandlerFactory factory;
    return VwXmlParseMemory(content, "fuzz.xml", &manager, factory, nullptr, false);
}

// The definitions as written; empty when a text that XML cannot carry made
// the write fail, as reported.
std::string write(const ZuvPropertyManager& manager) {
    const VwXmlDocument document("workspace");
    ZuvWritePropertyManager(manager, document.getRoot(), document.getDocument());
    return document.serialize();
}

void readBack(ZuvPropertyManager& manager, const std::string& written) {
    if (!read(manager, written)) {
        fuzzCheckSame("The written document", "a document that reads", written);
    }
}

// A value list under a super value that the document does not hold: the
// values of a property without a type are read but not written, and the
// lists of its sub-property lose their super value when read back
// (regressions/property_definitions). Left out so that the run goes on.
bool namesAMissingSuperValue(const std::string& written) {
    static const std::regex super("<enumeration super=\"([^\"]*)\"");
    for (auto match = std::sregex_iterator(written.begin(), written.end(), super);
         match != std::sregex_iterator(); ++match) {
        if (written.find("<value name=\"" + (*match)[1].str() + "\"") == std::string::npos) {
            return true;
        }
    }
    return false;
}

// The first read takes any other child of a typed property for one of its
// (object, parent) pairs, which is not written when it names no object
// (regressions/property_definitions): from the second read on, what is read
// is written and read back the same.
void checkRoundTrip(const ZuvPropertyManager& manager) {
    const std::string first = write(manager);
    if (first.empty() || namesAMissingSuperValue(first)) return;
    ZuvPropertyManager second;
    readBack(second, first);
    const std::string written = write(second);
    fuzzCheckSame("The documents written", first, written);
    ZuvPropertyManager third;
    readBack(third, written);
    fuzzCheckSame("The definitions", fuzzDumpDefinitions(second), fuzzDumpDefinitions(third));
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
