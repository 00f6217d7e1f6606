#pragma once

#include "support/run_program.h"
#include "timeline/model/property_manager.h"

#include <string>

namespace urdal::test {

// Reads a property-definition document, given as text, into the manager.
inline bool readDefinitions(ZuvPropertyManager& manager, const std::string& xml) {
    const TempDir folder;
    return manager.read(folder.write("properties.xml", xml).string());
}

// The document around the given "property" (and other) elements.
inline std::string definitions(const std::string& content, const std::string& version = "1.1") {
    return "<property-manager version=\"" + version + "\">" + content + "</property-manager>";
}

}  // namespace urdal::test
