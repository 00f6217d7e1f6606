#include "native_read_support.h"

#include "support/file_size_limit.h"
#include "support/watched_calls.h"
#include "support/working_folder.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/gui_context.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// Saves the database to the path ("" for a save to its own path).
using Save = std::function<bool(ZuvDatabaseInstance& database, const std::string& path)>;

bool saveWorkspace(ZuvWorkspace& workspace, const std::string& path) {
    const std::string previous = workspace.getPath();
    workspace.setPath(path);
    const bool saved = workspace.save();
    workspace.setPath(previous);
    return saved;
}

struct SaveCase {
    const char* name;
    Save save;
};

const SaveCase kSavesToAPath[] = {
    {"repository, own format",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return ZuvRepository::getInstance()->write(db, "", false, path);
     }},
    {"repository, native",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return ZuvRepository::getInstance()->write(db, "UDX", false, path);
     }},
    {"repository, GEDCOM",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return ZuvRepository::getInstance()->write(db, "GEDCOM", false, path);
     }},
    {"native writer", [](ZuvDatabaseInstance& db,
                         const std::string& path) { return ZuvWriteDatabase(db, false, path); }},
    {"GEDCOM export",
     [](ZuvDatabaseInstance& db, const std::string& path) { return ZuvExportGedcom(db, path); }},
    {"its workspace",
     [](ZuvDatabaseInstance& db, const std::string& path) {
         return saveWorkspace(db.getWorkspace(), path);
     }},
    {"the program's workspace",
     [](ZuvDatabaseInstance&, const std::string& path) {
         return saveWorkspace(ZuvGuiContext::getInstance()->getWorkspace(), path);
     }},
};

const SaveCase kSavesToItsOwnPath[] = {
    {"repository, own format", kSavesToAPath[0].save},
    {"repository, native", kSavesToAPath[1].save},
    {"repository, GEDCOM", kSavesToAPath[2].save},
    {"native writer", kSavesToAPath[3].save},
};

// A save through the repository in the format to the database's own file,
// named by its absolute path.
Save toItsOwnFileNamed(const char* format) {
    return [format](ZuvDatabaseInstance& db, const std::string&) {
        return ZuvRepository::getInstance()->write(db, format, false,
                                                   fs::absolute(db.getPath()).string());
    };
}

// The saves through the repository that replace the database's own file.
const SaveCase kRepositorySavesToItsOwnFile[] = {
    kSavesToItsOwnPath[0],
    kSavesToItsOwnPath[1],
    kSavesToItsOwnPath[2],
    {"repository, to its own file named", toItsOwnFileNamed("UDX")},
    {"repository, own format, to its own file named", toItsOwnFileNamed("")},
    {"repository, GEDCOM, to its own file named", toItsOwnFileNamed("GEDCOM")},
};

// Files that leave the database unloaded: a read that fails, or an open that
// does not read.
struct UnloadedFile {
    const char* name;
    const char* fileName;
    std::string content;
    bool opensUnloaded;
};

const UnloadedFile kUnloadedFiles[] = {
    {"native file with a GIS part that fails", "db.udx",
     udx(group("event", "<object id=\"1\"><dating/></object>") +
         "<gis id=\"1\"><nl id=\"3\" la=\"north\" lo=\"2\"/></gis>"),
     false},
    {"GEDCOM file with no record", "db.ged", "this is not\na GEDCOM file\n", false},
    {"native file opened unloaded", "db.udx",
     udx(group("event", "<object id=\"1\"><dating/></object>")), true},
};

// Writes the file into the folder and leaves the database unloaded with it,
// its path the name given (relative to the working folder).
void leaveUnloaded(NativeRead& r, const UnloadedFile& file, const std::string& name) {
    r.folder.write(file.fileName, file.content);
    r.database().setPath(name);
    if (file.opensUnloaded) {
        ASSERT_EQ(ZuvApplication::getInstance(0)->openDatabase(name, nullptr, r.dbid(), true),
                  r.dbid());
    } else {
        ASSERT_FALSE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
    }
    ASSERT_TRUE(r.database().isUnloaded()) << file.name;
}

