#include "base/new_file.h"

#include "base/file_access.h"
#include "base/file_identity.h"
#include "base/file_renames.h"
#include "base/new_file_name.h"
#include "base/this_users_saves.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A taken name, or one lost to a cleanup, is drawn again; after this many the
// folder is not sane.
constexpr int kAttempts = 100;

}  // namespace

VwNewFile::VwNewFile(const std::string& target) : VwNewFile(target, target) {}

VwNewFile::VwNewFile(const std::string& target, const std::string& accessOf)
    : VwNewFile(target, VwFileAccess::of(accessOf), accessOf) {}

VwNewFile::VwNewFile(const std::string& target, const VwFileAccess& access,
                     const std::string& accessOf)
    : target_(target) {
    create(access, accessOf);
}

VwNewFile::VwNewFile(int folder, const std::string& target, const VwFileAccess& access,
                     const std::string& shown)
    : folder_(folder), target_(target) {
    create(access, shown);
}

void VwNewFile::create(const VwFileAccess& access, const std::string& shown) {
    std::string suffix;
    for (int attempt = 0; attempt < kAttempts && !isOpen(); ++attempt) {
        if (!VwDrawNewFileSuffix(suffix)) break;
        path_ = target_ + suffix;
        if (!createLocked(access.creationMode()) && errno != EEXIST) break;
    }
    if (isOpen() && access.giveTo(descriptor_, shown)) return;
    const int reason = errno;
    if (isOpen()) {
        VwForgetSavesFile(descriptor_);
        close();
        ::unlinkat(folder_, path_.c_str(), 0);
    }
    path_.clear();
    errno = reason;
}

std::unique_ptr<VwNewFile> VwNewFile::heldOpen(const std::string& target, int descriptor) {
    std::unique_ptr<VwNewFile> file(new VwNewFile());
    file->target_ = target;
    file->descriptor_ = descriptor;
    return file;
}

// Creates the file under path_ and takes its lock. A cleanup that took the
// file first removed it under that lock, and the name holds nothing of it:
// the file is then given up, with EEXIST, so that a new name is drawn. A
// step that fails removes the file that it made.
bool VwNewFile::createLocked(mode_t mode) {
    descriptor_ = ::openat(folder_, path_.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor_ < 0) return false;
    int locked = 0;
    do {
        locked = ::flock(descriptor_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat named {};
    const int looked =
        locked == 0 ? ::fstatat(folder_, path_.c_str(), &named, AT_SYMLINK_NOFOLLOW) : -1;
    if (looked == 0 && isThis(named)) {
        VwRecordSavesFile(descriptor_);
        return true;
    }
    const bool lost = looked == 0 || (locked == 0 && errno == ENOENT);
    const int reason = lost ? EEXIST : errno;
    close();
    if (!lost) ::unlinkat(folder_, path_.c_str(), 0);
    errno = reason;
    return false;
}

bool VwNewFile::isAt(const std::string& name) const {
    struct stat named {};
    return ::fstatat(folder_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && isThis(named);
}

bool VwNewFile::isThis(const struct stat& named) const {
    struct stat opened {};
    return ::fstat(descriptor_, &opened) == 0 && VwIsSameFile(opened, named);
}

VwNewFile::~VwNewFile() {
    if (descriptor_ >= 0 && !path_.empty()) VwForgetSavesFile(descriptor_);
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!path_.empty()) ::unlinkat(folder_, path_.c_str(), 0);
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
    if (::renameat(folder_, path_.c_str(), folder_, target_.c_str()) != 0) return false;
    path_.clear();
    return true;
}

bool VwNewFile::takeBackFromTarget(std::string& aside) {
    if (!VwTakeAside(
            target_, [this](const std::string& taken) { return isAt(taken); }, aside)) {
        return false;
    }
    path_ = aside;
    aside.clear();
    return true;
}

bool VwNewFile::returnToTarget() { return moveTo(target_); }

bool VwNewFile::moveTo(const std::string& name) {
    if (!VwRenameNoReplace(path_, name)) return false;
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
    if (::lstat(path_.c_str(), &displaced) == 0 && VwIsSameFile(displaced, *expected)) {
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
    const bool moved = VwDrawOtherFileSuffix(suffix) && VwRenameNoReplace(path_, path + suffix);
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
