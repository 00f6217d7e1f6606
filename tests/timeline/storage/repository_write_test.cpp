#include "saved_database.h"

#include "filemanager/descriptor_limits.h"
#include "support/file_size_limit.h"
#include "support/nobodys_file_access.h"
#include "support/watched_calls.h"

#include "timeline/model/event.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

TEST(RepositoryWriteTest, AFirstSaveWritesTheFileAloneAndMarksTheDatabaseSaved) {
    SavedDatabase saved;
    ASSERT_TRUE(saved.save());
    EXPECT_TRUE(contains(saved.content(), "val=\"first\""));
    EXPECT_FALSE(saved.exists(".bck"));
    EXPECT_FALSE(saved.exists(".new"));
    EXPECT_FALSE(saved.database().isModified());
    EXPECT_TRUE(saved.sink.errors.empty());
}

TEST(RepositoryWriteTest, ASaveKeepsThePreviousFileAsTheBackup) {
    SavedDatabase saved;
    saved.saveTwice();
    ASSERT_TRUE(saved.save());
    EXPECT_TRUE(contains(saved.content(), "val=\"third\""));
    EXPECT_EQ(saved.content(".bck"), saved.oldFile);
    EXPECT_FALSE(saved.exists(".new"));
    // The backup is a file of its own: the next save does not change it.
    EXPECT_TRUE(contains(saved.content(".bck"), "val=\"second\""));
}

// The renames that put the new file and its backup in place are durable
// once the folder is synced after them.
TEST(RepositoryWriteTest, ASaveSyncsTheFolderAfterItsRenames) {
    SavedDatabase saved;
    saved.saveTwice();
    bool written = false;
    const std::vector<std::string> named =
        contentAtFolderSyncs(saved.path(), [&saved, &written] { written = saved.save(); });
    ASSERT_TRUE(written);
    ASSERT_FALSE(named.empty());
    EXPECT_TRUE(contains(named.back(), "val=\"third\"")) << named.back();
}

// A folder that its owner may write into but not list cannot be opened to be
// synced: the save syncs the folder's file system instead, after its renames.
TEST(RepositoryWriteTest, ASaveIntoAFolderThatCannotBeListedIsDurable) {
    SavedDatabase saved;
    const UnlistableFolder folder(saved.folder.path(), "db.udx", "old");
    const std::string path = (folder.path() / "db.udx").string();
    saved.database().setPath(path);
    bool unlistable = false;
    bool written = false;
    std::vector<std::string> named;
    {
        const NobodysFileAccess owner;
        unlistable = folder.isUnlistable();
        named = contentAtFolderSyncs(path, [&saved, &written] { written = saved.save(); });
    }
    if (!unlistable) GTEST_SKIP() << "the folder's owner may read it: no user to be";
    EXPECT_TRUE(written) << saved.sink.errors.front();
    ASSERT_FALSE(named.empty());
    EXPECT_TRUE(contains(named.back(), "val=\"first\"")) << named.back();
    std::ifstream backup(path + ".bck", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), "old");
}

// A save holds the file that it wrote open until that file is in place,
// beside the folder that it syncs: with fewer descriptors free than that, as
// a front end holding its own may leave it, the save fails and the file and
// its backup stay; with as many, it saves, and the autosave as well.
TEST(RepositoryWriteTest, ASaveTakesTwoDescriptorsAndWithFewerLeavesTheFile) {
    {
        // The sanitizers open files of their own the first time they meet a
        // type: a save that fails and one that succeeds let them meet those
        // of both before descriptors run short.
        SavedDatabase warmUp;
        warmUp.saveTwice();
        warmUp.database().setPath((warmUp.folder.path() / "gone" / "db.udx").string());
        EXPECT_FALSE(warmUp.save());
    }
    for (const int free : {0, 1, 2}) {
        SCOPED_TRACE(free);
        SavedDatabase saved;
        saved.saveTwice();
        saved.database().setNew(false);
        bool written = false;
        bool autosaved = false;
        {
            const FewDescriptors few(64, free);
            autosaved = ZuvRepository::getInstance()->saveToNewFile(saved.database());
            written = saved.save();
        }
        EXPECT_EQ(written, free >= 2);
        EXPECT_EQ(autosaved, free >= 2);
        if (free < 2) {
            saved.expectUntouched();
            EXPECT_FALSE(saved.sink.errors.empty());
        } else {
            EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
            EXPECT_TRUE(contains(saved.content(), "val=\"third\""));
            EXPECT_EQ(saved.content(".bck"), saved.oldFile);
        }
        EXPECT_FALSE(saved.exists(".bck.new"));
    }
}

