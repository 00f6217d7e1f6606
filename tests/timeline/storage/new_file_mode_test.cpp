#include "file_writers.h"

#include "support/nobodys_file_access.h"
#include "support/replaced_file_access.h"
#include "support/watched_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// The process's umask, for the span of a test.
class Umask {
  public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t previous_;
};

mode_t permissionsOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The umask, the mode of the file replaced (0: none), and the mode that the
// file written has from its creation on.
struct Condition {
    mode_t umask;
    mode_t replaced;
    mode_t mode;
};

const Condition kConditions[] = {
    {077, 0, 0600}, {022, 0, 0644}, {022, 0600, 0600}, {077, 0644, 0644}, {077, 0640, 0640},
};

std::string caseName(const FileWriter& writer, const Condition& condition) {
    char mask[8];
    std::snprintf(mask, sizeof mask, "%03o", condition.umask);
    char replaced[32] = "no file";
    if (condition.replaced != 0)
        std::snprintf(replaced, sizeof replaced, "a %04o file", condition.replaced);
    return std::string(writer.name) + " under umask " + mask + " over " + replaced;
}

// What the files that a save makes were like while it ran, seen at each of
// its watched calls: the modes they had, and whether another user could open
// them (as root only: others are refused by the bits for themselves).
struct Seen {
    std::set<mode_t> modes;
    int readByNobody = 0;
    int refusedToNobody = 0;
    mode_t writtenMode = 0;
    bool written = false;
};

// A new file, or the whole copy of a file that a save writes into.
bool isMadeBySave(const std::string& name) {
    return name.find(".new") != std::string::npos || name.find(".old-") != std::string::npos;
}

void look(const fs::path& folder, Seen& seen) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || !isMadeBySave(entry.path().filename().string())) continue;
        seen.modes.insert(permissionsOf(entry.path()));
        if (::geteuid() != 0) continue;
        const NobodysFileAccess nobody;
        const int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ++(descriptor >= 0 ? seen.readByNobody : seen.refusedToNobody);
        if (descriptor >= 0) ::close(descriptor);
    }
}

Seen watchWriter(const FileWriter& writer, const Condition& condition) {
    SavedDatabase saved;
    // Another user may come into the folder, as into any user's.
    ::chmod(saved.folder.path().c_str(), 0755);
    // The database's own path, for its own saves.
    const std::string name = std::string("db") + writer.extension;
    const fs::path target = saved.folder.path() / name;
    if (condition.replaced != 0) {
        saved.folder.write(name, "old");
        ::chmod(target.c_str(), condition.replaced);
    }
    Seen seen;
    const Umask mask(condition.umask);
    bool looking = false;
    const CallWatcher watching([&](const WatchedCall&) {
        if (looking) return;
        looking = true;
        look(saved.folder.path(), seen);
        looking = false;
    });
    seen.written = writer.run(saved, target.string());
    seen.writtenMode = permissionsOf(target.string() + writer.suffix);
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    return seen;
}

// Every file that a save makes (its new file, the autosave's, what a killed
// save would leave) has from its creation on no more than its final mode: the
// mode of the file that the save replaces (the database's, for the files of
// its own saves), else what the umask leaves of 0666.
TEST(NewFileModeTest, EveryFileMadeHasItsFinalModeFromItsCreation) {
    for (const FileWriter& writer : kFileWriters) {
        for (const Condition& condition : kConditions) {
            SCOPED_TRACE(caseName(writer, condition));
            const Seen seen = watchWriter(writer, condition);
            ASSERT_TRUE(seen.written);
            ASSERT_FALSE(seen.modes.empty()) << "no file made was seen";
            for (const mode_t mode : seen.modes) {
                EXPECT_EQ(mode & ~condition.mode, 0u) << std::oct << mode << " seen";
            }
            EXPECT_EQ(seen.writtenMode, condition.mode);
        }
    }
}

// Another user never opens a file that a save makes while it runs where the
// file in place is closed to them. The user that a NobodysFileAccess gives
// keeps root's group, which the files have: the group's bits count for it.
TEST(NewFileModeTest, AnotherUserReadsNoFileBeingWrittenThatTheyMayNotReadInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can try a read as another user";
    for (const FileWriter& writer : kFileWriters) {
        for (const Condition& condition : kConditions) {
            SCOPED_TRACE(caseName(writer, condition));
            const Seen seen = watchWriter(writer, condition);
            if ((condition.mode & S_IRGRP) != 0) {
                // The read is tried where it may succeed, not failing for another reason.
                EXPECT_GT(seen.readByNobody, 0);
            } else {
                EXPECT_GT(seen.refusedToNobody, 0);
                EXPECT_EQ(seen.readByNobody, 0);
            }
        }
    }
}

