#include "base/save_leftovers.h"

#include "base/file_identity.h"
#include "base/file_utils.h"
#include "base/message_sink.h"
#include "base/new_file_name.h"
#include "base/this_users_saves.h"
#include "base/write_reports.h"

#include <array>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The mode of the file open at the descriptor, which may be one opened only
// to locate it: through the system call itself, which the C library of our
// oldest platform does not wrap.
bool setMode(int descriptor, mode_t mode) {
    constexpr long kChangeModeAt = 452;
    return ::syscall(kChangeModeAt, descriptor, "", mode, AT_EMPTY_PATH) == 0;
}

constexpr int kLookFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the file at the name, its own name not followed, to look at it and
// take its lock, whatever its mode: a file of this user that this user may
// not read (a copy that failed before it got its mode, a file of mode 0200 or
// 0004) has the owner's read bit for the moment of the open. The name may
// hold another file by then: callers compare the file opened with the one
// that they looked at.
int openToLook(const std::string& path) {
    const int descriptor = ::open(path.c_str(), kLookFlags);
    if (descriptor >= 0 || errno != EACCES) return descriptor;
    const int located = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (located < 0) return -1;
    struct stat status {};
    int opened = -1;
    if (::fstat(located, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
        const mode_t mode = status.st_mode & 07777;
        const mode_t readable = mode | S_IRUSR;
        struct stat now {};
        if (setMode(located, readable)) {
            opened = ::open(path.c_str(), kLookFlags);
            // A mode that a running save gave its file meanwhile stays.
            if (::fstat(located, &now) == 0 && (now.st_mode & 07777) == readable) {
                setMode(located, mode);
            }
        }
    }
    ::close(located);
    return opened;
}

// Whether the file is also at `other`, its own name not followed: removed
// under the name it was found by, it stays whole there.
bool isSecondNameOf(const struct stat& file, const std::string& other) {
    struct stat kept {};
    return file.st_nlink >= 2 && !other.empty() && ::lstat(other.c_str(), &kept) == 0 &&
           VwIsSameFile(file, kept);
}

// Whether the open file is a dead save's: a regular file with one name, or a
// second at `target`, that this user's save may take (VwIsThisUsersSave), and
// whose lock no open save holds. The lock, taken, goes with the descriptor.
bool isDeadSavesFile(int descriptor, struct stat& opened, const std::string& target = {}) {
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
    const bool only = opened.st_nlink == 1;
    return (only || (opened.st_nlink == 2 && isSecondNameOf(opened, target))) &&
           VwIsThisUsersSave(descriptor, "", only ? VwNameOfFile::only : VwNameOfFile::second) &&
           ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

// Removes the entry only if it is a dead save's file, still under its name,
// its second name at `target` left. True when it did.
bool removeIfDead(const std::string& path, const std::string& target = {}) {
    const int descriptor = openToLook(path);
    if (descriptor < 0) return false;
    struct stat opened {};
    struct stat named {};
    const bool dead = isDeadSavesFile(descriptor, opened, target) &&
                      ::lstat(path.c_str(), &named) == 0 && VwIsSameFile(opened, named) &&
                      ::unlink(path.c_str()) == 0;
    if (dead && opened.st_nlink == 1) VwForgetSavesFile(descriptor);
    ::close(descriptor);
    return dead;
}

// Whether a running save holds the lock of the file at the path, as it does
// from the new file's creation to its end.
bool isHeldBySave(const std::string& path) {
    const int descriptor = openToLook(path);
    if (descriptor < 0) return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

// The owner's user name, or its number where no account has it.
std::string ownerName(uid_t owner) {
    struct passwd account {};
    struct passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (::getpwuid_r(owner, &account, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        return found->pw_name;
    }
    return "user " + std::to_string(owner);
}

// A file that no save of this user left stands at the name, or, where it
// could not go back there, aside. Another user's file is named by its owner:
// it may hold their rescued edits, theirs to take back.
void reportNoLeftover(const std::string& name, const struct stat& file, const std::string& aside) {
    const bool theirs =
        !VwIsThisUsersSave(AT_FDCWD, aside.empty() ? name : aside, VwNameOfFile::only);
    const std::string whose = theirs ? "a file of " + ownerName(file.st_uid) : "a file";
    const std::string why =
        theirs ? ", which a save of theirs may have left" : " that no save of this program left";
    const std::string where = aside.empty() ? whose + " stands there" + why
                                            : whose + why + (theirs ? "," : "") +
                                                  " stood there and is now \"" + aside + "\"";
    VwGetMessageSink()->error(
        "Cannot write \"" + name + "\": " + where + ", and the save does not replace it", 0);
}

// Another user's file under a new file's name, which no running save holds,
// stays beside the file that this user's save cleared.
void nameIfTheirs(const std::string& path) {
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink != 1 ||
        VwIsThisUsersSave(AT_FDCWD, path, VwNameOfFile::only) || isHeldBySave(path)) {
        return;
    }
    VwGetMessageSink()->warning("\"" + path + "\" stays: a file of " + ownerName(file.st_uid) +
                                    ", which a save of theirs may have left",
                                0);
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
        const std::string path = folder_ + "/" + name;
        if (!removeIfDead(path, folder_ + "/" + targetName)) nameIfTheirs(path);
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
    // A second name, whoever owns the file (see VwIsThisUsersSave): root's
    // save replaces a file of any user.
    if (::lstat(kept.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink != 2 ||
        isHeldBySave(placedAt)) {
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
    const int descriptor = openToLook(name);
    struct stat opened {};
    const bool dead =
        descriptor >= 0 && isDeadSavesFile(descriptor, opened) && VwIsSameFile(opened, found);
    if (descriptor >= 0) ::close(descriptor);
    if (dead) return VwSavesName::leftover;
    reportNoLeftover(name, found, "");
    return VwSavesName::refused;
}

// Taken aside first, and removed there only when a save left it.
bool VwRemoveSavesLeftoverAt(const std::string& name, const std::string& secondNameOf) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
        return errno == ENOENT || VwReportFailedWrite(name, "leftover");
    }
    // Another user's file is never this save's: it is not even moved.
    if (S_ISREG(status.st_mode) && !VwIsThisUsersSave(AT_FDCWD, name, VwNameOfFile::only) &&
        !isSecondNameOf(status, secondNameOf)) {
        reportNoLeftover(name, status, "");
        return false;
    }
    const auto leftover = [&secondNameOf](const std::string& aside) {
        struct stat taken {};
        if (::lstat(aside.c_str(), &taken) != 0) return false;
        return S_ISLNK(taken.st_mode) || isSecondNameOf(taken, secondNameOf)
                   ? ::unlink(aside.c_str()) == 0
                   : removeIfDead(aside);
    };
    std::string aside;
    if (VwTakeAside(name, leftover, aside)) return true;
    if (errno != EEXIST) return VwReportFailedWrite(name, "leftover");
    reportNoLeftover(name, status, aside);
    return false;
}
