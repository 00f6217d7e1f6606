#include "filemanager/folder_trail.h"

#include "base/environ.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

KyxFolderTrail::~KyxFolderTrail() {
    for (const Folder& folder : folders_) close(folder.descriptor);
}

int KyxFolderTrail::open(const std::string& key, bool followLink) {
    const int flags =
        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    leaveFor(key);
    // A folder whose parent is not at hand is opened by its whole path while
    // the kernel takes it: one look-up, as cheap as opening the parent.
    const Place place = hasParentAtHand(key) || key.size() >= PATH_MAX
                            ? placeOf(key)
                            : Place{AT_FDCWD, key.c_str()};
    if (place.folder == -1) return -1;
    const int descriptor = openIn(place.folder, place.name, flags);
    if (descriptor < 0) return -1;
    if (folders_.size() == kLongest) {
        close(folders_.front().descriptor);
        folders_.erase(folders_.begin());
    }
    folders_.push_back({key, descriptor});
    return descriptor;
}

bool KyxFolderTrail::look(const std::string& key, bool followLink, struct stat& status) {
    leaveFor(key);
    const Place place = placeOf(key);
    return place.folder != -1 &&
           fstatat(place.folder, place.name, &status, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

bool KyxFolderTrail::makeRoom(int kept) {
    if (errno != EMFILE && errno != ENFILE) return false;
    const std::size_t before = folders_.size();
    std::erase_if(folders_, [kept](const Folder& folder) {
        if (folder.descriptor == kept) return false;
        close(folder.descriptor);
        return true;
    });
    ranShort_ = ranShort_ || folders_.size() == before;
    return folders_.size() != before;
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

bool KyxFolderTrail::hasParentAtHand(const std::string& key) const {
    return !folders_.empty() &&
           key.rfind(KyxEnviron::getPathSeparator()) == folders_.back().key.size();
}

KyxFolderTrail::Place KyxFolderTrail::placeOf(const std::string& key) {
    const std::size_t last = key.rfind(KyxEnviron::getPathSeparator());
    if (last == 0 || last == std::string::npos) return {AT_FDCWD, key.c_str()};
    const char* name = key.c_str() + last + 1;
    if (hasParentAtHand(key)) return {folders_.back().descriptor, name};
    // The parent joins the trail, for the folders beside and below the key
    // to be looked up in it too; a link on the way is followed, as a whole
    // path does.
    return {open(key.substr(0, last), true), name};
}

int KyxFolderTrail::openIn(int folder, const char* name, int flags) {
    int descriptor = openat(folder, name, flags);
    while (descriptor < 0 && makeRoom(folder)) descriptor = openat(folder, name, flags);
    return descriptor;
}
