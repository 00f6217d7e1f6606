// URLs come from database files and exports; paths from the file system.
#include "base/path.h"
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

// Every byte of the path but its slashes as a code, in the case given.
std::string everyByteCoded(std::string_view path, bool lowerCase) {
    const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string coded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/') {
            coded += c;
        } else {
            coded += {'%', digits[byte >> 4], digits[byte & 0x0F]};
        }
    }
    return coded;
}

// Every spelling of a file URL of this machine names the path again: the
// writer's, another case of the host, codes of every byte in either case,
// the one-slash form, "." and ".." names above the root; with another host,
// whatever it begins with, no file here. Without its first "/", the path is
// a relative reference to the same names under ".", with or without "./",
// and no file URL.
bool everySpellingNamesThePath(const std::string& path, bool lowerCase) {
    const std::string url = KyxPathToUrl(path, '/');
    const std::string coded = url.substr(std::string_view("file:///").size());
    const std::string relative = coded.substr(1);
    return KyxUrlToPath(url, '/') == path &&
           KyxUrlToPath("file://LocalHost" + coded, '/') == path &&
           KyxUrlToPath("file://" + everyByteCoded(path, lowerCase), '/') == path &&
           KyxUrlToPath("file:" + coded, '/') == path &&
           KyxUrlToPath("FILE:///./../" + coded, '/') == path &&
           !KyxLocalPathOfUrl("file://elsewhere" + coded, '/').path &&
           !KyxLocalPathOfUrl("file://.elsewhere" + coded, '/').path &&
           KyxUrlToPath(relative, '/') == "." + path &&
           KyxUrlToPath("./" + relative, '/') == "." + path &&
           !KyxLocalPathOfUrl("file:" + relative, '/').path;
}

// A URL names a path with no NUL byte, or names none and says why; a
// relative reference gives a relative path; a file URL's path is absolute
// (from the root, or from a drive as paths write it) with no "." or ".."
// name.
bool namesAPathOrSaysWhy(const std::string& text) {
    const KyxLocalPath local = KyxLocalPathOfUrl(text, '/');
    if (!local.path) return !local.refusal.empty();
    const std::string& path = *local.path;
    if (!local.refusal.empty() || path.find('\0') != std::string::npos) return false;
    if (KyxUrlScheme(text).empty()) {
        return text.front() == '/' || !KyxPath(path, '/').isAbsolute();
    }
    const std::string names = "/" + path + "/";
    const bool absolute =
        path.front() == '/' || KyxIsDriveName(path.substr(0, path.find('/')).c_str());
    return absolute && names.find("/./") == std::string::npos &&
           names.find("/../") == std::string::npos;
}

// A relative reference names, from a folder, the file that the URL of that
// file from any other folder names again: what a save-as that moves a
// database keeps. What it names is an absolute path without "." or ".."
// names; where it names nothing, it says why.
bool keepsNamingItsFileFromEveryFolder(const std::string& text) {
    const KyxLocalPath named = KyxLocalPathOfUrlFrom(text, "/d/e");
    if (!named.path) return !named.refusal.empty();
    const std::string& file = *named.path;
    const std::string names = file + "/";
    if (!file.starts_with('/') || names.find("/./") != std::string::npos ||
        names.find("/../") != std::string::npos) {
        return false;
    }
    for (const char* folder : {"/d/e", "/d", "/", "/d/e/f", "/p%20q#?x", "/L:"}) {
        const std::string url = KyxUrlOfFileFrom(file, folder);
        if (KyxLocalPathOfUrlFrom(url, folder).path != file) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Writing and reading again gives the same text (parameters are written
    // without coding, so a "&" inside one may split it: left out).
    const std::string written = KyxUrl(text).toString();
    if (text.find('&') == std::string::npos && KyxUrl(written).toString() != written) {
        __builtin_trap();
    }
    if (isPlainAbsolutePath(text) && !everySpellingNamesThePath(text, size % 2 == 1)) {
        __builtin_trap();
    }
    if (!namesAPathOrSaysWhy(text)) __builtin_trap();
    if (KyxIsRelativeReference(text) && !keepsNamingItsFileFromEveryFolder(text)) __builtin_trap();
    return 0;
}
