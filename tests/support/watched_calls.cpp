/*
 * Defines, in the test program, C library functions for file operations under their own names, so
 * that each call goes first to watch: an installed watcher sees it, and an installed cutter may
 * fail it with an errno, before the kernel call is made through syscall or through the next
 * definition that dlsym finds. CallWatcher and CallCutter each hold one function in a file-level
 * slot for their lifetime; a second replaces the first, and either's destructor empties its slot.
 * FailingReads builds a cutter that fails preads of one file from an offset on.
 * contentAtFolderSyncs keeps a file's content at each sync of its folder or its file system.
 */
#include "support/watched_calls.h"

#include <cerrno>
#include <cstdarg>
#include <fstream>
#include <iterator>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::function<void(const urdal::test::WatchedCall&)> watcher;
std::function<int(const urdal::test::WatchedCall&)> cutter;

// Zero when the call is to be made; else, with errno set, the call's failure.
int watch(const urdal::test::WatchedCall& call) {
    // The watcher sees every call, those that the cutter then fails included.
    if (watcher) watcher(call);
    const int failure = cutter ? cutter(call) : 0;
    // A cutter returning EIO, for example, makes fsync return -1 with errno EIO and no call to the
    // kernel.
    if (failure != 0) errno = failure;
    return failure;
}

// The file's status, its device and inode 0 when it has none.
struct stat fileStatus(const std::filesystem::path& file) {
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status;
}

// The mode that follows an open's flags, where they make a file.
mode_t modeOf(int flags, va_list arguments) {
    // O_TMPFILE contains the bits of O_DIRECTORY, so only its full mask marks a tmpfile open; the
    // mode is read only when one was passed, as an unsigned int after promotion.
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return creates ? static_cast<mode_t>(va_arg(arguments, unsigned int)) : 0;
}

}  // namespace

// These stand in for the C library's, for every caller in a test program that
// watches calls.
extern "C" int fsync(int descriptor) {
    if (watch({"fsync", descriptor}) != 0) return -1;
    // The call goes straight to the kernel, since within this program the name fsync resolves to
    // this definition.
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

extern "C" int syncfs(int descriptor) {
    if (watch({"syncfs", descriptor}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_syncfs, descriptor));
}

extern "C" int flock(int descriptor, int operation) {
    if (watch({"flock", descriptor, operation}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_flock, descriptor, operation));
}

extern "C" ssize_t pread(int descriptor, void* into, size_t size, off_t offset) {
    // The offset is recorded so that FailingReads can fail reads from a point in the file onwards.
    if (watch({"pread", descriptor, 0, offset}) != 0) return -1;
    return static_cast<ssize_t>(::syscall(SYS_pread64, descriptor, into, size, offset));
}

extern "C" ssize_t pwrite(int descriptor, const void* from, size_t size, off_t offset) {
    if (watch({"pwrite", descriptor, 0, offset}) != 0) return -1;
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, descriptor, from, size, offset));
}

extern "C" int ftruncate(int descriptor, off_t length) {
    if (watch({"ftruncate", descriptor, 0, length}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_ftruncate, descriptor, length));
}

extern "C" int rename(const char* from, const char* to) {
    // Neither path is recorded; a watcher sees only that a rename happened.
    if (watch({"rename"}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_rename, from, to));
}

