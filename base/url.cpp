#include "base/url.h"

#include "base/character_table.h"
#include "base/environ.h"
#include "base/output_stream.h"
#include "base/string_utils.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

const std::string& emptyParameter() {
    static const std::string empty;
    return empty;
}

// Where the server part of a head begins, after "://" or else ":/".
struct SchemeMark {
    size_t at;
    size_t length;
};

SchemeMark findSchemeMark(const std::string& head) {
    const size_t full = head.find("://");
    if (full != std::string::npos) return {full, 3};
    return {head.find(":/"), 2};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the codes that file URLs use ("%20", "%23", "%25", "%3F") in one pass,
// so that a decoded "%" never starts another code; any other "%" stays.
std::string decodeFileUrlPath(const std::string& coded) {
    static constexpr std::array<std::pair<std::string_view, char>, 4> kCodes = {
        {{"%20", ' '}, {"%23", '#'}, {"%25", '%'}, {"%3F", '?'}}};
    std::string decoded;
    decoded.reserve(coded.size());
    for (size_t i = 0; i < coded.size(); ++i) {
        const auto code = std::find_if(kCodes.begin(), kCodes.end(), [&](const auto& entry) {
            return std::string_view(coded).substr(i, 3) == entry.first;
        });
        if (code == kCodes.end()) {
            decoded += coded[i];
        } else {
            decoded += code->second;
            i += 2;
        }
    }
    return decoded;
}

// Schemes and host names are read in any case.
bool isLocalFileUrl(const KyxUrl& url) {
    const std::string host = VwToLower(url.getHost());
    return VwToLower(url.getScheme()) == "file" && (host.empty() || host == "localhost");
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

    const SchemeMark mark = findSchemeMark(head);
    if ((!head.empty() && head.front() == '.') || mark.at == std::string::npos) {
        path_.parse(head, '/');
        return;
    }
    scheme_ = head.substr(0, mark.at);
    const std::string rest = head.substr(mark.at + mark.length);
    const size_t slash = rest.find('/');
    host_ = rest.substr(0, slash);
    if (!host_.empty() && host_.front() == '.') host_.clear();
    if (slash == std::string::npos) return;
    if (scheme_ == "res") {
        // A resource name is one component, whatever slashes it holds.
        path_.parse({}, '/');
        path_.append(rest.substr(slash + 1));
    } else {
        path_.parse(rest.substr(slash), '/');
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

bool KyxUrl::isFile() const { return scheme_.empty() || scheme_ == "file"; }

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

std::string KyxPercentDecode(const char* text) {
    const std::string coded = text ? text : "";
    std::string decoded;
    for (size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] != '%') {
            decoded += coded[i];
            continue;
        }
        const int high = i + 2 < coded.size() ? hexDigit(coded[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(coded[i + 2]) : -1;
        if (low < 0) return decoded + coded.substr(i);
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::string KyxPathToUrl(const std::string& pathText, char separator) {
    if (pathText.find("://") != std::string::npos) return pathText;
    const KyxPath path(pathText, separator);
    const std::string text = path.toString('/', false);
    // With "%" itself encoded, every path comes back as it was.
    if (!path.isAbsolute()) {
        return VwReplaceCharacters(text, {{'%', "%25"}, {'#', "%23"}, {'?', "%3F"}});
    }
    return "file:///" +
           VwReplaceCharacters(text, {{'%', "%25"}, {'#', "%23"}, {'?', "%3F"}, {' ', "%20"}});
}

std::optional<std::string> KyxLocalPathOfUrl(const std::string& urlText, char separator) {
    // A file path has neither query nor fragment: a raw "#" or "?", as URLs
    // written before those were encoded hold them, is part of the path.
    const KyxUrl url(VwReplaceCharacters(urlText, {{'#', "%23"}, {'?', "%3F"}}));
    if (!url.getScheme().empty() && !isLocalFileUrl(url)) return std::nullopt;
    const char written = separator ? separator : KyxEnviron::getPathSeparator()[0];
    return decodeFileUrlPath(url.getPath().toString(written, false));
}

std::string KyxUrlToPath(const std::string& urlText, char separator) {
    return KyxLocalPathOfUrl(urlText, separator).value_or(urlText);
}
