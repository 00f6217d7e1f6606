#include "base/save_leftovers.h"

#include "base/file_identity.h"
#include "base/file_utils.h"
#include "base/message_sink.h"
#include "base/new_file_name.h"
#include "base/write_reports.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Whether a save of this process can have made a file of the owner: its own
// saves' files are this user's, but root's take the owner of the file that
// they replace (see VwFileAccess).
bool mayBeThisUsersSave(uid_t owner) {
    const uid_t self = ::geteuid();
    return owner == self || self == 0;
}

// Whether the open file has no name but the one it was opened by, or one
// other at `target`: what a dead save's rename onto the target leaves where
// the file system can only link, then unlink (see VwRenameNoReplace).
bool hasNoOtherName(const struct stat& opened, const std::string& target) {
    struct stat kept {};
    return opened.st_nlink == 1 ||
           (opened.st_nlink == 2 && !target.empty() && ::lstat(target.c_str(), &kept) == 0 &&
            VwIsSameFile(opened, kept));
}

// Whether the open file is a dead save's: a regular file of this user with
// one link (or a second at `target`) whose lock no open save holds. The
// lock, taken, goes with the descriptor.
bool isDeadSavesFile(int descriptor, struct stat& opened, const std::string& target = {}) {
    return ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
           mayBeThisUsersSave(opened.st_uid) && hasNoOtherName(opened, target) &&
           ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

// Removes the entry only if it is a dead save's file, still under its name,
// its second name at `target` left. True when it did.
bool removeIfDead(const std::string& path, const std::string& target = {}) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat opened {};
    struct stat named {};
    const bool dead = isDeadSavesFile(descriptor, opened, target) &&
                      ::lstat(path.c_str(), &named) == 0 && VwIsSameFile(opened, named) &&
                      ::unlink(path.c_str()) == 0;
    ::close(descriptor);
    return dead;
}

// Whether a running save holds the lock of the file at the path, as it does
// from the new file's creation to its end.
bool isHeldBySave(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

// A file that no save left stands at the name, or, where it could not go
// back there, aside.
void reportNoLeftover(const std::string& name, const std::string& aside) {
    const std::string where =
        aside.empty()
            ? "a file stands there that no save of this program left"
            : "a file that no save of this program left stood there and is now \"" + aside + "\"";
    VwGetMessageSink()->error(
        "Cannot write \"" + name + "\": " + where + ", and the save does not replace it", 0);
}

}  // namespace

VwSaveLeftovers::VwSaveLeftovers(const std::string& folder) : folder_(folder), handle_(folder) {
    if (!handle_.isOpen() || !handle_.tryLockExclusive()) return;
    // A folder that cannot be read has no leftovers that this user could remove.
    const int descriptor = ::dup(handle_.descriptor());
    DIR* entries = descriptor < 0 ? nullptr : ::fdopendir(descriptor);
    if (entries == nullptr) {
        if (descriptor >= 0) ::close(descriptor);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        std::string target = VwNewFileTarget(entry->d_name);
        if (!target.empty()) byTarget_[std::move(target)].emplace_back(entry->d_name);
    }
    ::closedir(entries);
}

void VwSaveLeftovers::removeFor(const std::string& targetName) {
    const auto found = byTarget_.find(targetName);
    if (found == byTarget_.end()) return;
    for (const std::string& name : found->second) {
        removeIfDead(folder_ + "/" + name, folder_ + "/" + targetName);
    }
    byTarget_.erase(found);
}

bool VwSaveLeftovers::removeSecondNameFor(const std::string& targetName, const struct stat& file) {
    const auto found = byTarget_.find(targetName);
    if (found == byTarget_.end()) return false;
    for (const std::string& name : found->second) {
        const std::string path = folder_ + "/" + name;
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && VwIsSameFile(named, file)) {
            return ::unlink(path.c_str()) == 0;
        }
    }
    return false;
}

void VwRemoveLeftoversOf(const std::string& target) {
    const VwPathParts parts = VwSplitPath(target);
    VwSaveLeftovers(parts.folder).removeFor(parts.name);
}

bool VwRemoveReplacedFilesName(const std::string& newFilesTarget, const std::string& kept,
                               const std::string& placedAt) {
    struct stat file {};
    if (::lstat(kept.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink != 2 ||
        file.st_uid != ::geteuid() || isHeldBySave(placedAt)) {
        return false;
    }
    const VwPathParts parts = VwSplitPath(newFilesTarget);
    return VwSaveLeftovers(parts.folder).removeSecondNameFor(parts.name, file);
}

VwSavesName VwLookAtSavesName(const std::string& name, struct stat& found) {
    if (::lstat(name.c_str(), &found) != 0) {
        if (errno == ENOENT) return VwSavesName::vacant;
        VwReportFailedWrite(name, "leftover");
        return VwSavesName::refused;
    }
    if (S_ISLNK(found.st_mode)) return VwSavesName::leftover;
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    const bool dead =
        descriptor >= 0 && isDeadSavesFile(descriptor, opened) && VwIsSameFile(opened, found);
    if (descriptor >= 0) ::close(descriptor);
    if (dead) return VwSavesName::leftover;
    reportNoLeftover(name, "");
    return VwSavesName::refused;
}

// Taken aside first, and removed there only when a save left it.
bool VwRemoveSavesLeftoverAt(const std::string& name, const std::string& secondNameOf) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
        return errno == ENOENT || VwReportFailedWrite(name, "leftover");
    }
    const auto leftover = [&secondNameOf](const std::string& aside) {
        struct stat taken {};
        struct stat file {};
        if (::lstat(aside.c_str(), &taken) != 0) return false;
        const bool second = !secondNameOf.empty() && ::stat(secondNameOf.c_str(), &file) == 0 &&
                            VwIsSameFile(taken, file);
        return S_ISLNK(taken.st_mode) || second ? ::unlink(aside.c_str()) == 0
                                                : removeIfDead(aside);
    };
    std::string aside;
    if (VwTakeAside(name, leftover, aside)) return true;
    if (errno != EEXIST) return VwReportFailedWrite(name, "leftover");
    reportNoLeftover(name, aside);
    return false;
}
