#include "base/new_file.h"

#include "base/file_access.h"
#include "base/file_renames.h"
#include "base/file_utils.h"
#include "base/message_sink.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMark = ".new-";
// The mark of a name that no cleanup takes for a leftover, given to another
// program's file that a save could not put back where it found it.
constexpr std::string_view kOtherMark = ".other-";
constexpr std::size_t kRandomLength = 12;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A taken name, or one lost to a cleanup, is drawn again; after this many the
// folder is not sane.
constexpr int kAttempts = 100;

bool randomSuffix(std::string& suffix, std::string_view mark = kMark) {
    std::array<unsigned char, kRandomLength> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return false;
    suffix.assign(mark);
    for (unsigned char byte : bytes) suffix += kAlphabet[byte % kAlphabet.size()];
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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
    return opened.st_nlink == 1 || (opened.st_nlink == 2 && !target.empty() &&
                                    ::lstat(target.c_str(), &kept) == 0 && sameFile(opened, kept));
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
                      ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named) &&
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

// Moves what the name holds aside, under a name drawn for it, where only the
// program looks: a file that another program renames to the name meanwhile
// is never taken for it. What `keep` refuses goes back under the name, and
// the answer is false with errno EEXIST: another program's file is never this
// program's to remove. `aside` is the drawn name while it holds the file:
// where `keep` took it, or where a third has taken the name meanwhile and the
// file stays aside; else it is empty.
template <typename Keep>
bool takeAside(const std::string& name, const Keep& keep, std::string& aside) {
    std::string suffix;
    if (!randomSuffix(suffix)) return false;
    aside = name + suffix;
    if (!VwRenameNoReplace(name, aside)) {
        aside.clear();
        return false;
    }
    if (keep(aside)) return true;
    if (VwRenameNoReplace(aside, name)) aside.clear();
    errno = EEXIST;
    return false;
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

VwNewFile::VwNewFile(const std::string& target) : VwNewFile(target, target) {}

VwNewFile::VwNewFile(const std::string& target, const std::string& accessOf) : target_(target) {
    const VwFileAccess access = VwFileAccess::of(accessOf);
    std::string suffix;
    for (int attempt = 0; attempt < kAttempts && !isOpen(); ++attempt) {
        if (!randomSuffix(suffix)) break;
        path_ = target + suffix;
        if (!createLocked(access.creationMode()) && errno != EEXIST) break;
    }
    if (isOpen() && access.giveTo(descriptor_, accessOf)) return;
    const int reason = errno;
    if (isOpen()) {
        close();
        ::unlink(path_.c_str());
    }
    path_.clear();
    errno = reason;
}

// Creates the file under path_ and takes its lock. A cleanup that took the
// file first removed it under that lock, and the name holds nothing of it:
// the file is then given up, with EEXIST, so that a new name is drawn. A
// step that fails removes the file that it made.
bool VwNewFile::createLocked(mode_t mode) {
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor_ < 0) return false;
    int locked = 0;
    do {
        locked = ::flock(descriptor_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat named {};
    const int looked = locked == 0 ? ::lstat(path_.c_str(), &named) : -1;
    if (looked == 0 && isThis(named)) return true;
    const bool lost = looked == 0 || (locked == 0 && errno == ENOENT);
    const int reason = lost ? EEXIST : errno;
    close();
    if (!lost) ::unlink(path_.c_str());
    errno = reason;
    return false;
}

bool VwNewFile::isAt(const std::string& name) const {
    struct stat named {};
    return ::lstat(name.c_str(), &named) == 0 && isThis(named);
}

bool VwNewFile::isThis(const struct stat& named) const {
    struct stat opened {};
    return ::fstat(descriptor_, &opened) == 0 && sameFile(opened, named);
}

VwNewFile::~VwNewFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool VwNewFile::write(std::string_view content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count =
            ::write(descriptor_, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool VwNewFile::sync() { return ::fsync(descriptor_) == 0; }

bool VwNewFile::close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0;
}

bool VwNewFile::renameOverTarget() {
    if (std::rename(path_.c_str(), target_.c_str()) != 0) return false;
    path_.clear();
    return true;
}

bool VwNewFile::takeBackFromTarget(std::string& aside) {
    if (!takeAside(
            target_, [this](const std::string& taken) { return isAt(taken); }, aside)) {
        return false;
    }
    path_ = aside;
    aside.clear();
    return true;
}

bool VwNewFile::returnToTarget() {
    if (!VwRenameNoReplace(path_, target_)) return false;
    path_.clear();
    return true;
}

VwReplaced VwNewFile::replace(const std::string& path, const struct stat* expected,
                              std::string& aside) {
    aside.clear();
    if (expected == nullptr) return moveToVacant(path);
    if (!VwExchangeNames(path_, path)) {
        // The file found there has gone since: the place is free.
        if (errno == ENOENT) return moveToVacant(path);
        if (errno != EINVAL) return VwReplaced::failed;
        if (std::rename(path_.c_str(), path.c_str()) != 0) return VwReplaced::failed;
        path_.clear();
        return VwReplaced::done;
    }
    // What stood at the path now has this file's own name.
    struct stat displaced {};
    if (::lstat(path_.c_str(), &displaced) == 0 && sameFile(displaced, *expected)) {
        ::unlink(path_.c_str());
        path_.clear();
        return VwReplaced::done;
    }
    // Back where each stood. Should that fail, or a third program's step come
    // in between, the file under this one's own name is another program's.
    if (!VwExchangeNames(path_, path) || !isAt(path_)) setAsideAnothers(path, aside);
    return VwReplaced::byAnother;
}

// The file under this one's own name, another program's, goes where no
// cleanup takes it for a save's leftover, by a rename that replaces nothing;
// `aside` names where it stays, if anywhere.
void VwNewFile::setAsideAnothers(const std::string& path, std::string& aside) {
    std::string suffix;
    const bool moved = randomSuffix(suffix, kOtherMark) && VwRenameNoReplace(path_, path + suffix);
    aside = moved ? path + suffix : path_;
    path_.clear();
    struct stat status {};
    if (::lstat(aside.c_str(), &status) != 0) aside.clear();
}

VwReplaced VwNewFile::moveToVacant(const std::string& path) {
    if (VwRenameNoReplace(path_, path)) {
        path_.clear();
        return VwReplaced::done;
    }
    return errno == EEXIST ? VwReplaced::byAnother : VwReplaced::failed;
}

std::string VwNewFileTarget(std::string_view entryName) {
    const std::size_t suffixLength = kMark.size() + kRandomLength;
    if (entryName.size() <= suffixLength) return {};
    const std::string_view suffix = entryName.substr(entryName.size() - suffixLength);
    if (!suffix.starts_with(kMark) ||
        suffix.find_first_not_of(kAlphabet, kMark.size()) != std::string_view::npos)
        return {};
    return std::string(entryName.substr(0, entryName.size() - suffixLength));
}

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
        if (::lstat(path.c_str(), &named) == 0 && sameFile(named, file)) {
            return ::unlink(path.c_str()) == 0;
        }
    }
    return false;
}

std::string VwFolderOf(const std::string& path) { return VwSplitPath(path).folder; }

bool VwCheckReplaceable(const std::string& path) {
    struct stat target {};
    if (::lstat(path.c_str(), &target) != 0 || S_ISREG(target.st_mode) || S_ISLNK(target.st_mode)) {
        return true;
    }
    VwGetMessageSink()->error("Cannot write \"" + path + "\": it is not a regular file", 0);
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
        descriptor >= 0 && isDeadSavesFile(descriptor, opened) && sameFile(opened, found);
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
                            sameFile(taken, file);
        return S_ISLNK(taken.st_mode) || second ? ::unlink(aside.c_str()) == 0
                                                : removeIfDead(aside);
    };
    std::string aside;
    if (takeAside(name, leftover, aside)) return true;
    if (errno != EEXIST) return VwReportFailedWrite(name, "leftover");
    reportNoLeftover(name, aside);
    return false;
}

bool VwReportFailedWrite(const std::string& path, const char* step) {
    const std::string reason = std::strerror(errno);
    VwGetMessageSink()->error("Cannot write \"" + path + "\" (" + step + "): " + reason, 0);
    return false;
}

bool VwReportUnfollowedLink(const std::string& link) {
    if (errno != EACCES) return VwReportFailedWrite(link, "link");
    VwGetMessageSink()->error("Cannot write through \"" + link +
                                  "\": a link in a sticky folder that every user may write into, "
                                  "owned by neither this user nor the folder's owner, is not "
                                  "followed",
                              0);
    return false;
}
