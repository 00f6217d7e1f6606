/*
 * Parses, prints and rearranges the component lists of KyxPath. parse splits text at the
 * separator, lets append drop empty pieces, and may put a leading "." in front to mark the path as
 * relative. toString rebuilds the text, writing a leading separator except before ".", ".." or an
 * unforced drive name. resolve applies a path's "." and ".." components over a base. changeBase
 * combines makeAbsolute with relativePathOf to re-express a path under another base. Text read
 * from a stream goes through VwValue, parse and normalize, in that order.
 */
#include "base/path.h"

#include "base/environ.h"
#include "base/file_utils.h"
#include "base/output_stream.h"
#include "base/value.h"

#include <algorithm>

namespace {

// The first character of the environment's separator text.
char nativeSeparator() { return KyxEnviron::getPathSeparator()[0]; }

const std::string& emptyText() {
    // Static, so the references returned by the getters stay valid.
    static const std::string empty;
    return empty;
}

bool isDot(const std::string& component) { return component == "."; }
bool isDotDot(const std::string& component) { return component == ".."; }

// Whether parsing puts a "." in front of the first piece of a text.
bool needsLeadingDot(const std::string& text, const std::string& firstPiece, char separator,
                     bool explicitSeparator) {
    // A drive name such as "C:" never gets a leading dot.
    if (KyxIsDriveName(firstPiece.c_str())) return false;
    // "dir/f" gives "./dir/f"; "/a" has the empty first piece and stays absolute; "../x" keeps its
    // own "..".
    if (text.find(separator) != std::string::npos) {
        return !firstPiece.empty() && !isDot(firstPiece) && !isDotDot(firstPiece);
    }
    // A lone name gets a dot only with the native separator: "f" parsed with 0 is "./f", and
    // parsed with '/' it is absolute.
    return !explicitSeparator && !isDot(text);
}

// There is always at least one piece, so front() is valid: "/a//b" gives "", "a", "", "b", and
// append later drops the empty ones.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
        pieces.push_back(text.substr(start, end - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The position of the extension's dot in a name, where a "?" ends the name.
size_t extensionDot(const std::string& name) { return name.substr(0, name.find('?')).rfind('.'); }

}  // namespace

KyxPath::KyxPath() : separator_(nativeSeparator()) {}

KyxPath::KyxPath(const std::string& text, char separator) : KyxPath() { parse(text, separator); }

void KyxPath::parse(const std::string& text, char separator) {
    clear();
    separator_ = separator ? separator : nativeSeparator();
    // Empty text leaves the path empty.
    if (text.empty()) return;
    const std::vector<std::string> pieces = splitAt(text, separator_);
    if (needsLeadingDot(text, pieces.front(), separator_, separator != 0)) append(".");
    for (const std::string& piece : pieces) append(piece);
    // "/" has no components, yet it is not empty, so toString writes it back as "/".
    empty_ = false;
}

std::string KyxPath::toString(char separator, bool forceLeadingSeparator) const {
    const char written = separator ? separator : separator_;
    if (empty_) return {};
    // A non-empty path with no components is the root, written as one separator.
    if (components_.empty()) return std::string(1, written);
    const std::string& first = components_.front();
    // ["C:","x"] gives "C:/x", or "/C:/x" when forced; [".","a"] gives "./a"; ["a","b"] gives
    // "/a/b".
    const bool bareFirst = isDot(first) || isDotDot(first) ||
                           (KyxIsDriveName(first.c_str()) && !forceLeadingSeparator);
    std::string text = bareFirst ? first : written + first;
    for (size_t i = 1; i < components_.size(); ++i) text += written + components_[i];
    return text;
}

const std::string& KyxPath::getComponent(unsigned index) const {
    return index < components_.size() ? components_[index] : emptyText();
}

const std::string& KyxPath::getLastComponent() const {
    return components_.empty() ? emptyText() : components_.back();
}

bool KyxPath::isAbsolute() const {
    return !components_.empty() && !isDot(components_.front()) && !isDotDot(components_.front());
}

bool KyxPath::isBareName() const {
    return components_.size() == 1 || (components_.size() == 2 && isDot(components_.front()));
}

void KyxPath::append(const std::string& component) {
    // Empty components are dropped, so a path never holds one.
    if (component.empty()) return;
    components_.push_back(component);
    empty_ = false;
}

void KyxPath::clear() {
    components_.clear();
    empty_ = true;
}

std::string KyxPath::getExtension() const {
    const std::string& name = getLastComponent();
    const size_t dot = extensionDot(name);
    if (dot == std::string::npos) return {};
    // With no "?", find gives npos and the length runs to the end: "f.txt" and "f.txt?x" both give
    // "txt".
    return name.substr(dot + 1, name.find('?') - dot - 1);
}

std::string KyxPath::getStem() const {
    const std::string& name = getLastComponent();
    const size_t dot = extensionDot(name);
    // "f.tar.gz" gives "f.tar"; a name without a dot is cut at its "?", if it has one.
    return name.substr(0, dot != std::string::npos ? dot : name.find('?'));
}

void KyxPath::replaceExtension(const std::string& extension) {
    if (components_.empty()) return;
    std::string& name = components_.back();
    // A name without any dot is left unchanged.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.replace(dot + 1, std::string::npos, extension);
}

void KyxPath::normalize() {
    if (components_.empty()) return;
    // Starting at begin()+1 keeps a leading "."; the emptiness check keeps that iterator in range.
    // For example, "./a/./b" becomes "./a/b".
    components_.erase(std::remove_if(components_.begin() + 1, components_.end(), isDot),
                      components_.end());
}

KyxPath KyxPath::getSubPath(int pos0, int pos1) const {
    if (pos1 == -1) pos1 = static_cast<int>(components_.size()) - 1;
    KyxPath sub;
    // Bad bounds are reported on vwerr and give the empty path.
    if (pos1 < pos0 || pos0 < 0) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Bad param: pos0=" << pos0 << ",pos1=" << pos1 << vwendl;
        return sub;
    }
    // pos1 past the end is clipped by the loop; the result has the native separator.
    for (int i = pos0; i <= pos1 && i < static_cast<int>(components_.size()); ++i) {
        sub.append(components_[i]);
    }
    return sub;
}

KyxPath KyxPath::getParent() const {
    // A path of one component or none is its own parent: "/a" gives "/a".
    if (components_.size() <= 1) return *this;
    return getSubPath(0, static_cast<int>(components_.size()) - 2);
}

KyxPath& KyxPath::resolve(const KyxPath& base) {
    // With base ["usr","lib"] and this path [".","..","x"], the "." is skipped, ".." removes "lib"
    // and "x" is added, giving ["usr","x"].
    std::vector<std::string> resolved = base.components_;
    for (const std::string& component : components_) {
        if (isDot(component)) continue;
        if (!isDotDot(component)) {
            resolved.push_back(component);
        } else if (!resolved.empty()) {
            // ".." takes back this path's own last name, or else the base's
            // last one; above the base's first component it goes nowhere.
            resolved.pop_back();
        }
    }
    components_ = std::move(resolved);
    return *this;
}

bool KyxPath::makeAbsolute(const KyxPath& base) {
    // An absolute path is left unchanged and gives false.
    if (isAbsolute()) return false;
    resolve(base);
    return true;
}

bool KyxPath::resolveDotted(const KyxPath& base) {
    // Only a path that begins with "." is resolved; one that begins with ".." gives false.
    if (components_.empty() || !isDot(components_.front())) return false;
    components_.erase(components_.begin());
    resolve(base);
    return true;
}

bool KyxPath::relativePathOf(const KyxPath& other, KyxPath& out) const {
    const size_t count = components_.size();
    // ["a"] against ["a","b","c"] gives "./b/c"; two equal paths give ".".
    if (other.components_.size() < count ||
        !std::equal(components_.begin(), components_.end(), other.components_.begin())) {
        return false;
    }
    out.clear();
    out.append(".");
    for (size_t i = count; i < other.components_.size(); ++i) out.append(other.components_[i]);
    return true;
}

void KyxPath::changeBase(const KyxPath& oldBase, const KyxPath& newBase) {
    // "./x" moved from /a/b to /a becomes /a/b/x, then "./b/x"; with a new base of /c it stays
    // /a/b/x.
    if (isAbsolute() || !oldBase.isAbsolute() || !newBase.isAbsolute()) return;
    makeAbsolute(oldBase);
    KyxPath relative;
    if (newBase.relativePathOf(*this, relative)) *this = relative;
}

bool KyxPath::makeUnique() {
    if (components_.empty()) return false;
    const std::string stem = getStem();
    // The stem is fixed before the loop, so the names tried are "f (1).txt", "f (2).txt" and so
    // on, never "f (1) (2).txt".
    for (int counter = 1; VwFileExists(toString()); ++counter) {
        components_.back() = stem + " (" + std::to_string(counter) + ")." + getExtension();
    }
    return true;
}

KyxPath operator+(const KyxPath& left, const KyxPath& right) {
    KyxPath sum = left;
    for (const std::string& component : right.components_) {
        if (!isDot(component)) sum.append(component);
    }
    // The separator is always the left path's.
    sum.empty_ = left.empty_ && right.empty_;
    return sum;
}

std::ostream& operator<<(std::ostream& os, const KyxPath& path) { return os << path.toString(); }

VwOstream& operator<<(VwOstream& os, const KyxPath& path) { return os << path.toString(); }

std::istream& operator>>(std::istream& is, KyxPath& path) {
    VwValue token;
    is >> token;
    // getSeparator() is never 0, so the separator counts as explicit: a lone "f" read this way is
    // absolute.
    path.parse(token.asString(), path.getSeparator());
    path.normalize();
    return is;
}

bool KyxIsDriveName(const char* name) {
    // Short-circuiting stops before reading past the terminator: "C" fails on name[1].
    return name && name[0] >= 'A' && name[0] <= 'Z' && name[1] == ':' && name[2] == '\0';
}

std::string KyxToNativeSeparators(const std::string& text) {
    std::string native = text;
    std::replace(native.begin(), native.end(), '\\', nativeSeparator());
    return native;
}

// Judged by the first character only, so ".hidden" counts as relative too.
bool KyxIsRelativePath(const std::string& text) { return !text.empty() && text.front() == '.'; }
