#include "base/file_identity.h"
#include "base/url.h"
#include "filemanager/descriptor_limits.h"
#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "support/working_folder.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/one_file_check.h"
#include "timeline/support/waiting_edits_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

std::string gedcomFile(const std::string& name) {
    return "0 HEAD\n1 SOUR URDAL\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + name + "\n0 TRLR\n";
}

// Each test starts from a new application object, in a folder of files of
// two formats, with the user saying yes to every question, and leaves none
// behind.
class OneFileOneDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ZuvApplication::releaseInstances();
        application = ZuvApplication::getInstance(0);
        for (const char* name : {"a/fam.udx", "b/fam.udx", "d/fam.udx", "a/other.udx",
                                 "d/fam.udx.bck", "d/fam.udx.bck.new"}) {
            files.write(name, personsFile(fs::path(name).parent_path().string(), 1));
        }
        for (const char* name : {"a/fam.ged", "b/fam.ged", "my d/my tree.ged"}) {
            files.write(name, gedcomFile(name));
        }
    }
    void TearDown() override { ZuvApplication::releaseInstances(); }

    int open(const std::string& path, bool unloaded = false) {
        return application->openDatabase(path, nullptr, 0, unloaded);
    }
    ZuvDatabaseInstance& database(int dbid) {
        return application->getDatabaseGroup().findDatabase(dbid);
    }
    std::string path(const char* name) const { return (files.path() / name).string(); }
    // Each file under the folder, with its content.
    std::map<fs::path, std::string> everyFile() const {
        std::map<fs::path, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(files.path())) {
            if (entry.is_regular_file()) {
                found[entry.path()] = files.read(fs::relative(entry.path(), files.path()));
            }
        }
        return found;
    }

    CapturingSink sink{true};
    TempDir files;
    ZuvApplication* application = nullptr;
};

// Opens the holder's file, then the other's (unloaded or read), each by its
// name under the folder, from the folder; then tries to reach the holder's
// file through a door of the other, which answers whether it went through and
// sets the name it gave.
struct Door {
    const char* name;
    const char* holderFile;
    const char* otherFile;
    bool otherUnloaded;
    std::function<bool(ZuvDatabaseInstance& other, const fs::path& folder, std::string& named)>
        reach;
};

// The path that the door names, set as the other's path, then its own save.
bool setPathAndSave(ZuvDatabaseInstance& other, const std::string& named) {
    other.setPath(named);
    return ZuvRepository::getInstance()->write(other, "", false, "");
}

