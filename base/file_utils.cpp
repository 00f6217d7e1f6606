#include "base/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Where a rename to the path puts a file: its folder resolved as normalPath
// resolves it, and its own name, which the rename replaces whatever it is.
std::filesystem::path placeOf(const std::string& path) {
    const VwPathParts parts = VwSplitPath(path);
    return normalPath(parts.folder) / parts.name;
}

}  // namespace

VwPathParts VwSplitPath(const std::string& path) {
    const std::filesystem::path parsed(path);
    const std::filesystem::path folder = parsed.parent_path();
    return {folder.empty() ? "." : folder.string(), parsed.filename().string()};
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

VwFileIdentity VwFileIdentity::of(const std::string& path) {
    VwFileIdentity identity;
    if (path.empty()) return identity;
    identity.absolutePath_ = normalPath(path).string();
    struct stat status {};
    identity.existed_ = stat(path.c_str(), &status) == 0;
    identity.device_ = status.st_dev;
    identity.inode_ = status.st_ino;
    return identity;
}

VwFileIdentity VwFileIdentity::ofOpened(const std::string& path, int descriptor) {
    VwFileIdentity identity;
    struct stat status {};
    identity.existed_ = fstat(descriptor, &status) == 0;
    identity.device_ = status.st_dev;
    identity.inode_ = status.st_ino;
    return identity.movedTo(path);
}

VwFileIdentity VwFileIdentity::ofRead(const std::string& path, const struct stat& opened) {
    VwFileIdentity identity;
    identity.absolutePath_ = normalPath(path).string();
    identity.existed_ = true;
    identity.device_ = opened.st_dev;
    identity.inode_ = opened.st_ino;
    return identity;
}

VwFileIdentity VwFileIdentity::movedTo(const std::string& path) const {
    VwFileIdentity moved = *this;
    moved.absolutePath_ = placeOf(path).string();
    return moved;
}

bool VwFileIdentity::isNamedBy(const std::string& path) const {
    if (absolutePath_.empty() || path.empty()) return false;
    struct stat status {};
    if (existed_ && stat(path.c_str(), &status) == 0 && status.st_dev == device_ &&
        status.st_ino == inode_)
        return true;
    return normalPath(path).string() == absolutePath_;
}

bool VwFileIdentity::isSameFile(const VwFileIdentity& other) const {
    return existed_ && other.existed_ && device_ == other.device_ && inode_ == other.inode_;
}

bool VwFileIdentity::isSamePlace(const VwFileIdentity& other) const {
    return !absolutePath_.empty() && absolutePath_ == other.absolutePath_;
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
