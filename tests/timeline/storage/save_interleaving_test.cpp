#include "saved_database.h"

#include "support/watched_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

constexpr char kTheirs[] = "another program's";
constexpr mode_t kTheirMode = 0604;
constexpr mode_t kFileMode = 0640;

// What the name beside the database's file holds, in the words of the cases:
// nothing, the file of one of the saves, or the other program's.
std::string whatHolds(const SavedDatabase& saved, const char* suffix) {
    if (!saved.exists(suffix)) return "";
    const std::string content = saved.content(suffix);
    if (content == kTheirs) return "theirs";
    if (content == saved.oldBackup) return "older";
    if (content == saved.oldFile) return "old";
    return contains(content, "val=\"third\"") ? "saved" : "?";
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void expectToldOnce(const SavedDatabase& saved, const char* part) {
    EXPECT_EQ(saved.sink.errors.size(), 1u);
    const std::string told = saved.sink.errors.empty() ? "" : saved.sink.errors.front();
    EXPECT_TRUE(contains(told, part)) << told;
}

// A moment of a save, told by the call that it is about to make and by what
// its files hold then.
struct Moment {
    const char* name;
    bool (*is)(const WatchedCall& call, const SavedDatabase& saved);
};

const Moment kAsItWritesItsFile{
    "as it writes its file",
    [](const WatchedCall& call, const SavedDatabase&) { return call.name == "fsync"; }};
const Moment kOnceItsFileIsTheNewFile{"once its file has the new file's name",
                                      [](const WatchedCall&, const SavedDatabase& saved) {
                                          return whatHolds(saved, ".new") == "saved";
                                      }};
const Moment kAsItLinksTheBackup{
    "as it links the backup",
    [](const WatchedCall& call, const SavedDatabase&) { return call.name == "link"; }};
const Moment kOnceTheBackupIsLinked{"once the backup is linked",
                                    [](const WatchedCall& call, const SavedDatabase& saved) {
                                        return call.name != "link" && saved.exists(".bck.new");
                                    }};
const Moment kOnceItsFileIsInPlace{
    "once its file is in place",
    [](const WatchedCall&, const SavedDatabase& saved) { return whatHolds(saved, "") == "saved"; }};

// Whether the call is one of the save's steps: the files that the test reads
// are opened and read, and those calls are the test's own.
bool isAStep(const WatchedCall& call) { return call.name != "open" && call.name != "pread"; }

// Runs the save while another program renames a file of its own to the name
// (the database's file followed by the suffix) at the first step for which
// `isTheMoment` answers true (never, where it is empty); answers the save's
// answer.
bool saveWhileAnotherProgramRenames(SavedDatabase& saved,
                                    const std::function<bool(const WatchedCall&)>& isTheMoment,
                                    const char* suffix, const std::function<bool()>& save) {
    const fs::path theirs = saved.folder.write("theirs", kTheirs);
    EXPECT_EQ(::chmod(theirs.c_str(), kTheirMode), 0);
    bool stepped = false;
    const CallWatcher watching([&](const WatchedCall& call) {
        if (stepped || !isTheMoment || !isAStep(call) || !isTheMoment(call)) return;
        stepped = true;
        const std::string name = saved.path() + suffix;
        EXPECT_EQ(::renameat(AT_FDCWD, theirs.c_str(), AT_FDCWD, name.c_str()), 0);
    });
    const bool answer = save();
    EXPECT_EQ(stepped, static_cast<bool>(isTheMoment)) << "the moment never came";
    return answer;
}

std::function<bool(const WatchedCall&)> atThe(const Moment* moment, const SavedDatabase& saved) {
    if (moment == nullptr) return {};
    return [moment, &saved](const WatchedCall& call) { return moment->is(call, saved); };
}

// What a file system refuses: a rename that takes flags, one that exchanges
// two names, or a hard link; the names of NFS or of a shared folder of a
// virtual machine, where the save falls back on what they allow.
struct FileSystem {
    const char* name;
    int (*refuses)(const WatchedCall& call);
};

const FileSystem kEveryCall{"", [](const WatchedCall&) { return 0; }};
const FileSystem kNoRenameFlags{"renames without flags", [](const WatchedCall& call) {
                                    return call.name == "rename" && call.operation != 0 ? EINVAL
                                                                                        : 0;
                                }};
const FileSystem kNoRenameFlagsNorHardLinks{
    "renames without flags and no hard links", [](const WatchedCall& call) {
        if (call.name == "link") return EPERM;
        return call.name == "rename" && call.operation != 0 ? EINVAL : 0;
    }};
const FileSystem kNoExchange{
    "no exchange of two names", [](const WatchedCall& call) {
        return call.name == "rename" && call.operation == RENAME_EXCHANGE ? EINVAL : 0;
    }};

struct OwnSaveCase {
    const FileSystem* fileSystem;
    const Moment* moment;  // nullptr: no other program steps in
    const char* renamedTo;
    bool saved;
    // What the database's file, its backup and the new file's name hold.
    const char* file;
    const char* backup;
    const char* fresh;
    const char* told;  // a part of the one error, or nullptr for none
};

const OwnSaveCase kOwnSaveCases[] = {
    {&kEveryCall, &kAsItWritesItsFile, ".new", false, "old", "older", "theirs",
     "db.udx.new\": another program put a file of its own there while the save ran"},
    {&kEveryCall, &kOnceItsFileIsTheNewFile, ".new", false, "old", "older", "theirs",
     "another program replaced \""},
    // Once taken back from the new file's name, the save's file is the one
    // that it puts in place, and the name is free again.
    {&kEveryCall, &kAsItLinksTheBackup, ".new", true, "saved", "old", "theirs", nullptr},
    // What stands at the path when the backup is made is the previous file.
    {&kEveryCall, &kAsItWritesItsFile, "", true, "saved", "theirs", "", nullptr},
    {&kEveryCall, &kOnceTheBackupIsLinked, "", false, "theirs", "old", "",
     "another program renamed a file of its own to it while the save ran, and that file stays "
     "in its place; the previous file is \""},
    {&kEveryCall, &kOnceItsFileIsInPlace, "", false, "theirs", "old", "",
     "another program renamed a file of its own to it after the save put its file there, and "
     "that file is now in its place; the previous file is \""},
    {&kNoRenameFlags, nullptr, "", true, "saved", "old", "", nullptr},
    {&kNoRenameFlags, &kAsItWritesItsFile, ".new", false, "old", "older", "theirs",
     "another program put a file of its own there while the save ran"},
    {&kNoRenameFlags, &kOnceItsFileIsTheNewFile, ".new", false, "old", "older", "theirs",
     "another program replaced \""},
    {&kNoRenameFlagsNorHardLinks, nullptr, "", true, "saved", "old", "", nullptr},
    {&kNoRenameFlagsNorHardLinks, &kAsItWritesItsFile, ".new", false, "old", "older", "theirs",
     "another program put a file of its own there while the save ran"},
    {&kNoExchange, nullptr, "", true, "saved", "old", "", nullptr},
    {&kNoExchange, &kOnceItsFileIsInPlace, "", false, "theirs", "old", "",
     "after the save put its file there"},
};

// Another program renames a file of its own to the new file's name or to the
// database's file at a moment of the own save. The save replaces no file that
// it did not find there when it began, nor one that another program renamed
// to the database's file after the save made its backup; it answers true only
// when the database's file holds what it wrote at the end, and otherwise says
// what happened and leaves the database modified. Its own file has the
// permissions of the database's file as the save began, whatever file it
// replaces, and another program's file keeps its own. The same where the
// file system refuses the steps that it takes first.
TEST(SaveInterleavingTest, TheOwnSaveReplacesOnlyTheFilesItFound) {
    for (const OwnSaveCase& c : kOwnSaveCases) {
        SCOPED_TRACE(std::string(c.fileSystem->name) + ": another program renaming to db.udx" +
                     c.renamedTo + " " + (c.moment != nullptr ? c.moment->name : "never"));
        SavedDatabase saved;
        saved.saveTwice();
        ASSERT_EQ(::chmod(saved.path().c_str(), kFileMode), 0);
        bool answer = false;
        {
            const CallCutter refusing(c.fileSystem->refuses);
            answer = saveWhileAnotherProgramRenames(saved, atThe(c.moment, saved), c.renamedTo,
                                                    [&saved] { return saved.save(); });
        }
        EXPECT_EQ(answer, c.saved);
        EXPECT_EQ(saved.database().isModified(), !c.saved);
        EXPECT_EQ(whatHolds(saved, ""), c.file);
        EXPECT_EQ(whatHolds(saved, ".bck"), c.backup);
        EXPECT_EQ(whatHolds(saved, ".new"), c.fresh);
        EXPECT_FALSE(saved.exists(".bck.new"));
        for (const char* suffix : {"", ".bck", ".new"}) {
            if (whatHolds(saved, suffix) != "theirs") continue;
            EXPECT_EQ(modeOf(saved.path() + suffix), kTheirMode) << suffix;
        }
        if (whatHolds(saved, "") == "saved") {
            EXPECT_EQ(modeOf(saved.path()), kFileMode);
        }
        if (c.told == nullptr) {
            EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
        } else {
            expectToldOnce(saved, c.told);
        }
    }
}

struct OwnNameCase {
    const char* save;
    bool (*run)(SavedDatabase& saved);
    const Moment* moment;
    const char* renamedTo;
    const char* told;
};

bool writeToItsOwnPath(SavedDatabase& saved) {
    return ZuvRepository::getInstance()->write(saved.database(), "", false, saved.path());
}

const OwnNameCase kOwnNameCases[] = {
    {"the autosave", autosave, &kAsItWritesItsFile, ".new",
     "db.udx.new\": another program put a file of its own there while the save ran, and the "
     "save does not replace it"},
    {"the autosave", autosave, &kOnceItsFileIsTheNewFile, ".new",
     "db.udx.new\": another program renamed a file of its own to it after the save put its file "
     "there, and that file is now in its place"},
    {"a write naming its own path", writeToItsOwnPath, &kOnceItsFileIsInPlace, "",
     "db.udx\": another program renamed a file of its own to it after the save put its file "
     "there, and that file is now in its place"},
};

// The autosave and a write naming the database's own path, which keep no
// backup, answer true only when the name that they wrote holds their file at
// the end; the autosave, like the own save, never replaces a file that
// another program renamed to the new file's name while it wrote its own.
TEST(SaveInterleavingTest, EverySaveToItsOwnNamesLooksAfterItsRename) {
    for (const OwnNameCase& c : kOwnNameCases) {
        SCOPED_TRACE(std::string(c.save) + ", another program renaming to db.udx" + c.renamedTo +
                     " " + c.moment->name);
        SavedDatabase saved;
        saved.saveTwice();
        saved.database().setNew(false);
        EXPECT_FALSE(saveWhileAnotherProgramRenames(saved, atThe(c.moment, saved), c.renamedTo,
                                                    [&saved, &c] { return c.run(saved); }));
        EXPECT_EQ(whatHolds(saved, c.renamedTo), "theirs");
        EXPECT_EQ(modeOf(saved.path() + c.renamedTo), kTheirMode);
        EXPECT_FALSE(saved.database().isTmpSaved());
        expectToldOnce(saved, c.told);
    }
}

struct SavesNameCase {
    const char* save;
    bool (*run)(SavedDatabase& saved);
    const char* suffix;  // of the name, beside the database's file
};

bool ownSave(SavedDatabase& saved) { return saved.save(); }

const SavesNameCase kSavesNameCases[] = {
    {"the own save", ownSave, ".new"},
    {"the autosave", autosave, ".new"},
    {"the own save", ownSave, ".bck.new"},
};

// What stands at a name that only the saves give a file (the new file's, the
// pending backup's) as a save begins is taken for an earlier save's only where
// one can have left it: a link, or a file of this user with no other name
// that no running save holds. Another, here a file with a second name, stays,
// and the save is refused before it replaces anything.
TEST(SaveInterleavingTest, AFileAtASavesOwnNameThatNoSaveLeftStays) {
    for (const SavesNameCase& c : kSavesNameCases) {
        SCOPED_TRACE(std::string(c.save) + ", db.udx" + c.suffix);
        SavedDatabase saved;
        saved.saveTwice();
        saved.database().setNew(false);
        const fs::path theirs = saved.folder.write("theirs", kTheirs);
        fs::create_hard_link(theirs, saved.path() + c.suffix);
        EXPECT_FALSE(c.run(saved));
        saved.expectUntouched();
        EXPECT_EQ(whatHolds(saved, c.suffix), "theirs");
        EXPECT_EQ(std::distance(fs::directory_iterator(saved.folder.path()), {}), 4);
        expectToldOnce(saved, (std::string("db.udx") + c.suffix +
                               "\": a file stands there that no save of this program left, and "
                               "the save does not replace it")
                                  .c_str());
    }
}

// What a killed save leaves at the pending backup's name, a second name of the
// database's file or a file of its own, is removed by the next save, which
// keeps the previous file as the backup.
TEST(SaveInterleavingTest, WhatAKilledSaveLeftAtThePendingBackupsNameIsRemoved) {
    const std::function<void(const SavedDatabase&)> kLeftovers[] = {
        [](const SavedDatabase& saved) {
            fs::create_hard_link(saved.path(), saved.path() + ".bck.new");
        },
        [](const SavedDatabase& saved) { saved.folder.write("db.udx.bck.new", "killed"); },
    };
    for (const auto& leave : kLeftovers) {
        SavedDatabase saved;
        saved.saveTwice();
        leave(saved);
        EXPECT_TRUE(saved.save());
        EXPECT_EQ(whatHolds(saved, ""), "saved");
        EXPECT_EQ(whatHolds(saved, ".bck"), "old");
        EXPECT_FALSE(saved.exists(".bck.new"));
        EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    }
}

bool holdsANameDrawnFor(const SavedDatabase& saved, const std::string& name, std::string& drawn) {
    drawn.clear();
    for (const auto& entry : fs::directory_iterator(saved.folder.path())) {
        if (entry.path().string().starts_with(name + ".new-")) drawn = entry.path().string();
    }
    return !drawn.empty();
}

// A file that is not a save's, taken aside by the save to be looked at, goes
// back under its name; where a third program has renamed a file of its own to
// that name meanwhile, it stays aside, and the message says where: at the new
// file's name, where another program replaced the save's file, and at the
// pending backup's, where a file with a second name stood.
TEST(SaveInterleavingTest, AFileThatCannotGoBackUnderItsNameIsNamedWhereItStays) {
    for (const char* suffix : {".new", ".bck.new"}) {
        SCOPED_TRACE(std::string("db.udx") + suffix);
        SavedDatabase saved;
        saved.saveTwice();
        const std::string name = saved.path() + suffix;
        const fs::path theirs = saved.folder.write("theirs", kTheirs);
        const fs::path third = saved.folder.write("third", "a third program's");
        bool planted = std::string(suffix) == ".bck.new";
        if (planted) fs::create_hard_link(theirs, name);
        bool stepped = false;
        std::string aside;
        bool answer = true;
        {
            const CallWatcher programs([&](const WatchedCall& call) {
                if (stepped || !isAStep(call)) return;
                if (!planted) {
                    if (!kOnceItsFileIsTheNewFile.is(call, saved)) return;
                    planted = true;
                    EXPECT_EQ(::renameat(AT_FDCWD, theirs.c_str(), AT_FDCWD, name.c_str()), 0);
                    return;
                }
                // Taken aside, the name free: the save's next rename is the move back.
                if (call.name != "rename" || fs::exists(name) ||
                    !holdsANameDrawnFor(saved, name, aside)) {
                    return;
                }
                stepped = true;
                EXPECT_EQ(::renameat(AT_FDCWD, third.c_str(), AT_FDCWD, name.c_str()), 0);
            });
            answer = saved.save();
        }
        EXPECT_TRUE(stepped);
        EXPECT_FALSE(answer);
        saved.expectUntouched();
        EXPECT_EQ(saved.folder.read(std::string("db.udx") + suffix), "a third program's");
        ASSERT_TRUE(holdsANameDrawnFor(saved, name, aside));
        EXPECT_EQ(saved.folder.read(fs::path(aside).filename().string()), kTheirs);
        expectToldOnce(saved, ("is now \"" + aside + "\"").c_str());
    }
}

struct SweptSave {
    const char* name;
    bool (*run)(SavedDatabase& saved);
    const char* writes;  // the suffix of the name that it writes
};

const SweptSave kSweptSaves[] = {{"the own save", ownSave, ""}, {"the autosave", autosave, ".new"}};

// The steps of the save that `counts`, counted as it runs with no other
// program.
int stepsOf(const SweptSave& sweep, const FileSystem& fileSystem,
            bool (*counts)(const WatchedCall& call) = isAStep) {
    SavedDatabase saved;
    saved.saveTwice();
    saved.database().setNew(false);
    int steps = 0;
    const CallCutter refusing(fileSystem.refuses);
    const CallWatcher counting(
        [&steps, counts](const WatchedCall& call) { steps += counts(call); });
    EXPECT_TRUE(sweep.run(saved));
    return steps;
}

// Another program renames a file of its own to the database's file or to the
// new file's name at each step of a save in turn. Its file is never lost once
// the save has begun to write (before, it stands where an earlier save's file
// would), nor is the previous file when it renames to the new file's name.
// The save answers true exactly when the name that it wrote holds its file,
// and otherwise says so once; nothing of the save's own is left beside. Where
// the file system cannot exchange two names, the one window that the README
// names remains: a file renamed to the database's file between the backup's
// link and the save's rename.
TEST(SaveInterleavingTest, AFileThatAnotherProgramRenamesAtAnyStepOfASaveIsKept) {
    // The looks at a name and the removals are left out: the save's last
    // look, at the links of its file's place, comes after its last look at
    // its file, where nothing that it answers can tell of a rename; the
    // removals are swept for a save killed before them.
    const auto isAChange = [](const WatchedCall& call) {
        return isAStep(call) && call.name != "lstat" && call.name != "unlink";
    };
    for (const FileSystem* fileSystem : {&kEveryCall, &kNoRenameFlags}) {
        for (const SweptSave& sweep : kSweptSaves) {
            const int steps = stepsOf(sweep, *fileSystem, isAChange);
            ASSERT_GT(steps, 3);
            for (int step = 0; step < steps; ++step) {
                for (const char* suffix : {"", ".new"}) {
                    SCOPED_TRACE(std::string(fileSystem->name) + ", " + sweep.name +
                                 ", another program renaming to db.udx" + suffix + " at step " +
                                 std::to_string(step) + " of " + std::to_string(steps));
                    SavedDatabase saved;
                    saved.saveTwice();
                    saved.database().setNew(false);
                    int seen = 0;
                    bool writing = false;
                    bool inTheWindow = false;
                    bool answer = false;
                    {
                        const CallCutter refusing(fileSystem->refuses);
                        const auto isTheStep = [&](const WatchedCall& call) {
                            if (!isAChange(call)) return false;
                            writing =
                                writing || (call.name == "flock" && call.operation == LOCK_EX);
                            inTheWindow = saved.exists(".bck.new");
                            return seen++ == step;
                        };
                        answer = saveWhileAnotherProgramRenames(saved, isTheStep, suffix,
                                                                [&] { return sweep.run(saved); });
                    }
                    const std::set<std::string> held = {
                        whatHolds(saved, ""), whatHolds(saved, ".bck"), whatHolds(saved, ".new")};
                    // Before the save locks the file that it writes, it takes what stands at
                    // the new file's name for an earlier save's.
                    const bool leftover = *suffix != '\0' && !writing;
                    const bool windowLeft =
                        fileSystem != &kEveryCall && *suffix == '\0' && inTheWindow;
                    EXPECT_TRUE(held.count("theirs") == 1 || leftover || windowLeft);
                    EXPECT_TRUE(*suffix == '\0' || held.count("old") == 1);
                    EXPECT_EQ(answer, whatHolds(saved, sweep.writes) == "saved");
                    EXPECT_EQ(saved.sink.errors.size(), answer ? 0u : 1u);
                    EXPECT_EQ(saved.database().isModified(), sweep.writes[0] != '\0' || !answer);
                    EXPECT_EQ(saved.database().isTmpSaved(), answer);
                    for (const auto& entry : fs::directory_iterator(saved.folder.path())) {
                        const std::string name = entry.path().filename().string();
                        EXPECT_TRUE(name == "db.udx" || name == "db.udx.bck" ||
                                    name == "db.udx.new")
                            << name;
                    }
                }
            }
        }
    }
}

// The names in the database's folder.
std::set<std::string> namesIn(const SavedDatabase& saved) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(saved.folder.path()))
        names.insert(entry.path().filename().string());
    return names;
}