// A database in a folder past the system's limit on a path's length, named
// from a working folder inside it, is saved, backed up and autosaved by the
// names it was given: no step needs its absolute path.
TEST(RepositoryWriteTest, AFolderPastTheSystemsLimitIsSavedByItsRelativeNames) {
    SavedDatabase saved;
    const std::string name(200, 'n');
    const DeepChain chain(saved.folder.path().string(), 25, name);
    ASSERT_GT(chain.path(25).size(), static_cast<std::size_t>(PATH_MAX));
    const struct Back {
        ~Back() { fs::current_path(folder); }
        fs::path folder;
    } back{fs::current_path()};
    ASSERT_EQ(::chdir(saved.folder.path().c_str()), 0);
    for (int level = 0; level < 25; ++level) ASSERT_EQ(::chdir(name.c_str()), 0);
    saved.database().setPath("db.udx");
    saved.database().setNew(false);
    EXPECT_TRUE(saved.save());
    saved.rename(L"second");
    EXPECT_TRUE(ZuvRepository::getInstance()->saveToNewFile(saved.database()));
    EXPECT_TRUE(saved.save());
    std::ifstream backup("db.udx.bck");
    EXPECT_TRUE(contains(std::string(std::istreambuf_iterator<char>(backup), {}), "val=\"first\""));
    EXPECT_NE(::access("db.udx.new", F_OK), 0);
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    for (const char* file : {"db.udx", "db.udx.bck"}) ::unlink(file);
}

TEST(RepositoryWriteTest, AnExplicitPathWritesOnlyThatFileAndKeepsTheDatabaseState) {
    SavedDatabase saved;
    saved.database().getProperties().set(
        "format", ZuvPropertyValue(VwValue("GEDCOM (5.5)"), true, false, false), true);
    const std::string copy = (saved.folder.path() / "copy.udx").string();
    ASSERT_TRUE(ZuvRepository::getInstance()->write(saved.database(), "UDX", false, copy));
    EXPECT_TRUE(contains(saved.folder.read("copy.udx"), "val=\"first\""));
    EXPECT_FALSE(saved.exists(""));
    EXPECT_TRUE(saved.database().isModified());
    EXPECT_EQ(saved.database().getFormat(), "GEDCOM (5.5)");
}

TEST(RepositoryWriteTest, AFormatArgumentSetsTheDatabaseFormatOnSuccess) {
    SavedDatabase saved;
    saved.database().getProperties().set(
        "format", ZuvPropertyValue(VwValue("GEDCOM (5.5)"), true, false, false), true);
    ASSERT_TRUE(ZuvRepository::getInstance()->write(saved.database(), "UDX", false, ""));
    EXPECT_EQ(saved.database().getFormat(), "UDX (1.3)");
}

TEST(RepositoryWriteTest, ADatabaseWithoutPathOrFormatIsNotSaved) {
    SavedDatabase saved;
    saved.database().setPath("");
    EXPECT_FALSE(saved.save());
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{"Must select a path."});

    saved.database().setPath(saved.path());
    saved.database().getProperties().set(
        "format", ZuvPropertyValue(VwValue("CSV"), true, false, false), true);
    saved.database().setSaved();
    EXPECT_FALSE(saved.save());
    EXPECT_FALSE(saved.exists(""));
    EXPECT_TRUE(saved.database().isModified());
}

TEST(RepositoryWriteTest, TheArchiveInterfaceIsRefusedAndNothingIsTouched) {
    SavedDatabase saved;
    saved.saveTwice();
    EXPECT_FALSE(ZuvRepository::getInstance()->write(saved.database(), "", true, ""));
    saved.expectUntouched();
    EXPECT_FALSE(saved.exists(".new"));
    EXPECT_EQ(saved.sink.errors,
              (std::vector<std::string>{"Saving on CArchive itf is not supported",
                                        "An error occurred creating the document"}));
}

