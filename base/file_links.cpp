#include "base/file_links.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// The folder that holds an entry, given as the text of the path before the
// entry's name: "." for none.
std::string folderText(std::string_view before) {
    return before.empty() ? std::string(".") : std::string(before);
}

// Whether a write may follow the link, found with its status in the folder
// that `folder` names: the kernel's rule for links in shared folders
// (fs.protected_symlinks), kept by the library itself as it follows links on
// its own, where the kernel never looks and which many machines leave off.
// In a folder that every user may write into and only an entry's owner may
// rename from (a sticky one, as /tmp), a link that neither this user nor the
// folder's owner made may have been planted by another user, to turn a write
// to a file of their choice.
bool mayFollowForWrite(const std::string& folder, const struct stat& status) {
    if (status.st_uid == geteuid()) return true;
    struct stat holder {};
    if (stat(folder.c_str(), &holder) != 0) return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (holder.st_mode & kShared) != kShared || holder.st_uid == status.st_uid;
}

// Where the link leads, into `target`, unless it may not be followed: 0, or
// why not as an errno value.
int readLink(const std::string& link, bool allowed, std::filesystem::path& target) {
    if (!allowed) return EACCES;
    std::error_code error;
    target = std::filesystem::read_symlink(link, error);
    return error.value();
}

// Whether the path, looked at in one call, has no link to follow: the kernel
// refuses every link on its way (ELOOP), and answers as a walk name by name
// would where it stops earlier, at a name that is missing or cannot be
// looked at, past which nothing is a link. A kernel that cannot say (no such
// call, or a sandbox that refuses it) leaves the walk to find out.
bool hasNoLinks(const std::string& path) {
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int before = errno;
    const long descriptor = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (descriptor >= 0) {
        ::close(static_cast<int>(descriptor));
        return true;
    }
    const int reason = errno;
    if (reason == ENOENT || reason == ENOTDIR || reason == EACCES) return true;
    errno = before;
    return false;
}

// Follows the path's links as VwResolveLinks does, where `mayFollow`
// answers true for each link. The path is walked name by name, from its
// start: a link met on the way, as a folder's name or as the last name, is
// replaced in the text by what it names, and the walk goes on through that.
// Until a link is met the text is the path's own, and what stands before a
// name has no link left, so that a relative link is read from the folder
// that the text before it names.
template <typename MayFollow>
bool followLinks(const std::string& path, std::string& file, const MayFollow& mayFollow) {
    // As many links as the system itself follows for one path.
    constexpr int kMostLinks = 40;
    file = path;
    // Most paths have no link: one look at the whole path spares a look at
    // each of its folders.
    if (hasNoLinks(path)) return true;
    int followed = 0;
    for (std::size_t end = 0;;) {
        const std::size_t start = file.find_first_not_of('/', end);
        if (start == std::string::npos) return true;
        end = std::min(file.find('/', start), file.size());
        const std::string entry = file.substr(0, end);
        struct stat status {};
        // What cannot be looked at is written as it is, and fails there.
        if (lstat(entry.c_str(), &status) != 0) return true;
        if (!S_ISLNK(status.st_mode)) continue;
        const bool allowed = mayFollow(folderText(std::string_view(file).substr(0, start)), status);
        std::filesystem::path target;
        const int refusal = followed++ == kMostLinks ? ELOOP : readLink(entry, allowed, target);
        if (refusal != 0) {
            file = entry;
            errno = refusal;
            return false;
        }
        const std::string rest = file.substr(end);
        file =
            (target.is_absolute() ? std::string() : file.substr(0, start)) + target.string() + rest;
        end = target.is_absolute() ? 0 : start;
    }
}

}  // namespace

bool VwHasNoLinks(const std::string& path) { return !path.empty() && hasNoLinks(path); }

bool VwResolveLinks(const std::string& path, std::string& file) {
    return followLinks(path, file, mayFollowForWrite);
}

std::string VwWhereLinksLead(const std::string& path) {
    std::string file;
    return followLinks(path, file, [](const std::string&, const struct stat&) { return true; })
               ? file
               : path;
}
