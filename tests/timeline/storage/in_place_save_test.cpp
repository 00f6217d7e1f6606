#include "file_writers.h"

#include "support/replaced_file_access.h"
#include "support/watched_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// The saver is kUser, a member of team whose primary group is its own; the
// files are another member's, whose primary group is its own as well.
const FileUser& kSaver = kUser;
const FileUser& kOwner = kReaders[1];

// The bytes of an access ACL that gives the mode's classes and team the
// group's bits, as a family shares a file through a group that is no one's
// primary group.
std::string aclSharedWithTeam(mode_t mode) {
    return aclBytes({{kAclOwner, aclBits(mode, 6), kAclNoId},
                     {kAclOwningGroup, aclBits(mode, 3), kAclNoId},
                     {kAclGroup, aclBits(mode, 3), kGroupTeam},
                     {kAclMask, aclBits(mode, 3), kAclNoId},
                     {kAclOthers, aclBits(mode, 0), kAclNoId}});
}

struct SharedFolder {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
};

const SharedFolder kSharedFolders[] = {
    {"a setgid folder of group team", 61010, kGroupTeam, 02775},
    {"a sticky folder", 0, 0, 01777},
};

struct SharedFile {
    const char* name;
    gid_t group;
    mode_t mode;
    bool sharedByAcl;
};

const SharedFile kSharedFiles[] = {
    {"a 0660 file of group team", kGroupTeam, 0660, false},
    {"a 0664 file of group team", kGroupTeam, 0664, false},
    {"a 0660 file of its owner's own group shared by an ACL entry for team", 61010, 0660, true},
};

// Who may read a file and how it is kept: its readers in the words of
// readersOf, its owner, group, mode and ACL.
struct Access {
    std::string readers;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string acl;
    bool operator==(const Access&) const = default;
};

void PrintTo(const Access& access, std::ostream* out) {
    *out << access.readers << ' ' << access.owner << ':' << access.group << " 0" << std::oct
         << access.mode << std::dec << ", an ACL of " << access.acl.size() << " bytes";
}

Access accessOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return {readersOf(path), status.st_uid, status.st_gid, status.st_mode & 07777, aclOf(path)};
}

void makeShared(const fs::path& folder, const SharedFolder& kind) {
    ASSERT_EQ(::chown(folder.c_str(), kind.owner, kind.group), 0);
    ASSERT_EQ(::chmod(folder.c_str(), kind.mode), 0);
}

void makeShared(const fs::path& file, const SharedFile& kind) {
    ASSERT_EQ(::chown(file.c_str(), kOwner.uid, kind.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), kind.mode), 0);
    if (!kind.sharedByAcl) return;
    const std::string acl = aclSharedWithTeam(kind.mode);
    ASSERT_EQ(::setxattr(file.c_str(), kAclAttribute, acl.data(), acl.size(), 0), 0);
}

// The names in the folder that a save made beside its target.
std::vector<std::string> madeBeside(const fs::path& folder) {
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".new") != std::string::npos || name.find(".old-") != std::string::npos)
            made.push_back(name);
    }
    return made;
}

// The files that only a write into a file leaves: its whole copies.
std::vector<fs::path> oldCopiesIn(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".old-") != std::string::npos)
            copies.push_back(entry.path());
    }
    return copies;
}

bool isSaveToTheFile(const FileWriter& writer) { return *writer.suffix == '\0'; }

// The database's file, in a folder of the kind, as its owner left it.
struct SharedSave {
    SharedSave(const FileWriter& writer, const SharedFolder& folderKind, const SharedFile& fileKind,
               const std::string& oldContent = "old")
        : target(saved.folder.path() / (std::string("db") + writer.extension)), old(oldContent) {
        saved.folder.write(target.filename().string(), old);
        makeShared(saved.folder.path(), folderKind);
        makeShared(target, fileKind);
        before = accessOf(target);
    }
    bool runAsSaver(const FileWriter& writer) {
        const ActingUser acting(kSaver);
        return writer.run(saved, target.string());
    }
    std::string content() const { return saved.folder.read(target.filename().string()); }

