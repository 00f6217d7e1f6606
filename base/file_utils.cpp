#include "base/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

bool VwIsValidFileName(const std::string& name) {
    constexpr size_t kLongestName = 30;
    return !name.empty() && name.size() <= kLongestName &&
           name.find_first_of(" \t/\\.*?><") == std::string::npos;
}

bool VwReadRegularFile(const std::string& path, std::string& content) {
    content.clear();
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return false;
    struct stat status {};
    bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    char block[1 << 16];
    for (ssize_t count = 0; read && (count = ::read(descriptor, block, sizeof block)) != 0;) {
        if (count < 0) {
            read = errno == EINTR;
        } else {
            content.append(block, static_cast<size_t>(count));
        }
    }
    close(descriptor);
    return read;
}

bool VwFileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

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

// The name that the path's links lead to; the path itself where they cannot
// be followed.
std::string whereLinksLead(const std::string& path) {
    std::string file;
    return VwResolveLinks(path, file) ? file : path;
}

}  // namespace

// Split at the last slash by hand: every open and save splits a path or two,
// and parsing it into all its components costs as much as resolving it.
VwPathParts VwSplitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool VwResolveLinks(const std::string& path, std::string& file) {
    // As many links as the system itself follows for one path.
    constexpr int kMostLinks = 40;
    std::filesystem::path current = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat status {};
        // A path that cannot be looked at is written as it is, and fails there.
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            file = current.string();
            return true;
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) {
            errno = error.value();
            return false;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    errno = ELOOP;
    return false;
}

bool VwRenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), to.c_str()) == 0) {
        // The file has the name: the one it leaves is only a second.
        unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat taken {};
    if (lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool VwExchangeNames(const std::string& first, const std::string& second) {
    return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
}

VwFileIdentity::VwFileIdentity(const std::string& name, const struct stat* file)
    : absolutePath_(placeOf(name)),
      existed_(file != nullptr),
      device_(file != nullptr ? file->st_dev : 0),
      inode_(file != nullptr ? file->st_ino : 0) {}

VwFileIdentity VwFileIdentity::of(const std::string& path) {
    if (path.empty()) return {};
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    return VwFileIdentity(whereLinksLead(path), exists ? &status : nullptr);
}

VwFileIdentity VwFileIdentity::ofOpened(const std::string& name, int descriptor) {
    struct stat status {};
    const bool opened = fstat(descriptor, &status) == 0;
    return VwFileIdentity(name, opened ? &status : nullptr);
}

VwFileIdentity VwFileIdentity::ofRead(const std::string& path, const struct stat& opened) {
    return VwFileIdentity(whereLinksLead(path), &opened);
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
        return firstExists && secondExists && firstStatus.st_dev == secondStatus.st_dev &&
               firstStatus.st_ino == secondStatus.st_ino;
    }
    return normalPath(first) == normalPath(second);
}

long VwFindInFile(const std::string& text, const std::string& path, std::pair<long, int>& found,
                  long start) {
    constexpr std::streamsize kLineBuffer = 256;
    found.first = -1;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return -1;
    }
    if (start == -1) {
        found.second = 0;
    } else {
        file.seekg(start);
    }
    char line[kLineBuffer];
    while (file) {
        const long lineOffset = static_cast<long>(file.tellg());
        file.getline(line, kLineBuffer);
        const std::streamsize consumed = file.gcount();
        if (consumed == 0 && !file) {
            break;
        }
        // A line that did not fit is read on in pieces and counted once.
        if (file.fail() && !file.eof()) {
            file.clear();
        } else {
            ++found.second;
        }
        const size_t position = std::string_view(line).find(text);
        if (position != std::string_view::npos) {
            found.first = lineOffset + static_cast<long>(position);
            return found.first;
        }
    }
    return -1;
}