long entriesIn(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// The save is refused with one message that names the database and the file
// that last held it (`file`, with its name then), by its absolute path, and
// the folder is as it was: the file under its name now, and `entries` entries.
void expectRefused(const NativeRead& r, const UnloadedFile& file, const std::string& nameNow,
                   long entries, const std::function<bool()>& save) {
    CapturingSink sink(true);
    EXPECT_FALSE(save());
    ASSERT_EQ(sink.errors.size(), 1u);
    const std::string& message = sink.errors[0];
    const std::string uri = r.database().getUri();
    const std::string name = uri.empty() ? file.fileName : uri;
    EXPECT_TRUE(message.starts_with("The database \"" + name + "\" is not loaded: ")) << message;
    const fs::path held = fs::canonical(r.folder.path()) / file.fileName;
    EXPECT_NE(message.find(held.string() + ", the last file that held it"), std::string::npos)
        << message;
    EXPECT_EQ(r.folder.read(nameNow), file.content);
    EXPECT_EQ(entriesIn(r.folder.path()), entries);
}

// A database left unloaded with its file, saved over that file by any way the
// API has, the file named in any way: every save is refused, and the file
// keeps its content.
TEST(UnloadedDatabaseSaveTest, NoSaveWritesOverTheFileThatFailedToRead) {
    for (const UnloadedFile& file : kUnloadedFiles) {
        NativeRead r;
        const std::string path = (r.folder.path() / file.fileName).string();
        leaveUnloaded(r, file, path);
        ZuvDatabaseInstance& database = r.database();
        fs::create_symlink(path, r.folder.path() / "link");
        const std::string names[] = {path, (r.folder.path() / "." / file.fileName).string(),
                                     (r.folder.path() / "link").string()};
        for (const SaveCase& save : kSavesToAPath) {
            for (const std::string& name : names) {
                SCOPED_TRACE(std::string(file.name) + ", " + save.name + " to " + name);
                expectRefused(r, file, file.fileName, 2, [&] { return save.save(database, name); });
            }
        }
        for (const SaveCase& save : kSavesToItsOwnPath) {
            SCOPED_TRACE(std::string(file.name) + ", " + save.name + " to its own path");
            expectRefused(r, file, file.fileName, 2, [&] { return save.save(database, ""); });
        }
    }
}

// The file is the one that the database's path named when it was read: a
// bare name read in the file's folder still names it once the working folder
// is another, and the file keeps being that file under a new name.
TEST(UnloadedDatabaseSaveTest, TheFileIsKnownAsItWasReadWhereverTheWorkingFolderGoes) {
    for (const UnloadedFile& file : kUnloadedFiles) {
        NativeRead r;
        {
            const WorkingFolder inItsFolder(r.folder.path());
            leaveUnloaded(r, file, file.fileName);
        }
        const WorkingFolder inTheParent(r.folder.path().parent_path());
        ZuvDatabaseInstance& database = r.database();
        const std::string path = (r.folder.path() / file.fileName).string();
        for (const SaveCase& save : kSavesToAPath) {
            SCOPED_TRACE(std::string(file.name) + ", " + save.name + " after a change of folder");
            expectRefused(r, file, file.fileName, 1, [&] { return save.save(database, path); });
        }
        const std::string renamed = std::string("renamed-") + file.fileName;
        fs::rename(path, r.folder.path() / renamed);
        for (const SaveCase& save : kSavesToAPath) {
            SCOPED_TRACE(std::string(file.name) + ", " + save.name + " to its new name");
            expectRefused(r, file, renamed, 1, [&] {
                return save.save(database, (r.folder.path() / renamed).string());
            });
        }
    }
}

std::string oneEvent() { return udx(group("event", "<object id=\"1\"><dating/></object>")); }

// Writes the file into the working folder and reads it by its bare name.
bool readByItsName(NativeRead& r, const std::string& name, const std::string& content) {
    r.folder.write(name, content);
    r.database().setPath(name);
    return ZuvRepository::getInstance()->read(r.database(), &r.progress);
}

// The database, unloaded, keeps the file that it was saved to last from being
// written over by any save, under its name and renamed, and the folder keeps
// its entries.
void expectKeptOnceUnloaded(NativeRead& r, const UnloadedFile& saved) {
    ZuvGetDatabaseGroup().removeDatabase(r.dbid(), true);
    ASSERT_TRUE(r.database().isUnloaded());
    const long entries = entriesIn(r.folder.path());
    const std::string path = (r.folder.path() / saved.fileName).string();
    for (const SaveCase& save : kSavesToAPath) {
        SCOPED_TRACE(std::string(save.name) + " to " + saved.fileName);
        expectRefused(r, saved, saved.fileName, entries,
                      [&] { return save.save(r.database(), path); });
    }
    const std::string renamed = std::string("renamed-") + saved.fileName;
    fs::rename(path, r.folder.path() / renamed);
    for (const SaveCase& save : kSavesToAPath) {
        SCOPED_TRACE(std::string(save.name) + " to " + renamed);
        expectRefused(r, saved, renamed, entries, [&] {
            return save.save(r.database(), (r.folder.path() / renamed).string());
        });
    }
}

// A database saved to a new file of its own, then unloaded, keeps that file,
// under its name or a new one, wherever the working folder goes; as it does
// when its own file is named in the save.
TEST(UnloadedDatabaseSaveTest, TheFileSavedToLastIsKnownAfterTheDatabaseIsUnloaded) {
    const std::string original = oneEvent();
    for (const SaveCase& first : kRepositorySavesToItsOwnFile) {
        SCOPED_TRACE(std::string("saved by ") + first.name);
        NativeRead r;
        TempDir elsewhere;
        UnloadedFile saved{"saved to its new file", "saved-as.udx", "", false};
        {
            const WorkingFolder inItsFolder(r.folder.path());
            ASSERT_TRUE(readByItsName(r, "good.udx", original));
            r.database().setPath(saved.fileName);
            CapturingSink sink(true);
            ASSERT_TRUE(first.save(r.database(), ""));
            saved.content = r.folder.read(saved.fileName);
            ASSERT_FALSE(saved.content.empty());
        }
        const WorkingFolder inAnother(elsewhere.path());
        expectKeptOnceUnloaded(r, saved);
        EXPECT_EQ(r.folder.read("good.udx"), original);
    }
}

// What makes a save fail once its new file has taken the place of the file:
// the save runs under it.
using LaterFailure = std::function<void(const fs::path& file, const std::function<void()>& save)>;

void withItsBackupBlockedByAFolder(const fs::path& file, const std::function<void()>& save) {
    fs::create_directories(file.string() + ".bck/x");
    save();
}

struct stat statusOf(const fs::path& file) {
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status;
}

void withFolderSyncsFailingOnceItIsReplaced(const fs::path& file,
                                            const std::function<void()>& save) {
    const ino_t before = statusOf(file).st_ino;
    int failed = 0;
    const CallCutter cutter([&](const WatchedCall& call) {
        struct stat synced {};
        if (call.name != "fsync" || ::fstat(call.descriptor, &synced) != 0 ||
            !S_ISDIR(synced.st_mode) || statusOf(file).st_ino == before) {
            return 0;
        }
        ++failed;
        return EIO;
    });
    save();
    EXPECT_GT(failed, 0);
}

struct LaterFailureCase {
    const char* failure;
    LaterFailure under;
    const SaveCase& save;
};

const LaterFailureCase kLaterFailures[] = {
    {"its backup blocked", withItsBackupBlockedByAFolder, kRepositorySavesToItsOwnFile[0]},
    {"its backup blocked", withItsBackupBlockedByAFolder, kRepositorySavesToItsOwnFile[1]},
    {"its folder's sync failing", withFolderSyncsFailingOnceItIsReplaced,
     kRepositorySavesToItsOwnFile[0]},
    {"its folder's sync failing", withFolderSyncsFailingOnceItIsReplaced,
     kRepositorySavesToItsOwnFile[1]},
    {"its folder's sync failing", withFolderSyncsFailingOnceItIsReplaced,
     kRepositorySavesToItsOwnFile[2]},
    {"its folder's sync failing", withFolderSyncsFailingOnceItIsReplaced,
     kRepositorySavesToItsOwnFile[3]},
};

// A save whose new file took the place of the database's file, and which then
// failed (its backup, the folder's sync), answers false; the file in place
// holds the database from then on, and the one read before is gone.
TEST(UnloadedDatabaseSaveTest, TheFileInPlaceIsKnownThoughALaterStepOfItsSaveFailed) {
    const std::string original = oneEvent();
    for (const LaterFailureCase& c : kLaterFailures) {
        SCOPED_TRACE(std::string(c.save.name) + " with " + c.failure);
        NativeRead r;
        TempDir elsewhere;
        UnloadedFile saved{"saved though a later step failed", "good.udx", "", false};
        {
            const WorkingFolder inItsFolder(r.folder.path());
            ASSERT_TRUE(readByItsName(r, saved.fileName, original));
            CapturingSink sink(true);
            c.under(r.folder.path() / saved.fileName,
                    [&] { EXPECT_FALSE(c.save.save(r.database(), "")); });
            EXPECT_FALSE(sink.errors.empty());
            saved.content = r.folder.read(saved.fileName);
            ASSERT_NE(saved.content, original);
        }
        const WorkingFolder inAnother(elsewhere.path());
        expectKeptOnceUnloaded(r, saved);
    }
}

// A save to a new file of its own that fails at its rename leaves that file
// unmade, and the file read before holds the database still.
TEST(UnloadedDatabaseSaveTest, TheFileReadIsKnownAfterASaveThatFailedAtItsRename) {
    const std::string original = oneEvent();
    for (const SaveCase& first : kRepositorySavesToItsOwnFile) {
        SCOPED_TRACE(std::string("saved by ") + first.name);
        NativeRead r;
        TempDir elsewhere;
        const UnloadedFile read{"read before a save that failed", "good.udx", original, false};
        {
            const WorkingFolder inItsFolder(r.folder.path());
            ASSERT_TRUE(readByItsName(r, read.fileName, original));
            r.database().setPath("saved-as.udx");
            CapturingSink sink(true);
            const CallCutter renamesFail(
                [](const WatchedCall& call) { return call.name == "rename" ? EIO : 0; });
            EXPECT_FALSE(first.save(r.database(), ""));
            EXPECT_FALSE(sink.errors.empty());
        }
        ASSERT_EQ(entriesIn(r.folder.path()), 1);
        const WorkingFolder inAnother(elsewhere.path());
        expectKeptOnceUnloaded(r, read);
    }
}

// Another program's step in the folder: it moves good.udx aside and renames a
// file of its own, other.udx, to good.udx. Straight to the system, which no
// watch of rename sees.
void anotherProgramSwaps(const fs::path& folder) {
    EXPECT_EQ(::syscall(SYS_renameat2, AT_FDCWD, (folder / "good.udx").c_str(), AT_FDCWD,
                        (folder / "aside.udx").c_str(), 0),
              0);
    EXPECT_EQ(::syscall(SYS_renameat2, AT_FDCWD, (folder / "other.udx").c_str(), AT_FDCWD,
                        (folder / "good.udx").c_str(), 0),
              0);
}

// Confirms every save, and lets another program step in when a save reports
// its failure: before the save answers, and so before its caller looks.
class SteppingInSink : public CapturingSink {
  public:
    explicit SteppingInSink(std::function<void()> step)
        : CapturingSink(true), step_(std::move(step)) {}
    void error(const std::string& message, int code) override {
        CapturingSink::error(message, code);
        if (step_) std::exchange(step_, nullptr)();
    }

  private:
    std::function<void()> step_;
};

// Runs a save of good.udx in the folder, another program stepping in at a
// moment of it; answers the save's outcome.
using SaveSteppedIn = std::function<bool(const fs::path& folder, const std::function<bool()>&)>;

bool asItsFullDiskFailsIt(const fs::path& folder, const std::function<bool()>& save) {
    const SteppingInSink sink([&folder] { anotherProgramSwaps(folder); });
    const FileSizeLimit full(0);
    return save();
}

bool asItsRenameFails(const fs::path& folder, const std::function<bool()>& save) {
    const SteppingInSink sink([&folder] { anotherProgramSwaps(folder); });
    const CallCutter renamesFail(
        [](const WatchedCall& call) { return call.name == "rename" ? EIO : 0; });
    return save();
}

// At the first sync once another file than the one read is at good.udx: the
// save's own, which its rename put there.
bool onceItsFileIsInPlace(const fs::path& folder, const std::function<bool()>& save) {
    const CapturingSink sink(true);
    const fs::path file = folder / "good.udx";
    const ino_t read = statusOf(file).st_ino;
    bool stepped = false;
    const CallWatcher watching([&](const WatchedCall& call) {
        if (stepped || (call.name != "fsync" && call.name != "syncfs") ||
            statusOf(file).st_ino == read) {
            return;
        }
        stepped = true;
        anotherProgramSwaps(folder);
    });
    return save();
}

struct AnotherProgramsMoment {
    const char* name;
    SaveSteppedIn run;
    // Whether the save's rename put its file in place; no save answers true
    // once another program has renamed a file of its own there.
    bool placed;
};

const AnotherProgramsMoment kAnotherProgramsMoments[] = {
    {"as its full disk fails it", asItsFullDiskFailsIt, false},
    {"as its rename fails", asItsRenameFails, false},
    {"once its file is in place", onceItsFileIsInPlace, true},
};

// Another program moves the database's file aside and renames a file of its
// own in its place while a save of the database's file runs: the save fails.
// The file that holds the database is the one the save left: the file read,
// when the save failed before its rename, or the file it wrote. Moved aside,
// it is still kept from every save once the database is unloaded; the other
// program's file is no file of the database's.
TEST(UnloadedDatabaseSaveTest, AFileThatAnotherProgramRenamesInPlaceDuringASaveIsNotTheSaves) {
    const std::string original = oneEvent();
    for (const AnotherProgramsMoment& moment : kAnotherProgramsMoments) {
        for (const SaveCase& save : kRepositorySavesToItsOwnFile) {
            SCOPED_TRACE(std::string(save.name) + ", another program stepping in " + moment.name);
            NativeRead r;
            const fs::path& folder = r.folder.path();
            ASSERT_TRUE(r.read(original, "good.udx"));
            r.folder.write("other.udx", udx(""));
            EXPECT_FALSE(moment.run(folder, [&] { return save.save(r.database(), ""); }));
            ASSERT_EQ(r.folder.read("good.udx"), udx(""));
            const UnloadedFile held{"the database's file", "good.udx", r.folder.read("aside.udx"),
                                    false};
            EXPECT_EQ(held.content == original, !moment.placed);
            ZuvGetDatabaseGroup().removeDatabase(r.dbid(), true);
            ASSERT_TRUE(r.database().isUnloaded());
            const long entries = entriesIn(folder);
            for (const SaveCase& unloaded : kSavesToAPath) {
                SCOPED_TRACE(std::string(unloaded.name) + " to aside.udx");
                expectRefused(r, held, "aside.udx", entries, [&] {
                    return unloaded.save(r.database(), (folder / "aside.udx").string());
                });
            }
        }
    }
}

// A database that holds nothing of its file, opened unloaded or unloaded
// after its read (which takes its format away), has its own save and its
// autosave refused, with its path as it was opened or set since to another
// file: each writes nothing and names the file that it was asked to write.
TEST(UnloadedDatabaseSaveTest, TheOwnSaveAndTheAutosaveOfAnUnloadedDatabaseWriteNothing) {
    struct Save {
        const char* name;
        bool (*run)(ZuvDatabaseInstance& database);
        bool autosave;
    };
    const Save kSaves[] = {
        {"the own save", [](ZuvDatabaseInstance& db) { return kSavesToItsOwnPath[0].save(db, ""); },
         false},
        {"the autosave",
         [](ZuvDatabaseInstance& db) { return ZuvRepository::getInstance()->saveToNewFile(db); },
         true},
    };
    const char* const kPathsSet[] = {nullptr, "g.udx"};  // nullptr: the path as opened
    for (const Save& save : kSaves) {
        for (const char* pathSet : kPathsSet) {
            for (const bool readFirst : {false, true}) {
                SCOPED_TRACE(std::string(save.name) + (pathSet != nullptr ? ", its path set" : "") +
                             (readFirst ? ", unloaded after its read" : ", opened unloaded"));
                ZuvApplication::releaseInstances();
                TempDir folder;
                folder.write("f.udx", oneEvent());
                const fs::path file = folder.path() / "f.udx";
                const int dbid =
                    ZuvApplication::getInstance(0)->openDatabase(file, nullptr, 0, !readFirst);
                ASSERT_NE(dbid, 0);
                if (readFirst) ZuvGetDatabaseGroup().removeDatabase(dbid, true);
                ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().findDatabase(dbid);
                ASSERT_TRUE(database.isUnloaded());
                if (pathSet != nullptr) database.setPath((folder.path() / pathSet).string());
                database.setModified();
                CapturingSink sink(true);
                EXPECT_FALSE(save.run(database));
                EXPECT_EQ(entriesIn(folder.path()), 1);
                EXPECT_EQ(folder.read("f.udx"), oneEvent());
                EXPECT_EQ(sink.errors.size(), 1u);
                const std::string message = sink.errors.empty() ? "" : sink.errors.front();
                const std::string held = (fs::canonical(folder.path()) / "f.udx").string();
                const std::string stem = pathSet != nullptr ? pathSet : "f.udx";
                const std::string told =
                    !save.autosave && pathSet == nullptr
                        ? "a save would replace " + held + ", the last file that held it,"
                        : "a save to " + (folder.path() / stem).string() +
                              (save.autosave ? ".new" : "") + " would write it empty; " + held +
                              " is the last file that held it.";
                EXPECT_NE(message.find(told), std::string::npos) << message;
                ZuvApplication::releaseInstances();
            }
        }
    }
}

// The refusal keeps only the file that the database was read from: another
// file is written, and a loaded database writes over its own file.
TEST(UnloadedDatabaseSaveTest, OtherFilesAndLoadedDatabasesAreSaved) {
    NativeRead r;
    ASSERT_FALSE(r.read(kUnloadedFiles[0].content, "db.udx"));
    // The failed read left no format, which a save in its own format needs.
    r.database().getProperties().set(
        "format", ZuvPropertyValue(VwValue("UDX (1.3)"), true, false, false), true);
    NativeRead loaded;
    ASSERT_TRUE(loaded.read(udx(group("event", "<object id=\"1\"><dating/></object>"))));
    CapturingSink sink(true);
    for (const SaveCase& save : kSavesToAPath) {
        SCOPED_TRACE(save.name);
        EXPECT_TRUE(save.save(r.database(), (r.folder.path() / "other").string()));
    }
    EXPECT_TRUE(ZuvRepository::getInstance()->write(loaded.database(), "UDX", false, ""));
    EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();
}

}  // namespace
}  // namespace urdal::test