    std::string readBeside(const fs::path& name) const {
        return saved.folder.read(name.filename().string());
    }

    SavedDatabase saved;
    fs::path target;
    std::string old;
    Access before;
};

bool skipsWithoutUsers() { return ::geteuid() != 0; }
constexpr char kWhyNoUsers[] = "only root can act as the users and groups of a shared folder";

// A member of the family saves another member's file in a folder that they
// share: every writer writes into the file, which keeps its owner, its
// group, its mode and its ACL, and everyone it let in, the saver too, still
// reads it; the own save's backup is no wider. No copy stays.
TEST(InPlaceSaveTest, ASaveOfAnotherMembersSharedFileKeepsItsOwnerAndItsReaders) {
    if (skipsWithoutUsers()) GTEST_SKIP() << kWhyNoUsers;
    const TempDir probe;
    const bool acls = takesAcls(probe.path());
    for (const SharedFolder& folder : kSharedFolders) {
        for (const SharedFile& file : kSharedFiles) {
            if (file.sharedByAcl && !acls) continue;
            for (const FileWriter& writer : kFileWriters) {
                if (!isSaveToTheFile(writer)) continue;
                SCOPED_TRACE(std::string(writer.name) + " in " + folder.name + " over " +
                             file.name);
                SharedSave save(writer, folder, file);
                ASSERT_EQ(save.before.readers.substr(0, 2), "rr");
                ASSERT_TRUE(save.runAsSaver(writer));
                EXPECT_EQ(save.saved.sink.messages, std::vector<std::string>{});
                EXPECT_NE(save.content(), "old");
                EXPECT_EQ(accessOf(save.target), save.before);
                const fs::path backup = save.target.string() + ".bck";
                if (fs::exists(backup)) {
                    EXPECT_EQ(save.readBeside(backup), "old");
                    EXPECT_TRUE(isNoWider(readersOf(backup), save.before.readers));
                }
                EXPECT_EQ(madeBeside(save.saved.folder.path()), std::vector<std::string>{});
            }
        }
    }
}

