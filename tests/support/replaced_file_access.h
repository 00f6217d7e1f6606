#pragma once

#include "support/acting_user.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace urdal::test {

// Who replaces a file, who else reads files, and the files replaced: a user
// (primary group u, also in team) saving over a file of a group that it is
// in, of one that it is not in, with an ACL that refuses nobody, and of
// another user; and root saving over the user's own file.
inline constexpr gid_t kGroupU = 61001;
inline constexpr gid_t kGroupTeam = 61002;
inline constexpr gid_t kGroupElse = 61003;
inline const FileUser kRoot{"root", 0, 0, {}};
inline const FileUser kUser{"the user", 61001, kGroupU, {kGroupTeam}};

inline const FileUser kReaders[] = {
    kUser,
    {"a member of team", 61010, 61010, {kGroupTeam}},
    {"another user of group u", 61011, kGroupU, {}},
    {"a member of the user's other group", 61012, kGroupElse, {}},
    {"nobody", 65534, 65534, {}},
};

inline constexpr char kAclAttribute[] = "system.posix_acl_access";

struct ReplacedFile {
    const char* name;
    const FileUser* writer;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool refusesNobody;  // by an ACL entry "user:65534:---"
    // What the autosave cannot keep, as its warning says, where its file, of
    // a name that only the saves give, is made anew beside the file; nullptr:
    // all is kept. A save to the file itself keeps all: where a new file
    // could not, it writes into the file.
    const char* autosaveLacking;
};

inline const ReplacedFile kReplacedFiles[] = {
    {"a 0640 file of group team, saved by the user", &kUser, kUser.uid, kGroupTeam, 0640, false,
     nullptr},
    {"a 0640 file of a group that the user is not in", &kUser, kUser.uid, kGroupElse, 0640, false,
     "cannot keep the group (Operation not permitted) of the file that it replaces, and gets "
     "the mode 0600"},
    {"a 0644 file whose ACL refuses nobody, saved by the user", &kUser, kUser.uid, kGroupU, 0644,
     true, nullptr},
    {"the user's 0600 file, saved by root", &kRoot, kUser.uid, kGroupU, 0600, false, nullptr},
    {"a 0660 file of group team that a member of team owns, saved by the user", &kUser, 61010,
     kGroupTeam, 0660, false,
     "cannot keep the owner (Operation not permitted) of the file that it replaces, and gets "
     "the mode 0660"},
};

// An entry of an access ACL as the kernel stores it: its tag, its
// permissions and the user or group that it names.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
inline constexpr std::uint16_t kAclOwner = 0x01;
inline constexpr std::uint16_t kAclUser = 0x02;
inline constexpr std::uint16_t kAclOwningGroup = 0x04;
inline constexpr std::uint16_t kAclGroup = 0x08;
inline constexpr std::uint16_t kAclMask = 0x10;
inline constexpr std::uint16_t kAclOthers = 0x20;
// The id of an entry that names no one (the owner's, the mask, ...).
inline constexpr std::uint32_t kAclNoId = 0xffffffff;

// The bytes of an access ACL of the entries, as the kernel stores them.
inline std::string aclBytes(std::initializer_list<AclEntry> entries) {
    const std::uint32_t version = 2;
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    for (const AclEntry& entry : entries) {
        acl.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    return acl;
}

// The permissions of the mode's class at the shift (6 the owner's, 3 the
// group's, 0 the others').
inline std::uint16_t aclBits(mode_t mode, int shift) {
    return static_cast<std::uint16_t>((mode >> shift) & 7);
}

// The bytes of an access ACL of the mode's three classes, and nobody
// refused.
inline std::string aclRefusingNobody(mode_t mode) {
    return aclBytes({{kAclOwner, aclBits(mode, 6), kAclNoId},
                     {kAclUser, 0, 65534},
                     {kAclOwningGroup, aclBits(mode, 3), kAclNoId},
                     {kAclMask, aclBits(mode, 3), kAclNoId},
                     {kAclOthers, aclBits(mode, 0), kAclNoId}});
}

// The access ACL's bytes; empty for none.
inline std::string aclOf(const std::filesystem::path& path) {
    std::string acl(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), kAclAttribute, acl.data(), acl.size());
    acl.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return acl;
}

// Whether the folder's file system takes an access ACL, tried on a probe file.
inline bool takesAcls(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "acl probe";
    const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor >= 0) ::close(descriptor);
    const std::string acl = aclRefusingNobody(0644);
    const bool taken = ::setxattr(probe.c_str(), kAclAttribute, acl.data(), acl.size(), 0) == 0;
    ::unlink(probe.c_str());
    return taken;
}

// Gives the file at the path the owner, group, mode and ACL of the case.
inline void makeReplaced(const std::filesystem::path& path, const ReplacedFile& replaced) {
    ASSERT_EQ(::chown(path.c_str(), replaced.owner, replaced.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), replaced.mode), 0);
    if (!replaced.refusesNobody) return;
    const std::string acl = aclRefusingNobody(replaced.mode);
    ASSERT_EQ(::setxattr(path.c_str(), kAclAttribute, acl.data(), acl.size(), 0), 0);
}

// Which of kReaders may open the file for reading now; for each, a letter,
// "r" or "-", in kReaders' order.
inline std::string readersOf(const std::filesystem::path& path) {
    std::string readers;
    for (const FileUser& reader : kReaders) {
        const ActingUser acting(reader);
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        readers += descriptor >= 0 ? 'r' : '-';
        if (descriptor >= 0) ::close(descriptor);
    }
    return readers;
}

// Whether no reader reads in `now` whom `before` refused.
inline bool isNoWider(const std::string& now, const std::string& before) {
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
        if (now[i] == 'r' && before[i] != 'r') return false;
    }
    return now.size() == before.size();
}

}  // namespace urdal::test
