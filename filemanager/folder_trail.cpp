#include "filemanager/folder_trail.h"

#include "base/environ.h"

#include <fcntl.h>
#include <unistd.h>

KyxFolderTrail::~KyxFolderTrail() {
    for (const Folder& folder : folders_) close(folder.descriptor);
}

int KyxFolderTrail::open(const std::string& key, bool followLink) {
    const int flags =
        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    leaveFor(key);
    const std::size_t last = key.rfind(KyxEnviron::getPathSeparator());
    const bool parentAtHand = !folders_.empty() && last == folders_.back().key.size();
    const int descriptor = parentAtHand
                               ? openat(folders_.back().descriptor, key.c_str() + last + 1, flags)
                               : ::open(key.c_str(), flags);
    if (descriptor < 0) return -1;
    if (folders_.size() == kLongest) {
        close(folders_.front().descriptor);
        folders_.erase(folders_.begin());
    }
    folders_.push_back({key, descriptor});
    return descriptor;
}

void KyxFolderTrail::leaveFor(const std::string& key) {
    const std::string& separator = KyxEnviron::getPathSeparator();
    const auto isAbove = [&](const std::string& folder) {
        return key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
               key.compare(folder.size(), separator.size(), separator) == 0;
    };
    while (!folders_.empty() && !isAbove(folders_.back().key)) {
        close(folders_.back().descriptor);
        folders_.pop_back();
    }
}
