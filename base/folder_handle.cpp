/*
 * Wraps an open folder's descriptor for a flock lock on the folder and an fsync of its entries.
 * VwFolderSync keeps one such handle, and where the folder could not be opened for lack of read
 * permission it syncs the file system of a file's descriptor instead.
 */
#include "base/folder_handle.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

VwFolderHandle::VwFolderHandle(const std::string& folder)
    : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

VwFolderHandle::~VwFolderHandle() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool VwFolderHandle::lockShared() {
    int result = 0;
    // flock can be cut short by a signal while it waits; it is tried again, so only a real failure
    // answers false.
    do {
        result = ::flock(descriptor_, LOCK_SH);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool VwFolderHandle::tryLockExclusive() { return ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0; }

bool VwFolderHandle::sync() const { return ::fsync(descriptor_) == 0; }

VwFolderSync::VwFolderSync(const std::string& folder)
    : folder_(folder), unreadable_(!folder_.isOpen() && errno == EACCES) {}

bool VwFolderSync::sync(int fileDescriptor) const {
    return folder_.isOpen() ? folder_.sync() : ::syncfs(fileDescriptor) == 0;
}

bool VwFolderSync::sync(const std::string& file) const {
    if (folder_.isOpen()) return folder_.sync();
    const int descriptor =
        ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = sync(descriptor);
    // close may overwrite errno, so the sync's reason is put back for the caller.
    const int reason = errno;
    ::close(descriptor);
    errno = reason;
    return synced;
}
