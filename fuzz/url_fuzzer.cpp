// URLs come from database files and exports; paths from the file system.
#include "base/url.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// An absolute path that its path value keeps as written: no empty, "." or
// ".." component, no zero byte, no ":" (read as a drive letter) and no
// backslash (read as a separator).
bool isPlainAbsolutePath(std::string_view text) {
    if (text.size() < 2 || text.front() != '/' ||
        text.find_first_of(std::string_view(":\\\0", 3)) != std::string_view::npos) {
        return false;
    }
    for (size_t start = 1; start <= text.size();) {
        const size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view component = text.substr(start, slash - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = slash + 1;
    }
    return true;
}

// No ":" but that of a leading "scheme://": a ":/" elsewhere reads as the end
// of a scheme (drive letters), so such texts change when written.
bool hasOnlyASchemeColon(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return true;
    const bool scheme = colon > 0 && text.substr(colon, 3) == "://" &&
                        std::all_of(text.begin(), text.begin() + colon,
                                    [](char c) { return (c >= 'a' && c <= 'z') || c == '+'; });
    return scheme && text.find(':', colon + 1) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Writing and reading again gives the same text (parameters are written
    // without coding, so a "&" inside one may split it: left out).
    const std::string written = KyxUrl(text).toString();
    if (hasOnlyASchemeColon(text) && text.find('&') == std::string::npos &&
        KyxUrl(written).toString() != written) {
        __builtin_trap();
    }
    // Every such path comes back from its file URL, with the host "localhost"
    // in any case too; with another host it names no file here.
    if (isPlainAbsolutePath(text)) {
        const std::string url = KyxPathToUrl(text, '/');
        const std::string coded = url.substr(std::string_view("file:///").size());
        if (KyxUrlToPath(url, '/') != text ||
            KyxUrlToPath("file://LocalHost" + coded, '/') != text ||
            KyxLocalPathOfUrl("file://elsewhere" + coded, '/')) {
            __builtin_trap();
        }
    }
    KyxUrlToPath(text, '/');
    return 0;
}