TEST(RepositoryWriteTest, AnUnwritableFolderLeavesTheFileAndItsBackup) {
    SavedDatabase saved;
    saved.saveTwice();
    fs::permissions(saved.folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool writable = ::access(saved.folder.path().c_str(), W_OK) == 0;
    if (!writable) {
        EXPECT_FALSE(saved.save());
        saved.expectUntouched();
        EXPECT_FALSE(saved.sink.errors.empty());
    }
    fs::permissions(saved.folder.path(), fs::perms::owner_all);
    if (writable) GTEST_SKIP() << "a read-only folder does not stop this user's writes";
}

TEST(RepositoryWriteTest, AFolderThatIsGoneFailsWithAMessage) {
    SavedDatabase saved;
    saved.database().setPath((saved.folder.path() / "gone" / "db.udx").string());
    EXPECT_FALSE(saved.save());
    EXPECT_FALSE(fs::exists(saved.folder.path() / "gone"));
    ASSERT_EQ(saved.sink.errors.size(), 1u);
    EXPECT_TRUE(contains(saved.sink.errors[0], "gone/db.udx.new")) << saved.sink.errors[0];
    EXPECT_TRUE(saved.database().isModified());
}

TEST(RepositoryWriteTest, AFullDiskLeavesTheFileAndItsBackup) {
    SavedDatabase saved;
    saved.saveTwice();
    bool written = true;
    {
        const FileSizeLimit limit(512);
        written = saved.save();
    }
    EXPECT_FALSE(written);
    saved.expectUntouched();
    EXPECT_FALSE(saved.exists(".new"));
    ASSERT_FALSE(saved.sink.errors.empty());
    EXPECT_TRUE(contains(saved.sink.errors.back(), "db.udx.new")) << saved.sink.errors.back();
}

// The earlier autosave, the only copy on disk of the edits made since the last
// save, is replaced only by a whole new one: a save that meets a full disk,
// the own save or the autosave, leaves it whole, beside the file and its
// backup.
TEST(RepositoryWriteTest, AFullDiskLeavesTheEarlierAutosave) {
    const std::pair<const char*, bool (*)(SavedDatabase&)> kSaves[] = {
        {"the own save", [](SavedDatabase& saved) { return saved.save(); }},
        {"the autosave", autosave}};
    for (const auto& [name, save] : kSaves) {
        SCOPED_TRACE(name);
        SavedDatabase saved;
        saved.saveTwice();
        saved.database().setNew(false);
        ASSERT_TRUE(autosave(saved));
        const std::string earlier = saved.content(".new");
        ASSERT_TRUE(contains(earlier, "val=\"third\""));
        saved.rename(L"fourth, a long name that makes the file larger than the disk has room for");
        bool written = true;
        {
            const FileSizeLimit limit(earlier.size());
            written = save(saved);
        }
        EXPECT_FALSE(written);
        saved.expectUntouched();
        EXPECT_EQ(saved.content(".new"), earlier);
        EXPECT_FALSE(saved.database().isTmpSaved());
        ASSERT_EQ(saved.sink.errors.size(), 1u);
        EXPECT_TRUE(contains(saved.sink.errors[0], std::strerror(EFBIG))) << saved.sink.errors[0];
    }
}

// The own save writes its file to the new file's name, over the earlier
// autosave there, and takes it back before it touches the file: a step that
// fails after that puts the written file, the edits made since the autosave,
// back at the new file's name, and the file and its backup stay.
TEST(RepositoryWriteTest, AStepThatFailsAfterTheTakeBackLeavesTheSavedFileAtTheNewName) {
    struct Case {
        const char* step;
        int error;
        bool (*fails)(const WatchedCall& call);
    };
    const Case kCases[] = {
        {"the folder's opening", ENFILE,
         [](const WatchedCall& call) {
             return call.name == "open" && (call.operation & O_DIRECTORY) != 0;
         }},
        {"the backup's link and copy", ENOSPC,
         [](const WatchedCall& call) {
             return call.name == "link" || (call.name == "open" && call.path.ends_with(".bck.new"));
         }},
        // The copy is made, empty, before it fails.
        {"the backup's copy", EPERM,
         [](const WatchedCall& call) { return call.name == "link" || call.name == "fchmod"; }},
        {"the replace", EIO,
         [](const WatchedCall& call) {
             return call.name == "rename" && call.operation == RENAME_EXCHANGE;
         }},
    };
    for (const Case& step : kCases) {
        SCOPED_TRACE(step.step);
        SavedDatabase saved;
        saved.saveTwice();
        saved.database().setNew(false);
        ASSERT_TRUE(autosave(saved));
        ASSERT_TRUE(contains(saved.content(".new"), "val=\"third\""));
        saved.rename(L"fourth");
        const std::string newName = saved.path() + ".new";
        bool written = true;
        {
            // The save has taken its file back once the new file's name is free.
            const CallCutter cutting([&step, &newName](const WatchedCall& call) {
                return step.fails(call) && !fs::exists(newName) ? step.error : 0;
            });
            written = saved.save();
        }
        EXPECT_FALSE(written);
        saved.expectUntouched();
        EXPECT_FALSE(saved.exists(".bck.new"));
        NativeRead kept;
        ASSERT_TRUE(kept.read(saved.content(".new")));
        const ZuvObject* event = kept.object(1, ZUV_EVENT);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->getName(0), L"fourth");
        ASSERT_EQ(saved.sink.errors.size(), 1u);
        EXPECT_TRUE(contains(saved.sink.errors[0], std::strerror(step.error)))
            << saved.sink.errors[0];
        EXPECT_TRUE(saved.sink.errors[0].ends_with("; the saved file is \"" + newName + "\""))
            << saved.sink.errors[0];
    }
}