// Every door to a file that an open database holds is refused as a second
// open of it is, whatever names the file and from whatever working folder:
// no two databases hold one file, each saving over the other's edits.
TEST_F(OneFileOneDatabaseTest, EveryDoorToAFileThatADatabaseHoldsIsRefused) {
    const Door kDoors[] = {
        {"an open from another working folder", "d/fam.udx", "a/other.udx", false,
         [](ZuvDatabaseInstance&, const fs::path& folder, std::string& named) {
             const WorkingFolder inside(folder / "d");
             named = "fam.udx";
             return ZuvApplication::getInstance(0)->openDatabase(named, nullptr, 0, false) != 0;
         }},
        {"an open by a file URL with a coded blank", "my d/my tree.ged", "a/other.udx", false,
         [](ZuvDatabaseInstance&, const fs::path& folder, std::string& named) {
             named = KyxPathToUrl((folder / "my d" / "my tree.ged").string(), '/');
             return ZuvApplication::getInstance(0)->openDatabase(named, nullptr, 0, false) != 0;
         }},
        {"the load of a database opened unloaded", "b/fam.udx", "a/fam.udx", true,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "b" / "fam.udx").string();
             return ZuvApplication::getInstance(0)->openDatabase(named, nullptr, other.getDbid(),
                                                                 false) != 0;
         }},
        {"a path set and saved, native", "b/fam.udx", "a/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "b" / "fam.udx").string();
             return setPathAndSave(other, named);
         }},
        {"a path set and saved, GEDCOM", "b/fam.ged", "a/fam.ged", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "b" / "fam.ged").string();
             return setPathAndSave(other, named);
         }},
        {"a relative path set and saved from the file's folder", "b/fam.udx", "a/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             const WorkingFolder inside(folder / "b");
             named = "fam.udx";
             return setPathAndSave(other, named);
         }},
        {"the repository's native write naming it", "b/fam.udx", "a/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "b" / "." / "fam.udx").string();
             return ZuvRepository::getInstance()->write(other, "UDX", false, named);
         }},
        {"a save-as to a file URL that codes its dot", "b/fam.udx", "a/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = "file://" + (folder / "b" / "fam%2Eudx").string();
             return ZuvRepository::getInstance()->write(other, "UDX", false, named);
         }},
        {"a path set and saved, a one-slash file URL with dot names", "b/fam.udx", "a/fam.udx",
         false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = "file:/./.." + (folder / "a" / ".." / "b" / "%66am.udx").string();
             return setPathAndSave(other, named);
         }},
        {"the repository's GEDCOM write naming it", "b/fam.ged", "a/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = "file://localhost" + (folder / "b" / "fam.ged").string();
             return ZuvRepository::getInstance()->write(other, "GEDCOM", false, named);
         }},
        {"the native writer", "b/fam.udx", "a/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "a" / ".." / "b" / "fam.udx").string();
             return ZuvWriteDatabase(other, false, named);
         }},
        {"the own save, whose backup it is", "d/fam.udx.bck", "d/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "d" / "fam.udx.bck").string();
             return ZuvRepository::getInstance()->write(other, "", false, "");
         }},
        {"the own save, whose pending backup it is", "d/fam.udx.bck.new", "d/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "d" / "fam.udx.bck.new").string();
             return ZuvRepository::getInstance()->write(other, "", false, "");
         }},
        {"the GEDCOM export", "b/fam.ged", "a/fam.udx", false,
         [](ZuvDatabaseInstance& other, const fs::path& folder, std::string& named) {
             named = (folder / "b" / "fam.ged").string();
             return ZuvExportGedcom(other, named);
         }},
    };
    for (const Door& door : kDoors) {
        SCOPED_TRACE(door.name);
        ZuvApplication::releaseInstances();
        application = ZuvApplication::getInstance(0);
        int holder = 0;
        int other = 0;
        {
            const WorkingFolder inFolder(files.path());
            holder = open(door.holderFile);
            other = open(door.otherFile, door.otherUnloaded);
        }
        ASSERT_NE(holder, 0);
        ASSERT_NE(other, 0);
        ASSERT_EQ(sink.errors, std::vector<std::string>{});
        const std::string content = files.read(door.holderFile);
        const std::map<fs::path, std::string> before = everyFile();
        database(other).setModified();
        std::string named;
        EXPECT_FALSE(door.reach(database(other), files.path(), named));
        EXPECT_EQ(sink.errors,
                  std::vector<std::string>{"Database (" + named + ") is already open."});
        EXPECT_EQ(files.read(door.holderFile), content);
        EXPECT_EQ(everyFile(), before) << "nothing is written";
        EXPECT_EQ(application->getDatabaseGroup().getDatabaseCount(), 2);
        EXPECT_FALSE(database(holder).isModified());
        sink.errors.clear();
    }
}

