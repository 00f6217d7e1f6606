#include "base/url.h"

#include "base/character_table.h"
#include "base/environ.h"
#include "base/output_stream.h"
#include "base/string_utils.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::string& emptyParameter() {
    static const std::string empty;
    return empty;
}

// A URL's head cut by the one rule of every reader: its scheme
// (KyxUrlScheme); after "//", a host up to the next "/"; the rest its path.
// Without a scheme the whole head is a path. Rooted: what follows the
// scheme's colon, or the path without a scheme, begins with "/".
struct UrlHead {
    std::string_view scheme;
    std::string_view host;
    std::string_view path;
    bool rooted = false;
};

UrlHead splitHead(std::string_view head) {
    const size_t schemeLength = KyxUrlScheme(head).size();
    if (schemeLength == 0) return {{}, {}, head, head.starts_with('/')};
    const std::string_view scheme = head.substr(0, schemeLength);
    std::string_view rest = head.substr(schemeLength + 1);
    if (!rest.starts_with("//")) return {scheme, {}, rest, rest.starts_with('/')};
    rest.remove_prefix(2);
    const size_t slash = std::min(rest.find('/'), rest.size());
    return {scheme, rest.substr(0, slash), rest.substr(slash), true};
}

// Schemes and host names are read in any case.
bool namesFileHere(std::string_view scheme, std::string_view host) {
    if (scheme.empty()) return true;
    const std::string lowerHost = VwToLower(std::string(host));
    return VwToLower(std::string(scheme)) == "file" &&
           (lowerHost.empty() || lowerHost == "localhost");
}

