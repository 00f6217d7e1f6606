#pragma once

#include "base/path.h"

#include <string>

namespace urdal::test {

// The components of a path joined by "|", for compact expectations.
inline std::string components(const KyxPath& path) {
    std::string joined;
    for (unsigned i = 0; i < path.getComponentCount(); ++i) {
        joined += (i ? "|" : "") + path.getComponent(i);
    }
    return joined;
}

}  // namespace urdal::test
