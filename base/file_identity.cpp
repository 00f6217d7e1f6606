#include "base/file_identity.h"

#include "base/file_links.h"
#include "base/file_utils.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

// The path made absolute, its links and its "." and ".." resolved as far as
// it exists; the path made normal alone when that fails.
std::filesystem::path normalPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return std::filesystem::path(path).lexically_normal();
    std::filesystem::path normal = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : normal;
}

// The place of a name: its folder resolved as normalPath resolves it, and its
// own name as it is. A name that is no entry of its folder ("", "." or "..")
// is a folder, resolved whole.
std::string placeOf(const std::string& name) {
    const VwPathParts parts = VwSplitPath(name);
    if (parts.name.empty() || parts.name == "." || parts.name == "..") {
        return normalPath(name).string();
    }
    return (normalPath(parts.folder) / parts.name).string();
}

}  // namespace

VwFileIdentity::VwFileIdentity(const std::string& name, const struct stat* file)
    : absolutePath_(placeOf(name)),
      existed_(file != nullptr),
      device_(file != nullptr ? file->st_dev : 0),
      inode_(file != nullptr ? file->st_ino : 0) {}

VwFileIdentity VwFileIdentity::of(const std::string& path) {
    if (path.empty()) return {};
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    return VwFileIdentity(VwWhereLinksLead(path), exists ? &status : nullptr);
}

VwFileIdentity VwFileIdentity::ofOpened(const std::string& name, int descriptor) {
    struct stat status {};
    const bool opened = fstat(descriptor, &status) == 0;
    return VwFileIdentity(name, opened ? &status : nullptr);
}

VwFileIdentity VwFileIdentity::ofRead(const std::string& path, const struct stat& opened) {
    return VwFileIdentity(VwWhereLinksLead(path), &opened);
}

VwFileIdentity VwFileIdentity::movedTo(const std::string& name) const {
    VwFileIdentity moved = *this;
    moved.absolutePath_ = placeOf(name);
    return moved;
}

VwFileIdentity VwFileIdentity::renamedTo(const std::string& fileName) const {
    VwFileIdentity renamed = *this;
    renamed.absolutePath_ =
        (std::filesystem::path(VwSplitPath(absolutePath_).folder) / fileName).string();
    return renamed;
}

VwFileIdentity VwFileIdentity::beside(const std::string& suffix) const {
    if (absolutePath_.empty()) return {};
    const std::string name = absolutePath_ + suffix;
    struct stat status {};
    const bool exists = lstat(name.c_str(), &status) == 0;
    if (exists && S_ISLNK(status.st_mode)) return of(name);
    VwFileIdentity found = *this;
    found.absolutePath_ = name;
    found.existed_ = exists;
    found.device_ = exists ? status.st_dev : 0;
    found.inode_ = exists ? status.st_ino : 0;
    return found;
}

bool VwFileIdentity::isSameFile(const VwFileIdentity& other) const {
    return existed_ && other.existed_ && device_ == other.device_ && inode_ == other.inode_;
}

bool VwFileIdentity::isSamePlace(const VwFileIdentity& other) const {
    return !absolutePath_.empty() && absolutePath_ == other.absolutePath_;
}

bool VwFileIdentity::isNamedBy(const std::string& path) const {
    const VwFileIdentity named = of(path);
    return isSameFile(named) || isSamePlace(named);
}

bool VwIsSameFile(const std::string& first, const std::string& second) {
    struct stat firstStatus {};
    struct stat secondStatus {};
    const bool firstExists = stat(first.c_str(), &firstStatus) == 0;
    const bool secondExists = stat(second.c_str(), &secondStatus) == 0;
    if (firstExists || secondExists) {
        return firstExists && secondExists && VwIsSameFile(firstStatus, secondStatus);
    }
    return normalPath(first) == normalPath(second);
}

bool VwIsSameFile(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