bool isSchemeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string percentDecoded(std::string_view coded) {
    std::string decoded;
    decoded.reserve(coded.size());
    for (size_t i = 0; i < coded.size(); ++i) {
        const int high = coded[i] == '%' && i + 2 < coded.size() ? hexDigit(coded[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(coded[i + 2]) : -1;
        if (low < 0) {
            decoded += coded[i];
        } else {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return decoded;
}

const char kNoLocalFile[] = "it names no local file";
const char kNoFolder[] = "it is relative to the folder of a file that has none here";
const char kRelativeFileUrl[] =
    "its path does not begin with \"/\", as the path of a file URL must";

// Why a decoded name is no file name: it holds a "/" or the NUL byte, which
// only a code can have put there (or a NUL byte of the text itself).
std::string refusalOfName(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return "its path codes a \"/\" inside a name (%2F), which no file name can hold";
    }
    if (name.find('\0') != std::string::npos) {
        return "its path holds a NUL byte (%00), which no file name can hold";
    }
    return {};
}

// Takes "." names away, and each ".." with the name before it, if any: an
// absolute path never goes above its root.
void removeDotNames(std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (std::string& name : names) {
        if (name == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (name != ".") {
            kept.push_back(std::move(name));
        }
    }
    names = std::move(kept);
}

// The names of a path of the file system, empty ones left out.
std::vector<std::string> namesOf(std::string_view path) {
    std::vector<std::string> names;
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) names.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// The path of a URL's path text with every name decoded, written with "/",
// after the names given (those of the folder a relative reference is taken
// from, which make the path absolute). Empty names are no names, as "//" is
// one separator to the file system. A relative path begins with "." or
// "..", as KyxPath writes it: a lone name would read as a name under the
// root.
KyxLocalPath localPathOf(std::string_view pathText, bool absolute,
                         std::vector<std::string> names = {}) {
    for (size_t start = 0; start <= pathText.size();) {
        const size_t slash = std::min(pathText.find('/', start), pathText.size());
        std::string name = percentDecoded(pathText.substr(start, slash - start));
        if (std::string refusal = refusalOfName(name); !refusal.empty()) {
            return {std::nullopt, std::move(refusal)};
        }
        if (!name.empty()) names.push_back(std::move(name));
        start = slash + 1;
    }
    if (absolute) {
        removeDotNames(names);
    } else if (names.front() != "." && names.front() != "..") {
        names.insert(names.begin(), ".");
    }
    std::string text = absolute ? "/" : "";
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : "/") + names[i];
    return {text, {}};
}

constexpr std::array<const char*, 5> kImageExtensions = {"gif", "jpg", "jpeg", "bmp", "png"};

}  // namespace

KyxUrl::KyxUrl(const std::string& text) {
    const std::string head = KyxStripQuery(text);
    const size_t hash = text.find('#');
    if (hash != std::string::npos) fragment_ = text.substr(hash + 1);
    const std::string beforeFragment = text.substr(0, hash);
    if (head.size() < beforeFragment.size())
        parseParameters(beforeFragment.substr(head.size() + 1));

    const UrlHead parts = splitHead(head);
    if (parts.scheme.empty()) {
        path_.parse(head, '/');
        return;
    }
    scheme_ = parts.scheme;
    host_ = parts.host;
    if (parts.path.empty()) return;
    if (scheme_ == "res") {
        // A resource name is one component, whatever slashes it holds.
        path_.parse({}, '/');
        path_.append(std::string(parts.path.substr(1)));
    } else {
        path_.parse(std::string(parts.path), '/');
    }
}

void KyxUrl::parseParameters(const std::string& query) {
    size_t start = 0;
    while (true) {
        const size_t amp = query.find('&', start);
        const std::string piece = query.substr(start, amp - start);
        const size_t equals = piece.find('=');
        const std::string value = equals == std::string::npos ? "" : piece.substr(equals + 1);
        setParameter(piece.substr(0, equals).c_str(), value.c_str());
        if (amp == std::string::npos) return;
        start = amp + (query.compare(amp, 5, "&amp;") == 0 ? 5 : 1);
    }
}

void KyxUrl::clear() { *this = KyxUrl(); }

void KyxUrl::setScheme(const char* scheme) { scheme_ = scheme ? scheme : ""; }

void KyxUrl::setFragment(const char* fragment) { fragment_ = fragment ? fragment : ""; }

bool KyxUrl::setParameter(const char* name, const char* value) {
    if (!name || !value || !*name) return false;
    parameters_[name] = value;
    return true;
}

const std::string& KyxUrl::getParameter(const char* name) const {
    const auto entry = name ? parameters_.find(name) : parameters_.end();
    return entry == parameters_.end() ? emptyParameter() : entry->second;
}

std::string KyxUrl::toString(bool parentOnly, bool withParameters, bool ampEntity) const {
    std::string text;
    if (!scheme_.empty()) {
        text = scheme_ + "://" + host_;
        if (port_ != -1) {
            text += ':';
            text += std::to_string(port_);
        }
        if (!path_.isAbsolute() && path_.getComponentCount() > 0) text += "/";
    }
    text += (parentOnly ? path_.getParent() : path_).toString('/', true);
    if (parentOnly) return text;
    if (withParameters && !parameters_.empty()) {
        const char* separator = ampEntity ? "&amp;" : "&";
        bool first = true;
        for (const auto& [name, value] : parameters_) {
            text += first ? "?" : separator;
            first = false;
            text += value.empty() ? name : name + "=" + value;
        }
    }
    if (!fragment_.empty()) text += "#" + fragment_;
    return text;
}

bool KyxUrl::isFile() const { return namesFileHere(scheme_, host_); }

bool KyxUrl::isImage() const {
    const std::string extension = VwToLower(path_.getExtension());
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) !=
           kImageExtensions.end();
}

KyxUrl KyxUrl::getParent() const { return KyxUrl(toString(true, true, false)); }

KyxUrl KyxUrl::getFolder() const { return path_.getExtension().empty() ? *this : getParent(); }

void KyxUrl::resolve(const std::string& baseText) {
    if (path_.isEmpty() || !host_.empty()) return;
    const KyxUrl base(baseText);
    if (!path_.isAbsolute()) path_.resolve(base.path_);
    takeServerOf(base);
}

bool KyxUrl::changeBase(const KyxUrl& oldBase, const KyxUrl& newBase) {
    if (path_.isAbsolute()) {
        KyxPath relative;
        if (!newBase.path_.relativePathOf(path_, relative)) return false;
        clear();
        path_ = relative;
    } else if (oldBase.sameServer(newBase)) {
        path_.changeBase(oldBase.path_, newBase.path_);
    } else {
        takeServerOf(oldBase);
        path_.makeAbsolute(oldBase.path_);
    }
    return true;
}

bool KyxUrl::sameServer(const KyxUrl& other) const {
    return host_ == other.host_ && scheme_ == other.scheme_ && port_ == other.port_;
}

void KyxUrl::takeServerOf(const KyxUrl& other) {
    host_ = other.host_;
    scheme_ = other.scheme_;
    port_ = other.port_;
}

std::string KyxUrl::getPathText() const { return KyxStripQuery(path_.toString('/', true)); }

bool operator==(const KyxUrl& left, const KyxUrl& right) {
    return left.toString() == right.toString();
}

bool operator!=(const KyxUrl& left, const KyxUrl& right) { return !(left == right); }

VwOstream& operator<<(VwOstream& os, const KyxUrl& url) { return os << url.toString(); }

std::string KyxStripQuery(const std::string& text) {
    // A "?" after the "#" belongs to the fragment.
    return text.substr(0, text.find_first_of("?#"));
}

std::string KyxPercentEncode(const char* text) {
    return VwReplaceCharacters(text ? text : "", {{' ', "%20"}, {':', "%3A"}, {'/', "%2F"}});
}

std::string KyxPercentEncodeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string KyxPercentDecode(const char* text) { return percentDecoded(text ? text : ""); }

namespace {

// With "%" itself encoded, every path comes back as it was.
std::string encodedAbsolutePath(const std::string& text) {
    return VwReplaceCharacters(text, {{'%', "%25"}, {'#', "%23"}, {'?', "%3F"}, {' ', "%20"}});
}

}  // namespace

std::string KyxPathToUrl(const std::string& pathText, char separator) {
    if (!KyxUrlScheme(pathText).empty()) return pathText;
    const KyxPath path(pathText, separator);
    const std::string text = path.toString('/', false);
    if (!path.isAbsolute()) {
        return VwReplaceCharacters(text, {{'%', "%25"}, {'#', "%23"}, {'?', "%3F"}});
    }
    return "file:///" + encodedAbsolutePath(text);
}

std::string KyxUrlScheme(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2) return {};
    const std::string scheme(text.substr(0, colon));
    const bool valid =
        ((scheme[0] >= 'a' && scheme[0] <= 'z') || (scheme[0] >= 'A' && scheme[0] <= 'Z')) &&
        std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter);
    // "file:" names a file URL whatever follows, so that one of a relative
    // path is refused as such rather than read as a path under the working
    // folder whose first name holds a colon.
    const bool url = text.substr(colon + 1, 1) == "/" || VwToLower(scheme) == "file";
    return valid && url ? scheme : std::string();
}

