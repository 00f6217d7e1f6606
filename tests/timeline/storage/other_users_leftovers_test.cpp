#include "saved_database.h"

#include "support/acting_user.h"
#include "support/replaced_file_access.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// A second member of team, whose failed save left a file beside the user's
// database, or beside its own that root saves.
const FileUser kTeamMember{"a member of team", 61010, 61010, {kGroupTeam}};

constexpr char kTheirEdits[] = "the member's rescued edits";
constexpr char kDrawnSuffix[] = ".new.new-AbCdEfGh1234";

// The bytes of an access ACL that lets the owner and the group given in, and
// no one else: a folder that users of private groups share through it.
std::string aclLettingIn(gid_t group) {
    return aclBytes({{kAclOwner, 7, kAclNoId},
                     {kAclOwningGroup, 0, kAclNoId},
                     {kAclGroup, 7, group},
                     {kAclMask, 7, kAclNoId},
                     {kAclOthers, 0, kAclNoId}});
}

// The folders that two users share: one of group team that its members write
// (setgid), one that everyone writes, where only a file's owner renames or
// removes it (sticky), and one that only an ACL entry of team opens.
struct FolderOfTwo {
    const char* name;
    mode_t mode;
    bool throughAcl;
};
const FolderOfTwo kFoldersOfTwo[] = {{"a setgid folder of team", 02775, false},
                                     {"a sticky folder", 01777, false},
                                     {"a folder shared through an ACL", 0700, true}};

void shareFolder(const SavedDatabase& saved, const FolderOfTwo& folder) {
    const char* path = saved.folder.path().c_str();
    ASSERT_EQ(::chown(path, 0, folder.throughAcl ? 0 : kGroupTeam), 0);
    ASSERT_EQ(::chmod(path, folder.mode), 0);
    if (!folder.throughAcl) return;
    const std::string acl = aclLettingIn(kGroupTeam);
    ASSERT_EQ(::setxattr(path, kAclAttribute, acl.data(), acl.size(), 0), 0);
}

// Writes the file as the user, with the mode.
void writeLeftoverAs(const FileUser& user, const std::string& path, const char* content,
                     mode_t mode) {
    const ActingUser acting(user);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(descriptor, 0) << path;
    ASSERT_EQ(::write(descriptor, content, std::strlen(content)),
              static_cast<ssize_t>(std::strlen(content)));
    ASSERT_EQ(::fchmod(descriptor, mode), 0);
    ::close(descriptor);
}

bool ownSaveAs(const FileUser& user, SavedDatabase& saved) {
    const ActingUser acting(user);
    return saved.save();
}

// What another user's save left beside a database (its new file, its pending
// backup, a new file of a drawn name) is never taken for a leftover of this
// user's save: not by that database's owner in a folder that they share, nor
// by root's save of that user's database, as a backup job saves it. It stays
// as it was, and the message names its owner; the new file's and the
// pending backup's refuse the save before it replaces anything.
TEST(OtherUsersLeftoversTest, AnotherUsersLeftoverStaysAndIsNamedByItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as the two users of the cases";
    struct Saver {
        const char* name;
        const FileUser* user;
        const FileUser* owner;  // of the database
    };
    const Saver kSavers[] = {{"the user, of its own database", &kUser, &kUser},
                             {"root, of the member's database", &kRoot, &kTeamMember}};
    const TempDir probe;
    const bool acls = takesAcls(probe.path());
    for (const FolderOfTwo& folder : kFoldersOfTwo) {
        if (folder.throughAcl && !acls) continue;
        for (const Saver& saver : kSavers) {
            for (const char* suffix : {".new", ".bck.new", kDrawnSuffix}) {
                SCOPED_TRACE(std::string(folder.name) + ", " + saver.name + ", db.udx" + suffix);
                SavedDatabase saved;
                shareFolder(saved, folder);
                {
                    const ActingUser owner(*saver.owner);
                    saved.saveTwice();
                }
                saved.database().setNew(false);
                const std::string leftover = saved.path() + suffix;
                writeLeftoverAs(kTeamMember, leftover, kTheirEdits, 0600);
                const bool drawn = suffix == kDrawnSuffix;
                EXPECT_EQ(ownSaveAs(*saver.user, saved), drawn);
                EXPECT_EQ(saved.folder.read(fs::path(leftover).filename().string()), kTheirEdits);
                const std::vector<std::string>& told =
                    drawn ? saved.sink.warnings : saved.sink.errors;
                ASSERT_EQ(told.size(), 1u);
                const std::string start = drawn ? "\"" + leftover + "\" stays: a file of "
                                                : "Cannot write \"" + leftover + "\": a file of ";
                EXPECT_TRUE(told.front().starts_with(start)) << told.front();
                EXPECT_TRUE(told.front().find(std::to_string(kTeamMember.uid)) != std::string::npos)
                    << told.front();
                EXPECT_TRUE(told.front().find(", which a save of theirs may have left") !=
                            std::string::npos)
                    << told.front();
                if (!drawn) saved.expectUntouched();
            }
        }
    }
}

// What a save of this user left, whatever its mode, even one that this user
// may not read, is recognised and removed by the next own save; but not
// while a running save holds it, and then its mode is as it was.
TEST(OtherUsersLeftoversTest, ALeftoverOfThisUserIsRecognisedWhateverItsMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as a user that its modes stop";
    for (const char* suffix : {".new", ".bck.new", kDrawnSuffix}) {
        for (const mode_t mode : {0200, 0004, 0000}) {
            for (const bool held : {false, true}) {
                char octal[8];
                std::snprintf(octal, sizeof octal, "%04o", mode);
                SCOPED_TRACE(std::string("db.udx") + suffix + ", mode " + octal +
                             (held ? ", held by a running save" : ""));
                if (held && suffix != kDrawnSuffix) continue;
                SavedDatabase saved;
                ASSERT_EQ(::chown(saved.folder.path().c_str(), kUser.uid, kUser.gid), 0);
                const ActingUser user(kUser);
                saved.saveTwice();
                const std::string leftover = saved.path() + suffix;
                writeLeftoverAs(kUser, leftover, "killed", 0600);
                const int running = held ? ::open(leftover.c_str(), O_RDONLY) : -1;
                if (held) {
                    ASSERT_EQ(::flock(running, LOCK_EX), 0);
                }
                ASSERT_EQ(::chmod(leftover.c_str(), mode), 0);
                EXPECT_TRUE(saved.save());
                EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
                EXPECT_EQ(fs::exists(leftover), held);
                struct stat status {};
                if (held) {
                    ASSERT_EQ(::stat(leftover.c_str(), &status), 0);
                    EXPECT_EQ(status.st_mode & 07777, mode);
                    ::close(running);
                }
            }
        }
    }
}

}  // namespace
}  // namespace urdal::test