// A rename with flags is watched as a rename, its flags as the operation.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
    // Path-based calls carry descriptor -1; a flag such as RENAME_NOREPLACE becomes the operation.
    if (watch({"rename", -1, static_cast<int>(flags)}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int fchmod(int descriptor, mode_t mode) {
    if (watch({"fchmod", descriptor, static_cast<int>(mode)}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_fchmod, descriptor, mode));
}

extern "C" int fchown(int descriptor, uid_t owner, gid_t group) {
    if (watch({"fchown", descriptor}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_fchown, descriptor, owner, group));
}

extern "C" int fsetxattr(int descriptor, const char* name, const void* value, size_t size,
                         int flags) {
    if (watch({"fsetxattr", descriptor}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_fsetxattr, descriptor, name, value, size, flags));
}

extern "C" int fremovexattr(int descriptor, const char* name) {
    if (watch({"fremovexattr", descriptor}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_fremovexattr, descriptor, name));
}

extern "C" ssize_t getxattr(const char* path, const char* name, void* value, size_t size) {
    if (watch({"getxattr", -1, 0, 0, path}) != 0) return -1;
    return static_cast<ssize_t>(::syscall(SYS_getxattr, path, name, value, size));
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (watch({"rename"}) != 0) return -1;
    // renameat2 with flags 0 does what renameat does.
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

extern "C" int link(const char* from, const char* to) {
    if (watch({"link"}) != 0) return -1;
    // linkat with flags 0 does not follow a symbolic link at `from`, as link does.
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int lstat(const char* path, struct stat* status) {
    if (watch({"lstat", -1, 0, 0, path}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_newfstatat, AT_FDCWD, path, status, AT_SYMLINK_NOFOLLOW));
}

// A look within a folder, its own name not followed, is watched as lstat.
extern "C" int fstatat(int folder, const char* path, struct stat* status, int flags) {
    // Without AT_SYMLINK_NOFOLLOW the call is made unwatched; the && calls watch only for a
    // no-follow look.
    if ((flags & AT_SYMLINK_NOFOLLOW) != 0 && watch({"lstat", -1, 0, 0, path}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_newfstatat, folder, path, status, flags));
}

extern "C" int unlinkat(int folder, const char* path, int flags) {
    // Every unlinkat is watched as unlink, a folder's removal (AT_REMOVEDIR) included.
    if (watch({"unlink", -1, 0, 0, path}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_unlinkat, folder, path, flags));
}

extern "C" int unlink(const char* path) {
    if (watch({"unlink", -1, 0, 0, path}) != 0) return -1;
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    // The mode is read from the arguments before the watcher runs; when nothing is created it is 0
    // and passed on without effect.
    if (watch({"open", -1, flags, 0, path}) != 0) return -1;
    // The next one: a sanitizer's, which keeps its track of descriptors, or
    // the C library's.
    using Open = int (*)(const char*, int, ...);
    // Looked up once, on the first open; the static's initialisation holds off other threads until
    // then.
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}

// The same as open, for a name within a folder.
extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (watch({"open", -1, flags, 0, path}) != 0) return -1;
    using OpenAt = int (*)(int, const char*, int, ...);
    static const auto next = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
    return next(folder, path, flags, mode);
}

namespace urdal::test {

CallWatcher::CallWatcher(std::function<void(const WatchedCall&)> watch) {
    // One slot for the whole program: this replaces any watcher installed before.
    watcher = std::move(watch);
}

CallWatcher::~CallWatcher() { watcher = nullptr; }

// As with the watcher, a new cutter replaces the one before, and the destructor empties the slot
// whichever is in it.
CallCutter::CallCutter(std::function<int(const WatchedCall&)> cut) { cutter = std::move(cut); }

CallCutter::~CallCutter() { cutter = nullptr; }

FailingReads::FailingReads(const std::filesystem::path& file, long long from, int error)
    : cutter_([this, from, error, target = fileStatus(file)](const WatchedCall& call) {
          struct stat read {};
          // Only the read's start is compared: with `from` 4096, a read at 0 of 8192 bytes passes,
          // one at 4096 fails.
          if (call.name != "pread" || call.offset < from || ::fstat(call.descriptor, &read) != 0 ||
              read.st_dev != target.st_dev || read.st_ino != target.st_ino) {
              return 0;
          }
          // failed_ counts the reads that were refused.
          ++failed_;
          return error;
      }) {}

std::vector<std::string> contentAtFolderSyncs(const std::filesystem::path& file,
                                              const std::function<void()>& action) {
    struct stat folder {};
    // Without the folder's status no sync can be matched, and nothing is kept.
    if (::stat(file.parent_path().c_str(), &folder) != 0) return {};
    std::vector<std::string> contents;
    const CallWatcher watching([&](const WatchedCall& call) {
        struct stat synced {};
        // Calls whose descriptor is -1 fail fstat and are passed over, as are descriptors on
        // another device.
        if (::fstat(call.descriptor, &synced) != 0 || synced.st_dev != folder.st_dev) return;
        // An fsync counts only on the folder itself; a syncfs counts on any descriptor of the same
        // file system.
        const bool folderSynced = call.name == "fsync" && synced.st_ino == folder.st_ino;
        if (!folderSynced && call.name != "syncfs") return;
        std::ifstream in(file, std::ios::binary);
        // A missing file is kept as an empty string.
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    // The watcher stays installed only while the action runs; `watching` removes it at return.
    action();
    return contents;
}

}  // namespace urdal::test
