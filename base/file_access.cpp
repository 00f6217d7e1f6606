#include "base/file_access.h"

#include "base/message_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// The access ACL into `acl` (empty for none, or for a file system without
// ACLs) through `get`, a getxattr of one file; answers 0, else why it could
// not be read. Most files have no ACL: one call says so, with nothing
// allocated. An ACL that grows between the call that measures it and the
// read is measured again, a few times.
template <typename GetAttribute>
int readAclWith(const GetAttribute& get, std::string& acl) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return errno == ENODATA || errno == EOPNOTSUPP ? 0 : errno;
        acl.resize(static_cast<std::size_t>(size));
        const ssize_t read = get(acl.data(), acl.size());
        if (read >= 0) {
            acl.resize(static_cast<std::size_t>(read));
            return 0;
        }
        if (errno != ERANGE) return errno;
    }
    acl.clear();
    return ERANGE;
}

// The access ACL of the file open as `descriptor`: through the descriptor
// where it reads the file, which needs no /proc (a chroot or a sandbox may
// lack it); a descriptor that only names the file has no extended
// attributes to read, and is read through its name under /proc.
int readAcl(int descriptor, bool readable, std::string& acl) {
    if (readable) {
        return readAclWith(
            [descriptor](void* into, std::size_t size) {
                return ::fgetxattr(descriptor, kAclAttribute, into, size);
            },
            acl);
    }
    const std::string procName = "/proc/self/fd/" + std::to_string(descriptor);
    return readAclWith(
        [&procName](void* into, std::size_t size) {
            return ::getxattr(procName.c_str(), kAclAttribute, into, size);
        },
        acl);
}

// The bytes of the access ACL that says what the mode says and no more:
// its three classes.
std::string aclOfMode(mode_t mode) {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t kNoId = 0xffffffff;
    constexpr std::uint16_t kOwner = 0x01;
    constexpr std::uint16_t kOwningGroup = 0x04;
    constexpr std::uint16_t kOthers = 0x20;
    const auto bits = [mode](int shift) { return static_cast<std::uint16_t>((mode >> shift) & 7); };
    const Entry entries[] = {
        {kOwner, bits(6), kNoId}, {kOwningGroup, bits(3), kNoId}, {kOthers, bits(0), kNoId}};
    constexpr std::uint32_t kVersion = 2;
    std::string acl(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return acl;
}

bool isInGroup(gid_t group) {
    if (::getegid() == group) return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The mode that a new file gets where it lacks some of its predecessor's
// access, and what it lacks, with why, for the report.
class Narrowing {
  public:
    explicit Narrowing(mode_t mode) : mode_(mode) {}

    // `kept` masks the mode; `ensured` is added to it.
    void lack(const char* what, const std::string& why, mode_t kept, mode_t ensured = 0) {
        mode_ = (mode_ & kept) | ensured;
        lacking_.push_back(std::string(what) + " (" + why + ")");
    }
    mode_t mode() const { return mode_; }

    void tell(const std::string& path) const {
        if (lacking_.empty() || path.empty()) return;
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

// The file is opened for reading where the process may, so that one
// descriptor serves its status and its ACL; the name is only ever one that a
// write has just checked to hold a regular file or nothing, and the open
// neither waits nor takes a terminal.
VwFileAccess VwFileAccess::of(int folder, const std::string& name) {
    VwFileAccess access;
    int descriptor = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool readable = descriptor >= 0;
    if (!readable) descriptor = ::openat(folder, name.c_str(), O_PATH | O_CLOEXEC);
    if (descriptor < 0) {
        access.unseen_ = errno != ENOENT;
        return access;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        access.exists_ = true;
        access.mode_ = status.st_mode & 07777;
        access.owner_ = status.st_uid;
        access.group_ = status.st_gid;
        access.aclUnread_ = readAcl(descriptor, readable, access.acl_);
    }
    ::close(descriptor);
    return access;
}

VwFileAccess VwFileAccess::privateToProcess() {
    VwFileAccess access;
    access.exists_ = true;
    access.mode_ = S_IRUSR | S_IWUSR;
    access.owner_ = ::geteuid();
    access.group_ = ::getegid();
    return access;
}

bool VwFileAccess::keepsOnlyInPlace() const {
    if (unseen_) return true;
    if (!exists_ || ::geteuid() == 0) return false;
    return owner_ != ::geteuid() || !isInGroup(group_) || aclUnread_ != 0;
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
        narrowing.lack("the owner", std::strerror(errno), ~mode_t{S_ISUID}, S_IRUSR | S_IWUSR);
    }
    if (::fchmod(descriptor, narrowing.mode()) != 0) return false;
    narrowing.tell(path);
    return true;
}

// Empty where the new file has the file's ACL, or, where the file had none,
// none either (the folder's default ACL gives one to every file made in it);
// else why not. Given to a file of another group, the ACL's entry for the
// owning group would give that group what the old group had. An ACL that
// cannot be removed is replaced by the one that says only what the mode
// says: a named entry that stayed, masked, would come alive at the next
// change of the mode.
std::string VwFileAccess::giveAcl(int descriptor, bool groupGiven) const {
    if (aclUnread_ != 0) return std::strerror(aclUnread_);
    if (acl_.empty()) {
        if (::fremovexattr(descriptor, kAclAttribute) == 0 || errno == ENODATA ||
            errno == EOPNOTSUPP) {
            return {};
        }
        const std::string refused = std::strerror(errno);
        const std::string plain = aclOfMode(mode_);
        const bool given =
            ::fsetxattr(descriptor, kAclAttribute, plain.data(), plain.size(), 0) == 0;
        return given ? std::string() : refused;
    }
    if (!groupGiven) return "its entries are read against the group";
    if (::fsetxattr(descriptor, kAclAttribute, acl_.data(), acl_.size(), 0) == 0) return {};
    return std::strerror(errno);
}