// A save neither writes over nor removes as a leftover a file that an open
// database holds, the saving database's own included where that file is not
// the one that its own save replaces, and it asks every question that can
// refuse it before it removes anything: database 1 opens its file, database 2
// another, another program may step in, and database 1's path is set; its
// save is refused, tells one of the reasons, and every file is as it was.
TEST_F(OneFileOneDatabaseTest, NoSaveWritesOverOrRemovesAFileThatAnOpenDatabaseHolds) {
    const auto secondNameOfAnother = [this] {
        ASSERT_EQ(::link(path("b/fam.udx").c_str(), path("d/fam.udx.new").c_str()), 0);
    };
    const std::string newFileTaken =
        "Cannot write \"" + path("d/fam.udx.new") +
        "\": a file stands there that no save of this program left, and the save does not "
        "replace it";
    struct Case {
        const char* name;
        const char* first;
        const char* second;  // nullptr: no database 2
        std::function<void()> anotherProgram;
        bool autosave;  // else the own save
        // What the refusal may tell: that `held` is open (nullptr: never),
        // and whether as the file that the saving database was read from; or
        // that the new file's name holds a file that no save left.
        const char* held;
        bool readFrom;
        bool newFileTaken;
    };
    const Case kCases[] = {
        {"the autosave, over the autosave that it was read from", "d/fam.udx.new", nullptr, nullptr,
         true, "d/fam.udx.new", true, false},
        {"the autosave, its path set to the file that another database holds", "a/fam.udx",
         "d/fam.udx", nullptr, true, "d/fam.udx", false, false},
        {"the autosave, over the autosave that it was read from, another database holding the "
         "file",
         "d/fam.udx.new", "d/fam.udx", nullptr, true, "d/fam.udx", false, false},
        {"the own save, through the autosave that it was read from", "d/fam.udx.new", nullptr,
         nullptr, false, "d/fam.udx.new", true, false},
        {"the own save, over the pending backup that it was read from", "d/fam.udx.bck.new",
         nullptr, nullptr, false, "d/fam.udx.bck.new", true, false},
        {"the own save, the pending backup held, the new file's name another file's", "a/fam.udx",
         "d/fam.udx.bck.new", secondNameOfAnother, false, "d/fam.udx.bck.new", false, true},
        {"the own save, its pending backup a leftover, the new file's name another file's",
         "a/fam.udx", nullptr, secondNameOfAnother, false, nullptr, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZuvApplication::releaseInstances();
        application = ZuvApplication::getInstance(0);
        fs::remove(path("d/fam.udx.new"));
        files.write("d/fam.udx.new", personsFile("autosaved", 1));
        files.write("d/fam.udx.bck.new", personsFile("pending", 1));
        const int saving = open(path(c.first));
        ASSERT_NE(saving, 0);
        if (c.second != nullptr) {
            ASSERT_NE(open(path(c.second)), 0);
        }
        if (c.anotherProgram) {
            fs::remove(path("d/fam.udx.new"));
            c.anotherProgram();
        }
        database(saving).setPath(path("d/fam.udx"));
        ASSERT_EQ(sink.errors, std::vector<std::string>{});
        const std::map<fs::path, std::string> before = everyFile();
        ZuvRepository& repository = *ZuvRepository::getInstance();
        EXPECT_FALSE(c.autosave ? repository.saveToNewFile(database(saving))
                                : repository.write(database(saving), "", false, ""));
        EXPECT_EQ(sink.errors.size(), 1u);
        const std::string told = sink.errors.empty() ? "" : sink.errors.front();
        const std::string held = c.readFrom ? ": it is the file this database was read from." : ".";
        const bool heldTold =
            c.held != nullptr && told == "Database (" + path(c.held) + ") is already open" + held;
        const bool newFileTold = c.newFileTaken && told == newFileTaken;
        EXPECT_TRUE(heldTold || newFileTold) << told;
        EXPECT_EQ(everyFile(), before) << "nothing is written or removed";
        sink.errors.clear();
    }
}

// Says yes to every question and, at the first warning, runs a step: a front
// end that opens a file as its user reads the warning.
class StepAtWarningSink : public CapturingSink {
  public:
    explicit StepAtWarningSink(std::function<void()> step)
        : CapturingSink(true), step_(std::move(step)) {}
    void warning(const std::string& message, int code) override {
        CapturingSink::warning(message, code);
        if (step_) std::exchange(step_, nullptr)();
    }

  private:
    std::function<void()> step_;
};

// A family tie of the database's one person to a person of another
// database, which a GEDCOM export leaves out, saying so.
void tieToAnotherDatabase(ZuvDatabaseInstance& database, const ZuvUIdent& child) {
    ZuvReference tie(child, ZUV_LINK);
    database.addReference(ZuvUIdent(database.getDbid(), 1, ZUV_PERSON).getLocalIdent(), tie, false);
    ZuvObject& relation =
        *database.findObject(ZuvUIdent(database.getDbid(), tie.getRelid(), ZUV_RELATION));
    for (const auto& [name, text] : {std::pair{"class", "genealogy"}, {"sub-class", "child"}}) {
        relation.getProperties().set(name, ZuvPropertyValue(VwValue(text), false, true, false),
                                     true);
    }
}

// A save warns of what it could not write as it was (characters that the
// file cannot hold, ties that a GEDCOM file leaves out); a file that a front
// end opens as its user reads that warning is never one that the save goes
// on to replace: the database opened holds its file, in its place, or the
// place of none.
TEST_F(OneFileOneDatabaseTest, AFileOpenedFromTheWarningOfASaveIsNotWrittenOver) {
    struct Case {
        const char* save;
        const char* openedAtWarning;
        const char* format;   // nullptr: the GEDCOM export
        const char* savedTo;  // nullptr: the own save
    };
    const Case kCases[] = {
        {"the own save", "d/fam.udx.bck", "UDX", nullptr},
        {"the own save", "d/fam.udx.new", "UDX", nullptr},
        {"a save to a path", "b/fam.udx", "UDX", "b/fam.udx"},
        {"the GEDCOM export", "b/fam.ged", nullptr, "b/fam.ged"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.save) + ", " + c.openedAtWarning + " opened");
        ZuvApplication::releaseInstances();
        application = ZuvApplication::getInstance(0);
        files.write("d/fam.udx.new", personsFile("autosaved", 1));
        const int saving = open(path("d/fam.udx"));
        ASSERT_NE(saving, 0);
        FixtureDatabase other("other");
        tieToAnotherDatabase(database(saving), other.addPerson(L"Child"));
        database(saving).setName(application->getCurrentLanguage(), L"bad \x1 name");
        database(saving).setModified();
        int opened = 0;
        const StepAtWarningSink warned([&] { opened = open(path(c.openedAtWarning)); });
        const std::string target = c.savedTo == nullptr ? "" : path(c.savedTo);
        EXPECT_TRUE(c.format == nullptr ? ZuvExportGedcom(database(saving), target)
                                        : ZuvRepository::getInstance()->write(
                                              database(saving), c.format, false, target));
        ASSERT_NE(opened, 0) << "the save warned";
        // Where the save's new file was, nothing is left to be read, nor
        // anything written over.
        const VwFileIdentity& held = database(opened).getHeldFile();
        EXPECT_TRUE(held == VwFileIdentity::of(held.absolutePath()))
            << held.absolutePath() << " is another file now";
    }
}

