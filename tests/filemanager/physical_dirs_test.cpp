/*
 * Tests KyxPhysicalDirs, the pool of scanned directories. reset reads path map "m" and scans its
 * folders, or restores a saved repository of that name without reading the files.
 * addPhysicalDirectory and removePhysicalDirectory change the set, and doUpdate polls the disk,
 * dropping folders that vanished and taking path-map folders up again once they return. Several
 * cases put a symbolic link where a folder under a recursive root was. mirrorDifferences then
 * checks, after a poll and after a restart from a save, that the pool and the flat view match a
 * walk of the disk that does not follow links.
 */
#include "filemanager/physical_dirs.h"

#include "mirror_check.h"
#include "pool_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

class PhysicalDirsTest : public PoolFixture {
  protected:
    // A path map "m" naming the directories.
    void writePathMap(const std::string& content) { dir.write("conf/m.fpm", content); }
    // As the shut-down does: every entry freed, then the repository saved.
    void saveAndClear() {
        // Entries are freed before the repository is saved, and every repository is dropped
        // afterwards, so the next reset must load from what was saved.
        pool.clear();
        ASSERT_TRUE(KyxEntryRepository::get("m")->save());
        KyxEntryRepository::removeAll();
    }

    LogCapture log;
};

TEST_F(PhysicalDirsTest, AResetScansTheDirectoriesOfThePathMap) {
    const std::string a = makeDirectory("a");
    const std::string b = makeDirectory("b");
    makeDirectory("b/sub");
    makeFile("a/1.txt");
    makeFile("b/2.txt");
    makeFile("b/sub/3.txt");
    writePathMap("\"" + a + "\" No\n\"" + b + "\" Yes\n");
    // Three directories: a, b and b/sub, the last because b is recursive.
    pool.reset("m");
    EXPECT_EQ(pool.getDirectoryCount(), 3u);
    // entryNames reads the pool and flatNames the flat view, and both must see the three files.
    EXPECT_EQ(entryNames(), (std::set<std::string>{"1.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(flatNames(), (std::set<std::string>{"1.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(pool.getRepositoryName(), "m");
    KyxEntry* entry = pool.getEntry(KyxPath(b + "/sub/3.txt"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getFullName(), b + "/sub/3.txt");
}

TEST_F(PhysicalDirsTest, ASavedRepositoryIsRestoredWithoutReadingTheDisk) {
    const std::string a = makeDirectory("a");
    makeDirectory("a/sub");
    makeFile("a/1.txt");
    makeFile("a/sub/2.txt");
    writePathMap("\"" + a + "\" Yes\n");
    pool.reset("m");
    saveAndClear();
    // With an empty path map, anything found after the next reset comes from the saved repository.
    writePathMap("");
    log.clear();

    pool.reset("m");
    EXPECT_NE(log.text().find("A backup file exist: Restore it."), std::string::npos);
    EXPECT_EQ(pool.getDirectoryCount(), 2u);
    // The restore brings back the directories with their recursion flags but no entries yet.
    EXPECT_EQ(pool.getEntryCount(), 0u);
    EXPECT_TRUE(pool.findPhysicalDirectory(a + "/sub")->isRecursive());
    // Their times are undefined: the first poll fills them.
    EXPECT_TRUE(pool.doUpdate(false, true));
    EXPECT_EQ(flatNames(), (std::set<std::string>{"1.txt", "2.txt"}));
}

TEST_F(PhysicalDirsTest, AnUndefinedFilterKeepsEveryEntryAndADefinedOneChooses) {
    const std::string a = makeDirectory("a");
    makeFile("a/x.jpg");
    makeFile("a/y.txt");
    // The filter applies to the scan that addPhysicalDirectory makes, so y.txt is left out.
    pool.setFilter("$Ext = jpg");
    EXPECT_TRUE(pool.addPhysicalDirectory(a, false, false));
    EXPECT_EQ(entryNames(), std::set<std::string>{"x.jpg"});
    // Later scans take no filter.
    pool.doUpdate(true, false);
    // The forced update takes no filter and adds y.txt.
    EXPECT_EQ(entryNames(), (std::set<std::string>{"x.jpg", "y.txt"}));
}

TEST_F(PhysicalDirsTest, AddingAndRemovingDirectories) {
    const std::string a = makeDirectory("a");
    makeDirectory("a/sub");
    const std::string other = makeDirectory("x/a/b");
    makeFile("a/sub/f.txt");
    // x/a/b holds the name "a" deeper in its path, and it must survive when a loses its children
    // below.
    ASSERT_TRUE(pool.addPhysicalDirectory(other, false, true));
    // a is recursive, so a/sub joins too: three directories.
    ASSERT_TRUE(pool.addPhysicalDirectory(a, true, true));
    EXPECT_EQ(pool.getDirectoryCount(), 3u);
    // Adding a directory already in the pool with the same flag returns false.
    EXPECT_FALSE(pool.addPhysicalDirectory(a, true, false));
    // Turned non-recursive: its children go, not a directory that merely holds its name.
    EXPECT_FALSE(pool.addPhysicalDirectory(a, false, false));
    EXPECT_EQ(pool.findPhysicalDirectory(a + "/sub"), nullptr);
    EXPECT_NE(pool.findPhysicalDirectory(other), nullptr);
    // f.txt went with a/sub.
    EXPECT_EQ(flatNames(), std::set<std::string>{});

    // Removing an unknown path logs "Not in." and returns false.
    EXPECT_FALSE(pool.removePhysicalDirectory(a + "/none", false, false));
    EXPECT_NE(log.text().find("Not in.\n"), std::string::npos);
    EXPECT_TRUE(pool.removePhysicalDirectory(a, true, false));
    EXPECT_EQ(pool.getDirectoryCount(), 1u);
    // A folder that does not exist is not added.
    EXPECT_FALSE(pool.addPhysicalDirectory(dir.path().string() + "/missing", false, false));
    EXPECT_EQ(pool.getDirectoryCount(), 1u);
}

TEST_F(PhysicalDirsTest, AVanishedDirectoryLeavesThePoolAndItsEntriesTheViews) {
    const std::string a = makeDirectory("a");
    const std::string b = makeDirectory("b");
    makeFile("a/1.txt");
    makeFile("b/2.txt");
    pool.addPhysicalDirectory(a, false, false);
    pool.addPhysicalDirectory(b, false, false);
    ASSERT_EQ(flatNames(), (std::set<std::string>{"1.txt", "2.txt"}));
    std::filesystem::remove_all(dir.path() / "b");
    // The poll finds b gone: it drops the directory, logs it, takes 2.txt out of the flat view and
    // reports a change.
    EXPECT_TRUE(pool.doUpdate(false, true));
    EXPECT_EQ(pool.getDirectoryCount(), 1u);
    EXPECT_EQ(flatNames(), std::set<std::string>{"1.txt"});
    EXPECT_NE(log.text().find("The directory does not exist any more: " + b), std::string::npos);
}

TEST_F(PhysicalDirsTest, AFolderOfThePathMapIsTakenUpAgainOnceItIsBack) {
    const std::string kept = makeDirectory("kept");
    const std::string gone = makeDirectory("gone");
    const std::string later = dir.path() / "later";
    makeFile("kept/k.txt");
    makeFile("gone/sub/s.txt");
    writePathMap("\"" + kept + "\" No\n\"" + gone + "\" Yes\n\"" + later + "\" No\n");
    pool.reset("m");
    ASSERT_EQ(flatNames(), (std::set<std::string>{"k.txt", "s.txt"}));

    std::filesystem::remove_all(gone);
    // gone and gone/sub leave the pool but gone stays in the path map. The next poll, with nothing
    // new, returns false.
    EXPECT_TRUE(pool.doUpdate(false, true));
    EXPECT_EQ(flatNames(), std::set<std::string>{"k.txt"});
    EXPECT_FALSE(pool.doUpdate(false, true));

    makeFile("gone/again.txt");
    makeFile("gone/sub/s.txt");
    makeFile("later/l.txt");
    // Once gone and later exist, the poll scans them as the path map says: gone is recursive, so
    // gone/sub comes back with it.
    EXPECT_TRUE(pool.doUpdate(false, true));
    EXPECT_EQ(flatNames(), (std::set<std::string>{"k.txt", "again.txt", "s.txt", "l.txt"}));
    // kept, gone, gone/sub and later.
    EXPECT_EQ(pool.getDirectoryCount(), 4u);
    EXPECT_TRUE(pool.findPhysicalDirectory(gone + "/sub")->isRecursive());
    EXPECT_FALSE(pool.findPhysicalDirectory(later)->isRecursive());
}

// A folder of a recursive root gives its place to a link to a folder, which
// the pool must not follow, whatever it mirrored there before.
class FolderReplacedByALinkTest : public PhysicalDirsTest {
  protected:
    // Each case names its change for SCOPED_TRACE and applies it to a root built by makeRoot.
    struct Case {
        const char* change;
        void (*make)(const std::filesystem::path& root);
    };
    static constexpr Case kCases[] = {
        {"replaced by a link to another folder",
         [](const std::filesystem::path& root) {
             std::filesystem::remove_all(root / "a/x");
             // The relative target is resolved from a, so the link points at root/b.
             std::filesystem::create_directory_symlink("../b", root / "a/x");
         }},
        {"renamed away, a link to it taking its name",
         [](const std::filesystem::path& root) {
             std::filesystem::rename(root / "a/x", root / "a/y");
             // The old contents live on as a/y, a real folder the pool should take up, while a/x
             // now leads to it.
             std::filesystem::create_directory_symlink("y", root / "a/x");
         }},
        {"replaced by a link to the root",
         [](const std::filesystem::path& root) {
             std::filesystem::remove_all(root / "a/x");
             // A link to the root itself would loop a walk that followed it.
             std::filesystem::create_directory_symlink(root, root / "a/x");
         }},
        {"a link made under a new name",
         [](const std::filesystem::path& root) {
             // Nothing is removed: a/x stays, and a new link name appears beside it.
             std::filesystem::create_directory_symlink("../b", root / "a/new");
         }},
    };

    // A root holding a/x/f.txt, a/x/in/g.txt, b/h.txt and b/sub/k.txt, the
    // path map "m" naming it.
    std::filesystem::path makeRoot(int number) {
        // Each case uses a new numbered root, so no disk state carries over between cases.
        const std::filesystem::path root = makeDirectory("root" + std::to_string(number));
        for (const char* file : {"a/x/f.txt", "a/x/in/g.txt", "b/h.txt", "b/sub/k.txt"})
            dir.write(root / file, "f");
        // m is rewritten for every root, so a reset reads only the current one.
        writePathMap("\"" + root.string() + "\" Yes\n");
        return root;
    }

    void expectMirrored(const std::filesystem::path& root) {
        // Compares the pool and the flat view with a fresh walk of the root, and prints every
        // difference line on failure.
        const std::vector<std::string> differences =
            mirrorDifferences(pool, {root.string()}, {checkedPhysicalView<KyxPlaceFlat>("Flat")});
        EXPECT_TRUE(differences.empty()) << joined(differences);
    }
};

TEST_F(FolderReplacedByALinkTest, APollDropsTheFolderAndWhatWasBelowIt) {
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.change);
        const std::filesystem::path root = makeRoot(++number);
        pool.reset("m");
        // f.txt, g.txt, h.txt and k.txt.
        ASSERT_EQ(pool.getEntryCount(), 4u);
        c.make(root);
        // An unforced poll, then a forced one: the pool must match the disk after each.
        pool.doUpdate(false, true);
        expectMirrored(root);
        pool.doUpdate(true, true);
        expectMirrored(root);
        // Clearing the pool and the repositories keeps one case's entries out of the next.
        pool.clear();
        KyxEntryRepository::removeAll();
    }
}

TEST_F(FolderReplacedByALinkTest, AFreshStartDoesNotFollowTheLinkWhereTheSavedFolderWas) {
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.change);
        const std::filesystem::path root = makeRoot(++number);
        pool.reset("m");
        // The repository saved here still knows a/x and a/x/in as real folders.
        saveAndClear();
        c.make(root);
        // This reset restores from the save, and the forced poll after it must not walk into the
        // link at a/x.
        pool.reset("m");
        pool.doUpdate(true, true);
        expectMirrored(root);
        pool.clear();
        KyxEntryRepository::removeAll();
        // Removes m.txt and m.data from the temporary folder, so the next case's reset finds
        // nothing saved by this one.
        for (const char* file : {"m.txt", "m.data"}) std::filesystem::remove(dir.path() / file);
    }
}