constexpr int kKilled = 86;

// Runs the save in a child process that ends, as a killed program does, just
// before the step of the save's own for which `isTheStep` first answers true;
// the parent's database stays modified. Answers whether the child got there.
bool killedAt(SavedDatabase& saved, bool (*run)(SavedDatabase&),
              const std::function<bool(const WatchedCall&)>& isTheStep) {
    const pid_t child = ::fork();
    if (child == 0) {
        const CallWatcher killing([&isTheStep](const WatchedCall& call) {
            if (isAStep(call) && isTheStep(call)) ::_exit(kKilled);
        });
        run(saved);
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == kKilled;
}

// A save killed at any of its steps, the own save or the autosave, leaves
// nothing that blocks the next own save: it succeeds, with no message, and
// keeps as the backup the previous file or, where the killed save had put
// its own in place, that one. Nothing is left beside them.
TEST(SaveInterleavingTest, WhatASaveKilledAtAnyStepLeftNeverBlocksTheNext) {
    for (const FileSystem* fileSystem : {&kEveryCall, &kNoRenameFlags}) {
        for (const SweptSave& sweep : kSweptSaves) {
            const int steps = stepsOf(sweep, *fileSystem);
            ASSERT_GT(steps, 3);
            for (int step = 0; step < steps; ++step) {
                SCOPED_TRACE(std::string(fileSystem->name) + ", " + sweep.name +
                             " killed at step " + std::to_string(step) + " of " +
                             std::to_string(steps));
                SavedDatabase saved;
                saved.saveTwice();
                saved.database().setNew(false);
                int seen = 0;
                {
                    const CallCutter refusing(fileSystem->refuses);
                    ASSERT_TRUE(killedAt(saved, sweep.run, [&seen, step](const WatchedCall&) {
                        return seen++ == step;
                    }));
                    EXPECT_TRUE(saved.save());
                }
                EXPECT_EQ(whatHolds(saved, ""), "saved");
                const std::string backup = whatHolds(saved, ".bck");
                EXPECT_TRUE(backup == "old" || backup == "saved") << backup;
                EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
                EXPECT_EQ(namesIn(saved), (std::set<std::string>{"db.udx", "db.udx.bck"}));
            }
        }
    }
}

// The own save killed once its file is in place, before it removed the other
// name of the file that it replaced, left that file under two names: the
// next save keeps it as the backup, as the killed save would have, where
// that save then fails, and makes its own backup where it succeeds.
TEST(SaveInterleavingTest, TheFileThatAKilledSaveReplacedBecomesTheBackup) {
    SavedDatabase saved;
    saved.saveTwice();
    ASSERT_TRUE(killedAt(saved, ownSave, [&saved](const WatchedCall& call) {
        return call.name == "lstat" && kOnceItsFileIsInPlace.is(call, saved);
    }));
    ASSERT_EQ(whatHolds(saved, ".bck.new"), "old");
    EXPECT_EQ(namesIn(saved).size(), 4u);
    saved.rename(L"fourth");
    {
        const CallCutter failing([](const WatchedCall& call) {
            return call.name == "rename" && call.operation == RENAME_EXCHANGE ? EIO : 0;
        });
        EXPECT_FALSE(saved.save());
    }
    EXPECT_EQ(whatHolds(saved, ""), "saved");
    EXPECT_EQ(whatHolds(saved, ".bck"), "old");
    EXPECT_EQ(namesIn(saved), (std::set<std::string>{"db.udx", "db.udx.bck", "db.udx.new"}));
    expectToldOnce(saved, std::strerror(EIO));
    EXPECT_TRUE(saved.save());
    EXPECT_TRUE(contains(saved.content(), "val=\"fourth\""));
    EXPECT_EQ(whatHolds(saved, ".bck"), "saved");
    EXPECT_EQ(namesIn(saved), (std::set<std::string>{"db.udx", "db.udx.bck"}));
}

// The same where root saves a user's database: the file that the killed save
// replaced is the user's, by a name that no process of root's made, and is no
// less that save's to keep as the backup.
TEST(SaveInterleavingTest, RootsSaveKilledOnceItsFileIsInPlaceOverAUsersFileBlocksNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save a database that a user owns";
    constexpr uid_t kUser = 61001;
    SavedDatabase saved;
    saved.saveTwice();
    // The user's own file, made afresh: nothing of this process's.
    fs::copy_file(saved.path(), saved.path() + ".user");
    fs::rename(saved.path() + ".user", saved.path());
    ASSERT_EQ(::chown(saved.path().c_str(), kUser, kUser), 0);
    ASSERT_TRUE(killedAt(saved, ownSave, [&saved](const WatchedCall& call) {
        return call.name == "lstat" && kOnceItsFileIsInPlace.is(call, saved);
    }));
    ASSERT_EQ(whatHolds(saved, ".bck.new"), "old");
    EXPECT_TRUE(saved.save());
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    EXPECT_EQ(whatHolds(saved, ".bck"), "saved");
    EXPECT_EQ(namesIn(saved), (std::set<std::string>{"db.udx", "db.udx.bck"}));
}

// A save in that same step, still running, holds the lock of the file that
// it put in place: the next save, of another process, takes nothing of it
// for a leftover, and the running save ends as it would have.
TEST(SaveInterleavingTest, ASaveStillRunningAfterItsFileIsInPlaceLeavesNoLeftover) {
    SavedDatabase saved;
    saved.saveTwice();
    int paused[2] = {-1, -1};
    int resumed[2] = {-1, -1};
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resumed), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool waited = false;
        const CallWatcher pausing([&](const WatchedCall& call) {
            if (waited || !isAStep(call) || call.name != "lstat" ||
                !kOnceItsFileIsInPlace.is(call, saved)) {
                return;
            }
            waited = true;
            char byte = 0;
            if (::write(paused[1], &byte, 1) != 1 || ::read(resumed[0], &byte, 1) != 1) ::_exit(2);
        });
        ::_exit(saved.save() ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(paused[0], &byte, 1), 1);
    EXPECT_EQ(whatHolds(saved, ".bck.new"), "old");
    EXPECT_FALSE(saved.save());
    EXPECT_EQ(whatHolds(saved, ".bck.new"), "old");
    EXPECT_EQ(namesIn(saved).size(), 4u);
    ASSERT_EQ(::write(resumed[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the running save failed";
    for (const int end : {paused[0], paused[1], resumed[0], resumed[1]}) ::close(end);
    EXPECT_EQ(whatHolds(saved, ""), "saved");
    EXPECT_EQ(whatHolds(saved, ".bck"), "old");
    EXPECT_EQ(namesIn(saved), (std::set<std::string>{"db.udx", "db.udx.bck"}));
}

// The name that the message gives after `is now "`, or an empty one.
std::string namedInMessage(const SavedDatabase& saved) {
    const std::string told = saved.sink.errors.empty() ? "" : saved.sink.errors.front();
    const std::size_t start = told.find("is now \"");
    if (start == std::string::npos) return {};
    const std::size_t from = start + std::strlen("is now \"");
    return told.substr(from, told.find('"', from) - from);
}

// Where the exchange that puts another program's file back where the save
// found it fails, the save's file stays in its place, and that file goes to
// a name that the message gives and no later save removes.
TEST(SaveInterleavingTest, AFileThatTheExchangeCannotPutBackIsNamedAndKept) {
    struct Case {
        const char* save;
        bool (*run)(SavedDatabase& saved);
        const Moment* moment;
        const char* renamedTo;
        const char* told;
    };
    const Case kCases[] = {
        {"the own save", ownSave, &kOnceTheBackupIsLinked, "",
         "db.udx\": another program renamed a file of its own to it while the save ran; that file "
         "could not be put back, and is now \""},
        {"the autosave", autosave, &kAsItWritesItsFile, ".new",
         "db.udx.new\": another program put a file of its own there while the save ran; that file "
         "could not be put back, and is now \""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.save);
        SavedDatabase saved;
        saved.saveTwice();
        saved.database().setNew(false);
        // An earlier autosave's file, which the autosave replaces by an exchange.
        saved.folder.write("db.udx.new", "earlier");
        const fs::path theirs = saved.folder.path() / "theirs";
        int exchanges = 0;
        bool answer = true;
        {
            const CallCutter failing([&](const WatchedCall& call) {
                if (call.name != "rename" || call.operation != RENAME_EXCHANGE ||
                    fs::exists(theirs))
                    return 0;
                return ++exchanges == 2 ? EIO : 0;
            });
            answer = saveWhileAnotherProgramRenames(saved, atThe(c.moment, saved), c.renamedTo,
                                                    [&saved, &c] { return c.run(saved); });
        }
        EXPECT_FALSE(answer);
        EXPECT_EQ(exchanges, 2);
        EXPECT_EQ(whatHolds(saved, c.renamedTo), "saved");
        expectToldOnce(saved, c.told);
        const std::string aside = namedInMessage(saved);
        EXPECT_TRUE(aside.starts_with(saved.path() + c.renamedTo + ".other-")) << aside;
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(modeOf(aside), kTheirMode);
        saved.rename(L"fourth");
        EXPECT_TRUE(saved.save());
        EXPECT_TRUE(contains(saved.content(), "val=\"fourth\""));
        EXPECT_EQ(saved.folder.read(fs::path(aside).filename().string()), kTheirs);
    }
}

}  // namespace
}  // namespace urdal::test