// Root's file in the user's folder, which the user may not write, is
// refused by its name before anything is written, as cp refuses it: the
// file stays as it was, and nothing is left beside it.
TEST(InPlaceSaveTest, AFileThatTheSaverMayNotWriteIsRefusedByNameBeforeAnythingIsWritten) {
    if (skipsWithoutUsers()) GTEST_SKIP() << kWhyNoUsers;
    for (const FileWriter& writer : kFileWriters) {
        if (!isSaveToTheFile(writer)) continue;
        SCOPED_TRACE(writer.name);
        SavedDatabase saved;
        const fs::path target = saved.folder.write(std::string("db") + writer.extension, "old");
        ASSERT_EQ(::chown(saved.folder.path().c_str(), kSaver.uid, kSaver.gid), 0);
        ASSERT_EQ(::chmod(saved.folder.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        {
            const ActingUser acting(kSaver);
            EXPECT_FALSE(writer.run(saved, target.string()));
        }
        EXPECT_EQ(saved.sink.errors, std::vector<std::string>{"Cannot write \"" + target.string() +
                                                              "\" (open): Permission denied"});
        EXPECT_EQ(saved.folder.read(target.filename().string()), "old");
        EXPECT_EQ(accessOf(target).mode, 0644u);
        EXPECT_EQ(madeBeside(saved.folder.path()), std::vector<std::string>{});
    }
}

// The saver's autosave of the shared database, then its own save: both
// succeed, the own save writes into the file, and the autosave goes.
TEST(InPlaceSaveTest, AnAutosaveOfAnotherMembersDatabaseNeverBlocksTheOwnSave) {
    if (skipsWithoutUsers()) GTEST_SKIP() << kWhyNoUsers;
    const FileWriter& ownSave = kFileWriters[0];
    SharedSave save(ownSave, kSharedFolders[0], kSharedFiles[0]);
    const ActingUser acting(kSaver);
    save.saved.database().setPath(save.target.string());
    save.saved.database().setNew(false);
    save.saved.database().setModified();
    ASSERT_TRUE(autosave(save.saved));
    save.saved.rename(L"after the autosave");
    EXPECT_TRUE(save.saved.save());
    EXPECT_EQ(save.saved.sink.errors, std::vector<std::string>{});
    EXPECT_TRUE(contains(save.content(), "after the autosave"));
    EXPECT_EQ(madeBeside(save.saved.folder.path()), std::vector<std::string>{});
    struct stat status {};
    ASSERT_EQ(::stat(save.target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOwner.uid);
}

// Where the link that keeps the previous file as the backup is refused (as
// fs.protected_hardlinks refuses it), the backup is a copy with the file's
// group and ACL: no member of the saver's own group reads it who could not
// read the file.
TEST(InPlaceSaveTest, ABackupCopiedWhereNoLinkCanBeMadeKeepsTheFilesAccess) {
    if (skipsWithoutUsers()) GTEST_SKIP() << kWhyNoUsers;
    SavedDatabase saved;
    const fs::path folder = saved.folder.path();
    ASSERT_EQ(::chown(folder.c_str(), kSaver.uid, kSaver.gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path file = saved.folder.write("db.udx", "old");
    ASSERT_EQ(::chown(file.c_str(), kSaver.uid, kGroupTeam), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const Access before = accessOf(file);
    {
        const ActingUser acting(kSaver);
        const CallCutter noLinks(
            [](const WatchedCall& call) { return call.name == "link" ? EPERM : 0; });
        ASSERT_TRUE(saved.save());
    }
    EXPECT_EQ(saved.sink.messages, std::vector<std::string>{});
    EXPECT_EQ(saved.content(".bck"), "old");
    EXPECT_EQ(accessOf(file.string() + ".bck"), before);
}

// The writers that the kills and failures go through: the own save, which
// keeps the copy as its backup, a plain safe write, whose copy goes, and the
// pages of a web site, which write into their files as they commit.
const FileWriter* const kSteppedWriters[] = {&kFileWriters[0], &kFileWriters[5], &kFileWriters[6]};

// How many watched calls a write into the shared file makes.
int stepsOf(const FileWriter& writer) {
    SharedSave save(writer, kSharedFolders[0], kSharedFiles[0]);
    int steps = 0;
    const CallWatcher counting([&steps](const WatchedCall&) { ++steps; });
    EXPECT_TRUE(save.runAsSaver(writer));
    return steps;
}

// Whether some message names the path.
bool isNamed(const std::vector<std::string>& messages, const fs::path& path) {
    for (const std::string& message : messages) {
        if (message.find("\"" + path.string() + "\"") != std::string::npos) return true;
    }
    return false;
}

// A write into the file that fails at any step answers false, says so, and
// leaves the file's old content, owner, group and mode, or answers true with
// the new content; a copy left beside it is named and whole. The saver's
// next save succeeds.
TEST(InPlaceSaveTest, AWriteIntoTheFileThatFailsAtAnyStepLeavesItsOldContent) {
    if (skipsWithoutUsers()) GTEST_SKIP() << kWhyNoUsers;
    for (const FileWriter* writer : kSteppedWriters) {
        const int steps = stepsOf(*writer);
        ASSERT_GT(steps, 5);
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(std::string(writer->name) + " failing at step " + std::to_string(step));
            SharedSave save(*writer, kSharedFolders[0], kSharedFiles[0]);
            bool written = false;
            {
                int seen = 0;
                const CallCutter failing(
                    [&](const WatchedCall&) { return seen++ == step ? EIO : 0; });
                written = save.runAsSaver(*writer);
            }
            // Where only the backup, the autosave's removal or a batch's sync of its
            // folders failed, the file is saved all the same, and the save says so.
            const std::vector<std::string>& errors = save.saved.sink.errors;
            EXPECT_EQ(errors.empty(), written) << testing::PrintToString(errors);
            if (written || save.content() != "old") {
                EXPECT_NE(save.content(), "old");
                const bool savedAllTheSame =
                    written || errors.back().find("is saved, but") != std::string::npos ||
                    errors.back().find(".new\"") != std::string::npos ||
                    errors.back().find("(sync)") != std::string::npos;
                EXPECT_TRUE(savedAllTheSame) << testing::PrintToString(errors);
            }
            EXPECT_EQ(accessOf(save.target), save.before);
            for (const fs::path& copy : oldCopiesIn(save.saved.folder.path())) {
                EXPECT_TRUE(isNamed(save.saved.sink.messages, copy)) << copy;
                EXPECT_EQ(save.readBeside(copy), "old");
            }
            EXPECT_TRUE(save.runAsSaver(*writer));
            EXPECT_NE(save.content(), "old");
        }
    }
}

constexpr int kKilled = 86;

// Runs the writer as the saver in a child process that ends, as a killed
// program does, just before its watched call of the step; answers whether
// the child got there.
bool killedAt(SharedSave& save, const FileWriter& writer, int step) {
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        const CallWatcher killing([&seen, step](const WatchedCall&) {
            if (seen++ == step) ::_exit(kKilled);
        });
        save.runAsSaver(writer);
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == kKilled;
}

// A write into the file killed at any step leaves the old content or the
// new, or else a whole copy of the old beside it, which the next read of the
// database names; the file keeps its owner, group and mode, and the saver's
// next save succeeds. The old content is longer than the new, which is
// written over its start.
TEST(InPlaceSaveTest, AWriteIntoTheFileKilledAtAnyStepLeavesAWholeCopyThatTheNextReadNames) {
    if (skipsWithoutUsers()) GTEST_SKIP() << kWhyNoUsers;
    const std::string old(200000, 'o');
    int partial = 0;
    for (const FileWriter* writer : kSteppedWriters) {
        const int steps = stepsOf(*writer);
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(std::string(writer->name) + " killed at step " + std::to_string(step));
            SharedSave save(*writer, kSharedFolders[0], kSharedFiles[0], old);
            ASSERT_TRUE(killedAt(save, *writer, step));
            const std::vector<fs::path> copies = oldCopiesIn(save.saved.folder.path());
            ASSERT_LE(copies.size(), 1u);
            const std::string content = save.content();
            const bool whole = content == old || content.find("oooooooo") == std::string::npos;
            ASSERT_FALSE(content.empty());
            partial += whole ? 0 : 1;
            if (!whole) {
                ASSERT_EQ(copies.size(), 1u);
            }
            EXPECT_EQ(accessOf(save.target), save.before);
            EXPECT_TRUE(save.runAsSaver(*writer));
            EXPECT_EQ(save.saved.sink.errors, std::vector<std::string>{});
            if (copies.empty()) continue;
            EXPECT_TRUE(save.readBeside(copies[0]) == old);
            save.saved.database().setPath(save.target.string());
            ZuvRepository::getInstance()->read(save.saved.database(), nullptr);
            EXPECT_TRUE(isNamed(save.saved.sink.warnings, copies[0]));
        }
    }
    // Some kills came while the file was neither old nor new.
    EXPECT_GT(partial, 0);
}

// The new content is written over the old bytes, and the file is cut to it
// only at the end: until then it never holds fewer bytes than it had, so
// that putting the old content back needs no block that it did not have.
TEST(InPlaceSaveTest, TheFileIsCutToItsNewContentOnlyOnceItIsWritten) {
    if (skipsWithoutUsers()) GTEST_SKIP() << kWhyNoUsers;
    const std::string old(300000, 'o');
    SharedSave save(kFileWriters[5], kSharedFolders[0], kSharedFiles[0], old);
    std::vector<std::string> steps;
    bool cut = false;
    std::uintmax_t smallest = old.size();
    {
        const CallWatcher watching([&](const WatchedCall& call) {
            if (call.name == "pwrite" || call.name == "ftruncate") steps.emplace_back(call.name);
            cut = cut || call.name == "ftruncate";
            if (!cut) smallest = std::min(smallest, fs::file_size(save.target));
        });
        const ActingUser acting(kSaver);
        ASSERT_TRUE(VwWriteFileSafely(save.target.string(), "new"));
    }
    EXPECT_EQ(save.content(), "new");
    EXPECT_EQ(smallest, old.size());
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "ftruncate");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "ftruncate"), 1);
}

}  // namespace
}  // namespace urdal::test
