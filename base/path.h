#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

class VwOstream;

// A file-system path, or the path of a URL, held as its list of components
// (never an empty one) and a separator for its text form. A separator
// argument of 0 means the native separator, "/".
class KyxPath {
  public:
    // The empty path, with the native separator.
    KyxPath();
    explicit KyxPath(const std::string& text, char separator = 0);

    // A text with a separator that does not begin with one is relative: "."
    // goes in front ("dir/f" is "./dir/f"); so does a lone name parsed with the
    // native separator, while one parsed with an explicit separator is absolute.
    void parse(const std::string& text, char separator);
    std::string toString(char separator = 0, bool forceLeadingSeparator = false) const;

    bool isEmpty() const { return empty_; }
    char getSeparator() const { return separator_; }
    unsigned getComponentCount() const { return static_cast<unsigned>(components_.size()); }
    // The component at the index, or an empty text past the last one.
    const std::string& getComponent(unsigned index) const;
    const std::string& getLastComponent() const;
    // Absolute: a first component that is neither "." nor "..".
    bool isAbsolute() const;
    // One component, or "." and one more.
    bool isBareName() const;

    void append(const std::string& component);
    void clear();

    // The extension and the stem of the last component; a "?" ends the name.
    std::string getExtension() const;
    std::string getStem() const;
    void replaceExtension(const std::string& extension);

    // Removes every "." component but a leading one.
    void normalize();
    // The components from pos0 to pos1 included (-1: the last one).
    KyxPath getSubPath(int pos0, int pos1) const;
    KyxPath getParent() const;

    // Puts the base in front of this path, applying its "." and ".." components.
    KyxPath& resolve(const KyxPath& base);
    bool makeAbsolute(const KyxPath& base);
    bool resolveDotted(const KyxPath& base);
    // When this path is a prefix of `other`, `out` becomes `other` relative to it.
    bool relativePathOf(const KyxPath& other, KyxPath& out) const;
    // Keeps a path that is relative to oldBase pointing at the same place,
    // relative to newBase when it lies below it, absolute otherwise.
    void changeBase(const KyxPath& oldBase, const KyxPath& newBase);
    // Renames the last component "stem (n).ext" until nothing exists under it.
    bool makeUnique();

    friend KyxPath operator+(const KyxPath& left, const KyxPath& right);
    friend bool operator<(const KyxPath& left, const KyxPath& right) {
        return left.components_ < right.components_;
    }

  private:
    std::vector<std::string> components_;
    bool empty_ = true;
    char separator_;
};

std::ostream& operator<<(std::ostream& os, const KyxPath& path);
VwOstream& operator<<(VwOstream& os, const KyxPath& path);
// Reads one value token, parses it with the path's own separator and normalises it.
std::istream& operator>>(std::istream& is, KyxPath& path);

// An upper-case letter and ":", as in "C:".
bool KyxIsDriveName(const char* name);
// The text with every backslash turned into the native "/".
std::string KyxToNativeSeparators(const std::string& text);
// A non-empty text that begins with ".".
bool KyxIsRelativePath(const std::string& text);