TEST_F(PhysicalDirsTest, ADirectoryRestoredBelowALinkIsDropped) {
    // The saved repository knows a/x/in, which held a file, but not a/x,
    // which held none; a/x is a link now.
    const std::filesystem::path root = makeDirectory("root");
    dir.write(root / "a/x/in/g.txt", "g");
    dir.write(root / "b/in/h.txt", "h");
    writePathMap("\"" + root.string() + "\" Yes\n");
    pool.reset("m");
    saveAndClear();
    std::filesystem::remove_all(root / "a/x");
    std::filesystem::create_directory_symlink("../b", root / "a/x");
    // Among the a/x folders only a/x/in was saved. With a/x now a link, the restored a/x/in must
    // be dropped, leaving b/in/h.txt as the one entry.
    pool.reset("m");
    pool.doUpdate(true, true);
    EXPECT_EQ(pool.findPhysicalDirectory((root / "a/x/in").string()), nullptr);
    EXPECT_EQ(pool.getEntryCount(), 1u);
}

TEST_F(PhysicalDirsTest, AFolderOfThePathMapIsFollowedThroughALink) {
    makeFile("real/sub/f.txt");
    const std::string linked = dir.path() / "linked";
    // The path-map root itself is a link, and unlike links below a root it is followed.
    std::filesystem::create_directory_symlink(dir.path() / "real", linked);
    writePathMap("\"" + linked + "\" Yes\n");
    pool.reset("m");
    pool.doUpdate(true, true);
    EXPECT_EQ(flatNames(), std::set<std::string>{"f.txt"});
    // Sub-folders keep the link's path, not the real one.
    EXPECT_NE(pool.findPhysicalDirectory(linked + "/sub"), nullptr);
}

