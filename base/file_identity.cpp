#include "base/file_identity.h"

#include "base/file_links.h"
#include "base/file_utils.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// The path made absolute and normal by its names alone, as the resolution of
// a path without links gives it (no separator at its end).
std::filesystem::path lexicallyNormal(const std::filesystem::path& absolute) {
    const std::filesystem::path normal = absolute.lexically_normal();
    return normal.has_relative_path() && !normal.has_filename() ? normal.parent_path() : normal;
}

// The path made absolute, its links and its "." and ".." resolved as far as
// it exists; the path made normal alone when that fails. A path known to have
// no links (`followed`), or found to have none, is resolved by its names.
std::filesystem::path normalPath(const std::string& path, bool followed) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return std::filesystem::path(path).lexically_normal();
    if (followed || VwHasNoLinks(absolute.string())) return lexicallyNormal(absolute);
    std::filesystem::path normal = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : normal;
}

// The place of a name: its folder resolved as normalPath resolves it, and its
// own name as it is. A name that is no entry of its folder ("", "." or "..")
// is a folder, resolved whole.
std::string placeOf(const std::string& name, bool followed = false) {
    const VwPathParts parts = VwSplitPath(name);
    if (parts.name.empty() || parts.name == "." || parts.name == "..") {
        return normalPath(name, followed).string();
    }
    return (normalPath(parts.folder, followed) / parts.name).string();
}

}  // namespace

VwFileIdentity::VwFileIdentity(std::string place, const struct stat* file)
    : absolutePath_(std::move(place)),
      existed_(file != nullptr),
      device_(file != nullptr ? file->st_dev : 0),
      inode_(file != nullptr ? file->st_ino : 0) {}

VwFileIdentity VwFileIdentity::of(const std::string& path) {
    if (path.empty()) return {};
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    return VwFileIdentity(placeOf(VwWhereLinksLead(path)), exists ? &status : nullptr);
}

VwFileIdentity VwFileIdentity::ofFollowed(const std::string& name, const struct stat* file) {
    return VwFileIdentity(placeOf(name, true), file);
}

VwFileIdentity VwFileIdentity::ofOpened(const std::string& name, int descriptor) {
    struct stat status {};
    const bool opened = fstat(descriptor, &status) == 0;
    return VwFileIdentity(placeOf(name), opened ? &status : nullptr);
}

VwFileIdentity VwFileIdentity::ofRead(const std::string& path, const struct stat& opened) {
    return VwFileIdentity(placeOf(VwWhereLinksLead(path)), &opened);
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
    return normalPath(first, false) == normalPath(second, false);
}

bool VwIsSameFile(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
