// Media URLs come from database files: whatever they hold, the name under
// which a remote picture is saved must be one plain name inside its folder.
#include "base/path.h"
#include "base/url.h"
#include "timeline/model/media_database.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = ZuvDownloadFileName(KyxUrl(text), 1);
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        std::abort();
    }
    const KyxPath folder("/pictures");
    KyxPath below;
    if (!folder.relativePathOf(folder + KyxPath(name), below) || below.getComponentCount() != 2) {
        std::abort();
    }
    return 0;
}
