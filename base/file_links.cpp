#include "base/file_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Whether a write may follow the link, found with its status: the kernel's
// rule for links in shared folders (fs.protected_symlinks), kept by the
// library itself as it follows links on its own, where the kernel never
// looks and which many machines leave off. In a folder that every user may
// write into and only an entry's owner may rename from (a sticky one, as
// /tmp), a link that neither this user nor the folder's owner made may have
// been planted by another user, to turn a write to a file of their choice.
bool mayFollowForWrite(const std::filesystem::path& link, const struct stat& status) {
    if (status.st_uid == geteuid()) return true;
    const std::filesystem::path parent = link.parent_path();
    struct stat folder {};
    if (stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kShared) != kShared || folder.st_uid == status.st_uid;
}

// Follows the path's links as VwResolveLinks does, where `mayFollow`
// answers true for each link.
template <typename MayFollow>
bool followLinks(const std::string& path, std::string& file, const MayFollow& mayFollow) {
    // As many links as the system itself follows for one path.
    constexpr int kMostLinks = 40;
    std::filesystem::path current = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        file = current.string();
        struct stat status {};
        // A path that cannot be looked at is written as it is, and fails there.
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        if (!mayFollow(current, status)) {
            errno = EACCES;
            return false;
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

}  // namespace

bool VwResolveLinks(const std::string& path, std::string& file) {
    return followLinks(path, file, mayFollowForWrite);
}

std::string VwWhereLinksLead(const std::string& path) {
    std::string file;
    return followLinks(path, file,
                       [](const std::filesystem::path&, const struct stat&) { return true; })
               ? file
               : path;
}