// Who could read the files that a save made over a file of other access,
// while it ran (at each of its watched calls) and once in place, in the
// words of readersOf, with the file's owner, group, mode and ACL.
struct Replace {
    std::string before;
    std::set<std::string> whileWritten;
    std::string inPlace;
    struct stat status {};
    std::string acl;
    std::vector<std::string> warnings;
    bool written = false;
};

Replace watchReplace(const FileWriter& writer, mode_t umask, const ReplacedFile& replaced) {
    SavedDatabase saved;
    const fs::path folder = saved.folder.path();
    ::chmod(folder.c_str(), 0755);
    static_cast<void>(::chown(folder.c_str(), kUser.uid, kUser.gid));
    const std::string name = std::string("db") + writer.extension;
    const fs::path target = folder / name;
    saved.folder.write(name, "old");
    makeReplaced(target, replaced);
    Replace seen;
    seen.before = readersOf(target);
    {
        const ActingUser acting(*replaced.writer);
        const Umask mask(umask);
        bool looking = false;
        const CallWatcher watching([&](const WatchedCall&) {
            if (looking) return;
            looking = true;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (!entry.is_regular_file() || !isMadeBySave(entry.path().filename().string()))
                    continue;
                seen.whileWritten.insert(readersOf(entry.path()));
            }
            looking = false;
        });
        seen.written = writer.run(saved, target.string());
    }
    const fs::path written = target.string() + writer.suffix;
    ::stat(written.c_str(), &seen.status);
    seen.inPlace = readersOf(written);
    seen.acl = aclOf(written);
    seen.warnings = saved.sink.warnings;
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    for (const std::string& warning : seen.warnings) {
        EXPECT_TRUE(warning.find("\"" + target.string() + "\"") != std::string::npos) << warning;
    }
    return seen;
}

// A save over a file keeps who may read it: the file's group, its ACL and
// its owner, as well as its mode, writing into the file where a new file
// could not keep them. The autosave's file, of a name that only the saves
// give, is made anew all the same: where it cannot keep one of them, it is
// narrower, yet its saver reads it, and the save says so. At no step of the
// save does anyone read its file whom the file replaced refused.
void expectAccessKept(const ReplacedFile& replaced) {
    for (const FileWriter& writer : kFileWriters) {
        for (const mode_t umask : {mode_t{022}, mode_t{077}}) {
            SCOPED_TRACE(std::string(writer.name) + " under umask " +
                         (umask == 022 ? "022" : "077") + " over " + replaced.name);
            const Replace seen = watchReplace(writer, umask, replaced);
            ASSERT_TRUE(seen.written);
            // Some may read the file replaced and some may not.
            ASSERT_NE(seen.before.find('r'), std::string::npos) << seen.before;
            ASSERT_NE(seen.before.find('-'), std::string::npos) << seen.before;
            ASSERT_FALSE(seen.whileWritten.empty()) << "no file made was seen";
            for (const std::string& readers : seen.whileWritten) {
                EXPECT_TRUE(isNoWider(readers, seen.before)) << readers << " over " << seen.before;
            }
            const bool madeAnew = *writer.suffix != '\0';
            if (madeAnew && replaced.autosaveLacking != nullptr) {
                EXPECT_TRUE(isNoWider(seen.inPlace, seen.before)) << seen.inPlace;
                EXPECT_EQ(seen.status.st_uid, replaced.writer->uid);
                EXPECT_EQ(seen.inPlace[0], 'r') << "its saver, " << kReaders[0].name;
                ASSERT_EQ(seen.warnings.size(), 1u);
                EXPECT_NE(seen.warnings[0].find(replaced.autosaveLacking), std::string::npos)
                    << seen.warnings[0];
                continue;
            }
            EXPECT_EQ(seen.inPlace, seen.before);
            EXPECT_EQ(seen.status.st_uid, replaced.owner);
            EXPECT_EQ(seen.status.st_gid, replaced.group);
            EXPECT_EQ(seen.status.st_mode & 07777, replaced.mode);
            EXPECT_EQ(seen.acl, replaced.refusesNobody ? aclRefusingNobody(replaced.mode) : "");
            EXPECT_EQ(seen.warnings, std::vector<std::string>{});
        }
    }
}

TEST(NewFileModeTest, AReplaceKeepsTheGroupAndTheOwnerOfTheFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as the users and groups of the cases";
    for (const ReplacedFile& replaced : kReplacedFiles) {
        if (!replaced.refusesNobody) expectAccessKept(replaced);
    }
}

TEST(NewFileModeTest, AReplaceKeepsTheAccessAclOfTheFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as the users and groups of the cases";
    const TempDir probe;
    if (!takesAcls(probe.path())) GTEST_SKIP() << "the file system refuses access ACLs";
    for (const ReplacedFile& replaced : kReplacedFiles) {
        if (replaced.refusesNobody) expectAccessKept(replaced);
    }
}