KyxLocalPath KyxLocalPathOfUrl(const std::string& urlText, char separator) {
    if (urlText.empty()) return {std::nullopt, kNoLocalFile};
    const UrlHead parts = splitHead(urlText);
    if (!namesFileHere(parts.scheme, parts.host)) return {std::nullopt, kNoLocalFile};
    if (!parts.scheme.empty() && !parts.rooted) return {std::nullopt, kRelativeFileUrl};
    KyxLocalPath local = localPathOf(parts.path, parts.rooted);
    if (!local.path) return local;
    const char written = separator ? separator : KyxEnviron::getPathSeparator()[0];
    local.path = KyxPath(*local.path, '/').toString(written, false);
    return local;
}

std::string KyxUrlToPath(const std::string& urlText, char separator) {
    return KyxLocalPathOfUrl(urlText, separator).path.value_or(urlText);
}

bool KyxIsRelativeReference(std::string_view text) {
    return !text.empty() && !text.starts_with('/') && KyxUrlScheme(text).empty();
}

KyxLocalPath KyxLocalPathOfUrlFrom(const std::string& urlText, const std::string& folder) {
    if (!KyxIsRelativeReference(urlText)) return KyxLocalPathOfUrl(urlText, '/');
    if (folder.empty()) return {std::nullopt, kNoFolder};
    return localPathOf(urlText, true, namesOf(folder));
}

std::string KyxUrlOfFileFrom(const std::string& file, const std::string& folder) {
    const std::vector<std::string> base = namesOf(folder);
    const std::vector<std::string> names = namesOf(file);
    const auto common = std::mismatch(base.begin(), base.end(), names.begin(), names.end());
    const bool below =
        !folder.empty() && common.first == base.end() && common.second != names.end();
    // A file URL whose first name reads as a drive ("C:") names a path from
    // that drive: such a file is named by the way up from the folder.
    const bool drive = !names.empty() && KyxIsDriveName(names.front().c_str());
    if (!below && !(drive && !folder.empty())) return "file://" + encodedAbsolutePath(file);
    std::string url = ".";
    for (auto up = common.first; up != base.end(); ++up) url += "/..";
    for (auto name = common.second; name != names.end(); ++name) {
        url += '/';
        url += encodedAbsolutePath(*name);
    }
    return url;
}
