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
#include <vector>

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
// every other step writes where the model says.
TEST(OneFileOneDatabaseRandomTest, NoTwoDatabasesComeToHoldOneFile) {
    TempDir folder;
    int refused = 0;
    int written = 0;
    for (const uint64_t seed : kSeeds) {
        std::cout << "one file seed " << seed << '\n';
        const OneFileCheck check = checkOneFileOneDatabase(seed, folder.path());
        EXPECT_EQ(check.faults, "");
        refused += check.refused;
        written += check.written;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(written, 0);
}

}  // namespace
}  // namespace urdal::test