TEST_F(PhysicalDirsTest, LookUpsOfEntries) {
    const std::string a = makeDirectory("a");
    makeFile("a/f.txt");
    pool.addPhysicalDirectory(a, false, false);
    // A one-level path is rejected, since a lookup needs a directory and a name.
    EXPECT_EQ(pool.getEntry(KyxPath("f.txt", '/')), nullptr);
    EXPECT_NE(log.text().find("Invalid path (depth=1)."), std::string::npos);
    // A directory not in the pool gives null and a log line; a missing file in a known directory
    // gives null too.
    EXPECT_EQ(pool.getEntry(KyxPath("/nowhere/f.txt")), nullptr);
    EXPECT_NE(log.text().find("No physical directory with name: \"/nowhere\""), std::string::npos);
    EXPECT_NE(pool.getEntry(KyxPath(a + "/f.txt")), nullptr);
    EXPECT_EQ(pool.getEntry(KyxPath(a + "/g.txt")), nullptr);
}

TEST_F(PhysicalDirsTest, Dump) {
    const std::string a = makeDirectory("a");
    pool.addPhysicalDirectory(a, false, false);
    std::ostringstream dump, text;
    pool.dump(dump);
    // The pool dump holds its path map dump, here with no file, then the directory count, then
    // each directory's key and dump.
    EXPECT_EQ(dump.str(),
              "------------------ pdir pool -----------------------\n"
              "------------------ path map ------------------------\n"
              "file: \"\"\n"
              "----------------------------------------------------\n"
              "pdir num: 1\n"
              "1) pdir<key>: \"" +
                  a +
                  "\"\n"
                  "------------------ pdir ----------------------------\n"
                  "name: \"" +
                  a +
                  "\", nb: 0, sa: false, rc: false, up: true\n"
                  "----------------------------------------------------\n"
                  "----------------------------------------------------\n");
    text << pool;
    // Streaming the pool prints its directory in the same form as streaming one directory.
    EXPECT_EQ(text.str(), a + " nb=0 ()");
}

}  // namespace
}  // namespace urdal::test
