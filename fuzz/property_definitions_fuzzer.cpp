// Property definitions are read from database and workspace files that come
// from others. Whatever was read is written again and must read back as the
// same definitions.
#include "base/xml_document.h"
#include "base/xml_parse.h"
#include "fuzz/fuzz_support.h"
#include "timeline/model/property_manager.h"
#include "timeline/model/property_reader.h"
#include "timeline/storage/property_definition_document.h"
#include "timeline/support/model_dump.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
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

// The definitions without their ids, which a read gives in document order:
// each property with what it says of itself, and each value with its full
// name, its labels, its super value and the pairs that list it. Lists are
// written by id, so the order within a list is left out.
std::string dumpByName(const ZuvPropertyManager& manager) {
    std::ostringstream out;
    for (const auto& [name, definition] : manager.getClasses().getMap()) {
        out << name << " kind=" << definition.getKind() << " group=" << definition.getGroup()
            << " flags=" << definition.isReadonly() << definition.isPersistent()
            << definition.isInternal() << " class=" << definition.getClassName()
            << " super=" << manager.getFullName(definition.getPid());
        fuzz_dump::label(out, "name", definition.getNames());
        out << '\n';
        std::map<int, std::string> lines;
        for (const auto& entry : definition.getValues()) {
            std::ostringstream line;
            line << "  " << manager.getFullName(entry.first);
            fuzz_dump::label(line, "name", entry.second.getNames());
            lines[entry.first] = line.str();
        }
        for (const auto& [superValue, values] : definition.getSubEnumerations()) {
            for (const int id : values) lines[id] += " under=" + manager.getFullName(superValue);
        }
        for (const auto& [objectKind, parents] : definition.getEnumerations()) {
            for (const auto& [parentKind, values] : parents) {
                for (const int id : values) {
                    lines[id] +=
                        " in=" + std::to_string(objectKind) + "/" + std::to_string(parentKind);
                }
            }
        }
        std::set<std::string> sorted;
        for (const auto& entry : lines) sorted.insert(entry.second);
        for (const std::string& line : sorted) out << line << '\n';
    }
    return out.str();
}

// What was read is written, read back the same, and from then on written the
// same again, ids included.
void checkRoundTrip(const ZuvPropertyManager& manager) {
    const std::string first = write(manager);
    if (first.empty()) return;
    ZuvPropertyManager second;
    readBack(second, first);
    fuzzCheckSame("The definitions read back", dumpByName(manager), dumpByName(second));
    const std::string written = write(second);
    ZuvPropertyManager third;
    readBack(third, written);
    fuzzCheckSame("The documents written", written, write(third));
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