// Where another program has put a file at the new file's name by then, that
// file stays, the written one is removed, and the message says so.
TEST(RepositoryWriteTest, AFileThatAnotherProgramPutsAtTheNewNameStaysWhereTheSaveFails) {
    SavedDatabase saved;
    saved.saveTwice();
    saved.database().setNew(false);
    ASSERT_TRUE(autosave(saved));
    saved.rename(L"fourth");
    const std::string newName = saved.path() + ".new";
    bool written = true;
    {
        const CallCutter cutting([&newName](const WatchedCall& call) {
            if (call.name != "rename" || call.operation != RENAME_EXCHANGE || fs::exists(newName))
                return 0;
            fs::create_symlink("another program's", newName);
            return EIO;
        });
        written = saved.save();
    }
    EXPECT_FALSE(written);
    saved.expectUntouched();
    EXPECT_TRUE(fs::is_symlink(newName));
    EXPECT_EQ(fs::read_symlink(newName), "another program's");
    ASSERT_EQ(saved.sink.errors.size(), 1u);
    EXPECT_TRUE(saved.sink.errors[0].ends_with(
        "; the saved file is removed: another program put a file of its own at \"" + newName +
        "\""))
        << saved.sink.errors[0];
    EXPECT_EQ(std::distance(fs::directory_iterator(saved.folder.path()), {}), 3);
}

// A backup that cannot take the backup's name (a folder stands there) leaves
// the previous file under the pending backup's name, and the message says so.
TEST(RepositoryWriteTest, ABackupThatCannotTakeItsNameIsNamedWhereItStays) {
    SavedDatabase saved;
    saved.saveTwice();
    fs::remove(saved.path() + ".bck");
    fs::create_directories(saved.path() + ".bck/inside");
    EXPECT_FALSE(saved.save());
    EXPECT_TRUE(contains(saved.content(), "val=\"third\""));
    EXPECT_EQ(saved.content(".bck.new"), saved.oldFile);
    ASSERT_EQ(saved.sink.errors.size(), 1u);
    EXPECT_TRUE(contains(saved.sink.errors[0], "its backup is not in \"")) << saved.sink.errors[0];
    EXPECT_TRUE(contains(saved.sink.errors[0],
                         ("; the previous file is \"" + saved.path() + ".bck.new\"").c_str()))
        << saved.sink.errors[0];
}

