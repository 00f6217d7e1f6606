#pragma once

#include <string>
#include <vector>

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace urdal::test {

// A user as the file system sees one: numbers only, which need not name any
// account of the machine.
struct FileUser {
    const char* name;
    uid_t uid;
    gid_t gid;                  // the primary group, which the files it makes get
    std::vector<gid_t> groups;  // the others that it belongs to
};

// For its span, root acts as the user: the effective user, group and groups
// are the user's, for this process and what it starts, while root stays the
// real and saved user, so that it can come back, or act as another user
// meanwhile (nested, each goes back to the identity before it). Only root
// may; the identities are the process's, every thread's, as the C library
// sets them.
class ActingUser {
  public:
    explicit ActingUser(const FileUser& user)
        : uid_(::geteuid()), gid_(::getegid()), groups_(currentGroups()) {
        become(user.uid, user.gid, user.groups);
    }
    ~ActingUser() { become(uid_, gid_, groups_); }
    ActingUser(const ActingUser&) = delete;
    ActingUser& operator=(const ActingUser&) = delete;

  private:
    static std::vector<gid_t> currentGroups() {
        std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
        groups.resize(
            static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
        return groups;
    }
    // Root's capabilities come back with its effective user: it changes the
    // groups first, the user last.
    static void become(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
        static_cast<void>(::seteuid(0));
        static_cast<void>(::setgroups(groups.size(), groups.data()));
        static_cast<void>(::setegid(gid));
        static_cast<void>(::seteuid(uid));
    }

    uid_t uid_;
    gid_t gid_;
    std::vector<gid_t> groups_;
};

}  // namespace urdal::test
