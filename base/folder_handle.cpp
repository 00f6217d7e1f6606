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
    do {
        result = ::flock(descriptor_, LOCK_SH);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool VwFolderHandle::tryLockExclusive() { return ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0; }

bool VwFolderHandle::sync() const { return ::fsync(descriptor_) == 0; }