// A database's own file is the one that its path named when it was set:
// a relative path is not read again from a later working folder, where
// another database's file of the same name may stand, by its own save or by
// its reload.
TEST_F(OneFileOneDatabaseTest, TheOwnFileStaysWhereThePathNamedItWhereverTheWorkingFolderGoes) {
    int first = 0;
    {
        const WorkingFolder inA(files.path() / "a");
        first = open("fam.udx");
    }
    const int second = open(path("b/fam.udx"));
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    const std::string before = files.read("b/fam.udx");
    const WorkingFolder inB(files.path() / "b");
    database(first).setUri("renamed");
    EXPECT_TRUE(ZuvRepository::getInstance()->write(database(first), "", false, ""));
    EXPECT_NE(files.read("a/fam.udx").find("uname=\"renamed\""), std::string::npos);
    EXPECT_EQ(files.read("b/fam.udx"), before);
    EXPECT_TRUE(application->reloadDatabase(first, false, nullptr));
    EXPECT_EQ(database(first).getUri(), "renamed");
    EXPECT_FALSE(database(first).isUnloaded());
    EXPECT_EQ(sink.errors, std::vector<std::string>{});
}

// In a working folder deeper than the system's limit on a path, a database
// opened by a relative path is read, refused a second time and saved while
// the working folder stays; from another working folder its own save cannot
// reach its file, says so and leaves the file whole.
TEST_F(OneFileOneDatabaseTest, ARelativePathPastTheSystemsLimitHoldsWhileItsFolderStays) {
    const std::string level(200, 'n');
    const DeepChain chain(files.path().string(), 25, level);
    const WorkingFolder inFolder(files.path());
    for (int depth = 0; depth < 25; ++depth) fs::current_path(level);
    std::ofstream("fam.udx") << personsFile("deep", 1);
    const int dbid = open("fam.udx");
    ASSERT_NE(dbid, 0);
    EXPECT_FALSE(database(dbid).isUnloaded());
    EXPECT_EQ(open("./fam.udx"), 0);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Database (./fam.udx) is already open."});
    sink.errors.clear();
    database(dbid).setUri("saved");
    EXPECT_TRUE(ZuvRepository::getInstance()->write(database(dbid), "", false, ""));
    EXPECT_EQ(sink.errors, std::vector<std::string>{});

    fs::current_path("..");
    database(dbid).setUri("not saved");
    EXPECT_FALSE(ZuvRepository::getInstance()->write(database(dbid), "", false, ""));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_NE(sink.errors[0].find(std::strerror(ENAMETOOLONG)), std::string::npos)
        << sink.errors[0];
    std::ifstream saved(level + "/fam.udx");
    const std::string content((std::istreambuf_iterator<char>(saved)),
                              std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("uname=\"saved\""), std::string::npos) << content;
}

// A few seeds here; bench/one_file_random.sh runs many more.
constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

// Opens, saves and working-folder changes, each file named in any of the
// ways a user or a program names it, against a model of which file each
// database holds: no door reaches a file that another database holds, and
// every other step writes where the model says; each media URL names the same
// file throughout.
TEST(OneFileOneDatabaseRandomTest, NoTwoDatabasesComeToHoldOneFile) {
    TempDir folder;
    int refused = 0;
    int written = 0;
    int movedMedia = 0;
    for (const uint64_t seed : kSeeds) {
        std::cout << "one file seed " << seed << '\n';
        const OneFileCheck check = checkOneFileOneDatabase(seed, folder.path());
        EXPECT_EQ(check.faults, "");
        refused += check.refused;
        written += check.written;
        movedMedia += check.movedMedia;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(written, 0);
    EXPECT_GT(movedMedia, 0);
}

}  // namespace
}  // namespace urdal::test