TEST(RepositoryWriteTest, AControlCharacterIsSavedAsTheReplacementCharacterWithAWarning) {
    SavedDatabase saved;
    saved.saveTwice();
    saved.rename(L"control \x01 character");
    EXPECT_TRUE(saved.save());
    EXPECT_TRUE(contains(saved.content(), "val=\"control \uFFFD character\""));
    EXPECT_EQ(saved.content(".bck"), saved.oldFile);
    EXPECT_TRUE(saved.sink.errors.empty());
    EXPECT_EQ(saved.sink.warnings,
              std::vector<std::string>{
                  "Characters that XML cannot carry were saved as U+FFFD in database saved: "
                  "event 1"});
}

// The file saved takes the permissions of the file that it replaces as it is
// made, or the save fails before it writes and the file and its backup stay:
// never a file whose owner's choice of who may read it is lost untold.
TEST(RepositoryWriteTest, AFileThatCannotTakeThePermissionsOfTheFileItReplacesIsNoSave) {
    SavedDatabase saved;
    saved.saveTwice();
    constexpr mode_t kMode = 0640;
    ASSERT_EQ(::chmod(saved.path().c_str(), kMode), 0);
    bool written = true;
    {
        const CallCutter refusing([](const WatchedCall& call) {
            return call.name == "fchmod" && call.operation == static_cast<int>(kMode) ? EPERM : 0;
        });
        written = saved.save();
    }
    EXPECT_FALSE(written);
    saved.expectUntouched();
    EXPECT_FALSE(saved.exists(".new"));
    EXPECT_FALSE(saved.exists(".bck.new"));
    struct stat status {};
    ASSERT_EQ(::stat(saved.path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, kMode);
    ASSERT_EQ(saved.sink.errors,
              std::vector<std::string>{"Cannot write \"" + saved.path() +
                                       ".new\" (create): " + std::strerror(EPERM)});
}

TEST(RepositoryWriteTest, AFileThatCannotBeReplacedStaysWithItsBackup) {
    SavedDatabase saved;
    saved.saveTwice();
    fs::remove(saved.path());
    fs::create_directory(saved.path());
    std::ofstream(saved.path() + "/inside") << "x";
    EXPECT_FALSE(saved.save());
    EXPECT_TRUE(fs::is_directory(saved.path()));
    EXPECT_EQ(saved.content(".bck"), saved.oldBackup);
    EXPECT_TRUE(saved.database().isModified());
}

TEST(RepositoryWriteTest, SaveToNewFileWritesAModifiedNativeDatabaseOncePerChange) {
    SavedDatabase saved;
    saved.saveTwice();
    ZuvRepository& repository = *ZuvRepository::getInstance();
    saved.database().setNew(false);
    ASSERT_TRUE(repository.saveToNewFile(saved.database()));
    EXPECT_TRUE(contains(saved.content(".new"), "val=\"third\""));
    EXPECT_EQ(saved.content(), saved.oldFile);
    EXPECT_EQ(saved.content(".bck"), saved.oldBackup);
    EXPECT_TRUE(saved.database().isModified());
    EXPECT_TRUE(saved.database().isTmpSaved());

    fs::remove(saved.path() + ".new");
    EXPECT_TRUE(repository.saveToNewFile(saved.database()));
    EXPECT_FALSE(saved.exists(".new"));  // nothing changed since

    saved.rename(L"fourth");
    ASSERT_TRUE(repository.saveToNewFile(saved.database()));
    EXPECT_TRUE(contains(saved.content(".new"), "val=\"fourth\""));

    // The full save takes the new file's place.
    ASSERT_TRUE(saved.save());
    EXPECT_FALSE(saved.exists(".new"));
    EXPECT_TRUE(contains(saved.content(), "val=\"fourth\""));
}

TEST(RepositoryWriteTest, SaveToNewFileAppliesOnlyToModifiedOldNativeDatabases) {
    SavedDatabase saved;
    ZuvRepository& repository = *ZuvRepository::getInstance();
    EXPECT_FALSE(repository.saveToNewFile(saved.database()));  // new
    saved.database().setNew(false);
    saved.database().setSaved();
    EXPECT_FALSE(repository.saveToNewFile(saved.database()));  // not modified
    saved.database().setModified();
    saved.database().getProperties().set(
        "format", ZuvPropertyValue(VwValue("GEDCOM (5.5)"), true, false, false), true);
    EXPECT_FALSE(repository.saveToNewFile(saved.database()));  // not native
    EXPECT_FALSE(saved.exists(".new"));
}

}  // namespace
}  // namespace urdal::test
