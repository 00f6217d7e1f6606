#include "base/file_access.h"

#include "base/message_sink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char kAclAttribute[] = "system.posix_acl_access";
constexpr mode_t kOwnerClass = S_ISUID | S_IRWXU;
constexpr mode_t kGroupClass = S_ISGID | S_IRWXG;

// The access ACL of the file open as `descriptor`, into `acl` (empty for
// none, or for a file system without ACLs); answers 0, else why it could not
// be read. A descriptor that only names its file has no extended attributes
// to read: its name under /proc leads to the file. Most files have no ACL:
// one call says so, with nothing allocated. An ACL that grows between the
// call that measures it and the read is measured again, a few times.
int readAcl(int descriptor, std::string& acl) {
    const std::string name = "/proc/self/fd/" + std::to_string(descriptor);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::getxattr(name.c_str(), kAclAttribute, nullptr, 0);
        if (size < 0) return errno == ENODATA || errno == EOPNOTSUPP ? 0 : errno;
        acl.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::getxattr(name.c_str(), kAclAttribute, acl.data(), acl.size());
        if (read >= 0) {
            acl.resize(static_cast<std::size_t>(read));
            return 0;
        }
        if (errno != ERANGE) return errno;
    }
    acl.clear();
    return ERANGE;
}

// The mode that a new file gets where it lacks some of its predecessor's
// access, and what it lacks, with why, for the report.
class Narrowing {
  public:
    explicit Narrowing(mode_t mode) : mode_(mode) {}

    void lack(const char* what, const std::string& why, mode_t kept) {
        mode_ &= kept;
        lacking_.push_back(std::string(what) + " (" + why + ")");
    }
    mode_t mode() const { return mode_; }

    void tell(const std::string& path) const {
        if (lacking_.empty()) return;
        std::string list = lacking_.front();
        for (std::size_t i = 1; i < lacking_.size(); ++i) {
            list += (i + 1 == lacking_.size() ? " and " : ", ") + lacking_[i];
        }
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(mode_));
        VwGetMessageSink()->warning("Saving \"" + path + "\": the new file cannot keep " + list +
                                        " of the file that it replaces, and gets the mode " + mode +
                                        ", so that no one reads it whom that file refused",
                                    0);
    }

  private:
    mode_t mode_;
    std::vector<std::string> lacking_;
};

}  // namespace

VwFileAccess VwFileAccess::of(const std::string& path) { return of(AT_FDCWD, path); }

VwFileAccess VwFileAccess::of(int folder, const std::string& name) {
    VwFileAccess access;
    const int descriptor = ::openat(folder, name.c_str(), O_PATH | O_CLOEXEC);
    if (descriptor < 0) return access;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        access.exists_ = true;
        access.mode_ = status.st_mode & 07777;
        access.owner_ = status.st_uid;
        access.group_ = status.st_gid;
        access.aclUnread_ = readAcl(descriptor, access.acl_);
    }
    ::close(descriptor);
    return access;
}

// The group comes first, the ACL's entries being read against it, and the
// mode last: a change of owner or group clears the set-id bits.
bool VwFileAccess::giveTo(int descriptor, const std::string& path) const {
    if (!exists_) return true;
    struct stat made {};
    if (::fstat(descriptor, &made) != 0) return false;
    Narrowing narrowing(mode_);
    const bool groupGiven =
        made.st_gid == group_ || ::fchown(descriptor, static_cast<uid_t>(-1), group_) == 0;
    if (!groupGiven) narrowing.lack("the group", std::strerror(errno), ~kGroupClass);
    const std::string aclRefused = giveAcl(descriptor, groupGiven);
    if (!aclRefused.empty()) narrowing.lack("the access ACL", aclRefused, kOwnerClass);
    if (made.st_uid != owner_ && ::fchown(descriptor, owner_, static_cast<gid_t>(-1)) != 0) {
        narrowing.lack("the owner", std::strerror(errno), ~kOwnerClass);
    }
    if (::fchmod(descriptor, narrowing.mode()) != 0) return false;
    narrowing.tell(path);
    return true;
}

// Empty where the new file has the file's ACL, or, where the file had none,
// none either (the folder's default ACL gives one to every file made in it);
// else why not. Given to a file of another group, the ACL's entry for the
// owning group would give that group what the old group had.
std::string VwFileAccess::giveAcl(int descriptor, bool groupGiven) const {
    if (aclUnread_ != 0) return std::strerror(aclUnread_);
    if (acl_.empty()) {
        const bool none = ::fremovexattr(descriptor, kAclAttribute) == 0 || errno == ENODATA ||
                          errno == EOPNOTSUPP;
        return none ? std::string() : std::strerror(errno);
    }
    if (!groupGiven) return "its entries are read against the group";
    if (::fsetxattr(descriptor, kAclAttribute, acl_.data(), acl_.size(), 0) == 0) return {};
    return std::strerror(errno);
}
