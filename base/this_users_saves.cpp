/*
 * Decides whether a file may be taken for one that this user's saves left, judging by its owner or
 * by a process-wide set of file identities. lookAt reads a file with statx, by descriptor or by
 * name, and yields its owner and, where a birth time is reported, its identity of device, inode
 * and birth time. VwRecordSavesFile and VwForgetSavesFile add and remove the identities of open
 * files. VwIsThisUsersSave answers true for a second name at once; otherwise it checks the owner
 * first, then the set.
 */
#include "base/this_users_saves.h"

#include <mutex>
#include <optional>
#include <set>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct Identity {
    dev_t device;
    ino_t inode;
    long long bornSeconds;
    unsigned bornNanoseconds;
    // The defaulted ordering compares the fields in turn, which is the ordering std::set needs.
    auto operator<=>(const Identity&) const = default;
};

struct Looked {
    uid_t owner;
    std::optional<Identity> identity;  // none without a birth time
};

std::optional<Looked> lookAt(int descriptor, const std::string& name) {
    struct statx status {};
    // With an empty name, AT_EMPTY_PATH makes statx describe the descriptor's own file;
    // AT_SYMLINK_NOFOLLOW makes a symbolic link be judged itself rather than its target.
    const int flags = AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0);
    if (::statx(descriptor, name.c_str(), flags, STATX_UID | STATX_INO | STATX_BTIME, &status) !=
        0) {
        return std::nullopt;
    }
    Looked looked{status.stx_uid, std::nullopt};
    // statx leaves unset any field that the file system cannot supply, so a file without a birth
    // time gets no identity and is never recorded or matched.
    if ((status.stx_mask & STATX_BTIME) != 0) {
        looked.identity =
            Identity{::makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
                     status.stx_btime.tv_sec, status.stx_btime.tv_nsec};
    }
    return looked;
}

// The files that this process's saves made, which any of its threads may ask
// about.
class SavesFiles {
  public:
    static SavesFiles& instance() {
        // A function-local static is built once, on first use, and its initialization is
        // thread-safe.
        static SavesFiles files;
        return files;
    }
    void record(const Identity& file) {
        const std::lock_guard<std::mutex> lock(mutex_);
        made_.insert(file);
    }
    void forget(const Identity& file) {
        const std::lock_guard<std::mutex> lock(mutex_);
        made_.erase(file);
    }
    bool made(const Identity& file) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return made_.contains(file);
    }

  private:
    std::mutex mutex_;
    std::set<Identity> made_;
};

}  // namespace

bool VwIsThisUsersSave(int descriptor, const std::string& name, VwNameOfFile kind) {
    if (kind == VwNameOfFile::second) return true;
    const std::optional<Looked> looked = lookAt(descriptor, name);
    // A failed lookup answers false; a file that another user owns passes only when its identity
    // is in the set.
    return looked && (looked->owner == ::geteuid() ||
                      (looked->identity && SavesFiles::instance().made(*looked->identity)));
}

void VwRecordSavesFile(int descriptor) {
    const std::optional<Looked> looked = lookAt(descriptor, "");
    // A failed lookup, or a missing birth time, records nothing and reports nothing.
    if (looked && looked->identity) SavesFiles::instance().record(*looked->identity);
}

void VwForgetSavesFile(int descriptor) {
    const std::optional<Looked> looked = lookAt(descriptor, "");
    if (looked && looked->identity) SavesFiles::instance().forget(*looked->identity);
}