// The bytes of a default ACL that lets nobody read and write what the
// folder's new files allow their group.
std::string defaultAclGivingNobody() {
    std::string acl = aclRefusingNobody(0775);
    constexpr std::size_t kNobodysPermissions = 4 + 8 + 2;
    acl[kNobodysPermissions] = 6;
    return acl;
}

// An ACL that cannot be given leaves the new file its owner's bits only: the
// ACL's entries may refuse named users what "others" allows. One that the
// folder's default gave where the file replaced had none, and that cannot be
// removed, is replaced by the mode's own: no masked entry stays, to let a
// named user in at a later change of the mode.
TEST(NewFileModeTest, AnAclThatCannotBeGivenOrRemovedLetsNoOneInWhomTheFileRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can try a read as another user";
    const TempDir probe;
    if (!takesAcls(probe.path())) GTEST_SKIP() << "the file system refuses access ACLs";
    const struct Case {
        const char* name;
        const char* refused;
        int error;
        bool refusesNobody;
        bool folderDefault;
        bool narrowed;
    } kCases[] = {
        {"an ACL that cannot be given", "fsetxattr", EOPNOTSUPP, true, false, true},
        {"a default ACL that cannot be removed", "fremovexattr", EPERM, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const std::string folderAcl = defaultAclGivingNobody();
        if (c.folderDefault) {
            ASSERT_EQ(::setxattr(dir.path().c_str(), "system.posix_acl_default", folderAcl.data(),
                                 folderAcl.size(), 0),
                      0);
        }
        const fs::path path = dir.write("data.xml", "old");
        ::removexattr(path.c_str(), kAclAttribute);
        makeReplaced(path, {"root's 0640 file", &kRoot, 0, 0, 0640, c.refusesNobody, nullptr});
        const std::string before = readersOf(path);
        ASSERT_EQ(before, "-----");
        CapturingSink sink;
        {
            const CallCutter refusing(
                [&c](const WatchedCall& call) { return call.name == c.refused ? c.error : 0; });
            ASSERT_TRUE(VwWriteFileSafely(path.string(), "new"));
        }
        EXPECT_EQ(permissionsOf(path), c.narrowed ? 0600u : 0640u);
        EXPECT_EQ(readersOf(path), "-----");
        // A later change of mode wakes no entry up.
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        EXPECT_EQ(readersOf(path), "-----");
        if (!c.narrowed) {
            EXPECT_EQ(aclOf(path), "");
            EXPECT_EQ(sink.warnings, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(sink.warnings,
                  std::vector<std::string>{"Saving \"" + path.string() +
                                           "\": the new file cannot keep the access ACL (" +
                                           std::strerror(c.error) +
                                           ") of the file that it replaces, and gets the mode "
                                           "0600, so that no one reads it whom that file refused"});
    }
}

// Where /proc is missing (a chroot, a sandbox), the access ACL is read all
// the same, through a descriptor that reads the file: the save keeps it.
TEST(NewFileModeTest, TheAccessAclIsReadWithoutProc) {
    TempDir dir;
    if (!takesAcls(dir.path())) GTEST_SKIP() << "the file system refuses access ACLs";
    const fs::path path = dir.write("data.xml", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const std::string acl = aclRefusingNobody(0644);
    ASSERT_EQ(::setxattr(path.c_str(), kAclAttribute, acl.data(), acl.size(), 0), 0);
    CapturingSink sink;
    {
        const CallCutter noProc([](const WatchedCall& call) {
            return call.name == "getxattr" && call.path.starts_with("/proc/") ? ENOENT : 0;
        });
        ASSERT_TRUE(VwWriteFileSafely(path.string(), "new"));
    }
    EXPECT_EQ(dir.read("data.xml"), "new");
    EXPECT_EQ(aclOf(path), acl);
    EXPECT_EQ(permissionsOf(path), 0644u);
    EXPECT_EQ(sink.warnings, std::vector<std::string>{});
}

// Root's autosave of a user's database gives the user the ".new" file, as it
// gives the database's file: root's next own save takes it for an earlier
// save's, as it would take its own.
TEST(NewFileModeTest, RootsSaveTakesTheAutosaveThatItGaveAUserForItsOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    SavedDatabase saved;
    ASSERT_TRUE(saved.save());
    ASSERT_EQ(::chown(saved.path().c_str(), kUser.uid, kUser.gid), 0);
    saved.rename(L"second");
    saved.database().setNew(false);
    ASSERT_TRUE(autosave(saved));
    struct stat status {};
    ASSERT_EQ(::stat((saved.path() + ".new").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kUser.uid);
    saved.rename(L"third");
    EXPECT_TRUE(saved.save());
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    EXPECT_TRUE(contains(saved.content(), "val=\"third\""));
    ASSERT_EQ(::stat(saved.path().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kUser.uid);
}

}  // namespace
}  // namespace urdal::test
