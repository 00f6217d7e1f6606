/*
 * Tests KyxPhysicalDirectory, one scanned disk folder of the pool. scan reports whether anything
 * changed, and files that appear, vanish or get a new time update its entries. When the directory
 * is recursive, its sub-folders go to the pool as directories of their own. Other tests cover the
 * folder-time check in doUpdate, special files and links, filters, errors on bad paths, wildcard
 * lookups, the stand-alone kind that uses repository "0" without views, removal of entries and the
 * debug texts. PoolFixture supplies the pool, the temporary folder and helpers listing the pool's
 * entries and the flat view.
 */
#include "filemanager/physical_directory.h"

#include "base/wildcard.h"
#include "filemanager/filter.h"

#include "pool_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

class PhysicalDirectoryTest : public PoolFixture {
  protected:
    // Collects entry names through an empty wildcard into a set, so the order of the entries does
    // not matter.
    std::set<std::string> names(const KyxPhysicalDirectory& directory) {
        std::list<KyxEntry*> entries;
        directory.getEntries(entries, KyxWildcard(), true);
        std::set<std::string> found;
        for (const KyxEntry* entry : entries) found.insert(entry->getName());
        return found;
    }

    LogCapture log;
};

TEST_F(PhysicalDirectoryTest, ScansFollowFilesThatComeAndGo) {
    const std::string path = makeDirectory("d");
    makeFile("d/a.txt");
    makeFile("d/b.txt");
    KyxPhysicalDirectory directory(KyxPath(path), false, &pool);
    // The first scan finds two new files and so reports a change. A second scan with nothing
    // changed on disk returns false.
    EXPECT_TRUE(directory.scan(false, nullptr, nullptr));
    EXPECT_EQ(names(directory), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(directory.getEntry("a.txt")->getFullName(), path + "/a.txt");
    EXPECT_FALSE(directory.scan(false, nullptr, nullptr));

    std::filesystem::remove(dir.path() / "d/a.txt");
    makeFile("d/c.txt");
    // A removal and an addition in the same scan both count as a change.
    EXPECT_TRUE(directory.scan(false, nullptr, nullptr));
    EXPECT_EQ(names(directory), (std::set<std::string>{"b.txt", "c.txt"}));
    EXPECT_FALSE(directory.scan(false, nullptr, nullptr));

    // A changed time is a change.
    setModificationTime(dir.path() / "d/b.txt", 1247080333);
    // Only the file's time differs here, so this true comes from the time alone.
    EXPECT_TRUE(directory.scan(false, nullptr, nullptr));
    EXPECT_EQ(directory.getEntry("b.txt")->getMTimeText(), "2009/07/08 19:05:03");
}

// Makes a file in the directory while the scan reads it.
class FileMakingObserver : public KyxScanObserver {
  public:
    explicit FileMakingObserver(std::filesystem::path file) : file_(std::move(file)) {}
    // Accepts every entry. The work is in isCancelled, which the scan calls while it reads the
    // folder.
    bool entryAdded(KyxViewFolder*, KyxEntry*) override { return true; }
    bool isCancelled(bool&) override {
        // Writes the file on the first call only. Returning false never cancels the scan.
        if (!made_) std::ofstream(file_) << "late";
        made_ = true;
        return false;
    }

  private:
    std::filesystem::path file_;
    bool made_ = false;
};

TEST_F(PhysicalDirectoryTest, AFileMadeWithinTheUnitOfTheLastScanOrDuringItIsSeen) {
    // 0x01CA0000 begins at 2009-07-08 19:12:13.348 UTC and lasts 429.5 s.
    const time_t unitStart = 1247080334;
    const std::string path = makeDirectory("d");
    makeFile("d/a.txt");
    setModificationTime(path, unitStart + 100);
    KyxPhysicalDirectory directory(KyxPath(path), false, &pool);
    // The first update scans and finds a.txt. The second sees nothing new in the folder and
    // returns false.
    EXPECT_TRUE(directory.doUpdate(false, false));
    EXPECT_FALSE(directory.doUpdate(false, false));

    makeFile("d/b.txt");
    // Both folder times fall in the unit described above, so a folder-time check at that unit's
    // precision shows no change, yet doUpdate must still rescan and find b.txt.
    setModificationTime(path, unitStart + 300);
    EXPECT_TRUE(directory.doUpdate(false, false));
    EXPECT_EQ(names(directory), (std::set<std::string>{"a.txt", "b.txt"}));

    // The time kept is the one from before the scan read the directory.
    FileMakingObserver observer(dir.path() / "d/late.txt");
    // The observer makes late.txt after the scan has begun, so that scan may miss it. The
    // following doUpdate must then scan again and find it.
    directory.scan(false, &observer, nullptr);
    directory.doUpdate(false, false);
    EXPECT_EQ(names(directory), (std::set<std::string>{"a.txt", "b.txt", "late.txt"}));
}

TEST_F(PhysicalDirectoryTest, SubDirectoriesAreNoEntriesAndGoToThePoolWhenRecursive) {
    const std::string path = makeDirectory("top");
    makeDirectory("top/one");
    makeDirectory("top/two");
    makeFile("top/one/f.txt");
    KyxPhysicalDirectory flat(KyxPath(path), false, &pool);
    // A non-recursive scan skips sub-folders, so it adds no entries and nothing to the pool, and
    // returns false.
    EXPECT_FALSE(flat.scan(true, nullptr, nullptr));
    EXPECT_EQ(flat.getEntryCount(), 0u);
    EXPECT_EQ(pool.getDirectoryCount(), 0u);

    KyxPhysicalDirectory recursive(KyxPath(path), true, &pool);
    recursive.scan(true, nullptr, nullptr);
    // The recursive one still holds no entries itself. Its two sub-folders become pool
    // directories, and f.txt reaches the pool through top/one.
    EXPECT_EQ(recursive.getEntryCount(), 0u);
    EXPECT_NE(pool.findPhysicalDirectory(path + "/one"), nullptr);
    EXPECT_NE(pool.findPhysicalDirectory(path + "/two"), nullptr);
    EXPECT_EQ(entryNames(), std::set<std::string>{"f.txt"});
}

TEST_F(PhysicalDirectoryTest, SpecialFilesAndLinksNeitherBlockNorLoop) {
    const std::string path = makeDirectory("d");
    // A FIFO blocks whoever opens it for reading, and the link back to d would loop a walk that
    // followed it. The dangling link and the unreadable file must still become entries.
    ASSERT_EQ(mkfifo((dir.path() / "d/fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.path() / "d", dir.path() / "d/loop");
    std::filesystem::create_symlink(dir.path() / "d/missing", dir.path() / "d/dangling");
    makeFile("d/locked.txt");
    chmod((dir.path() / "d/locked.txt").c_str(), 0);
    KyxPhysicalDirectory directory(KyxPath(path), true, &pool);
    directory.scan(true, nullptr, nullptr);
    // The link back to the directory is not followed: the pool stays finite.
    EXPECT_EQ(pool.getDirectoryCount(), 0u);
    // "loop" is left out of the entries, while the dangling link is listed under its own name.
    EXPECT_EQ(names(directory), (std::set<std::string>{"dangling", "fifo", "locked.txt"}));
    EXPECT_EQ(directory.getEntry("fifo")->getStatus(), KyxEntry::Normal);
    EXPECT_EQ(directory.getEntry("dangling")->getStatus(), KyxEntry::IOError);
    // Root can read a file with mode 0, so the I/O error is expected only for other users.
    if (geteuid() != 0) {
        EXPECT_EQ(directory.getEntry("locked.txt")->getStatus(), KyxEntry::IOError);
    }
}

TEST_F(PhysicalDirectoryTest, AFilterSeesEachNewFileOnce) {
    const std::string path = makeDirectory("d");
    makeFile("d/a.txt");
    makeFile("d/b.jpg");
    KyxPhysicalDirectory directory(KyxPath(path), false, &pool);
    const KyxFilter rejectAll("$Ext = none");
    // Files the filter rejects are not kept and not remembered, so a filter that rejects
    // everything adds nothing and reports no change. The next scan offers those files to its own
    // filter again, and b.jpg passes.
    EXPECT_FALSE(directory.scan(false, nullptr, &rejectAll));
    EXPECT_EQ(directory.getEntryCount(), 0u);
    const KyxFilter jpegs("$Ext = jpg");
    EXPECT_TRUE(directory.scan(false, nullptr, &jpegs));
    EXPECT_EQ(names(directory), std::set<std::string>{"b.jpg"});
}

TEST_F(PhysicalDirectoryTest, MissingOrEmptyPathsThrowAfterTheirMessage) {
    KyxPhysicalDirectory missing(KyxPath((dir.path() / "nope").string()), false, &pool);
    // Both failures throw an int after logging, and the missing folder throws 0.
    EXPECT_THROW(missing.scan(false, nullptr, nullptr), int);
    EXPECT_NE(log.text().find("Cannot open directory\n"), std::string::npos);
    EXPECT_NE(log.text().find("Throwing 0 exception."), std::string::npos);
    // A directory built without a path cannot scan either.
    KyxPhysicalDirectory empty;
    EXPECT_THROW(empty.scan(false, nullptr, nullptr), int);
    EXPECT_NE(log.text().find("Bad physical directory."), std::string::npos);
}

TEST_F(PhysicalDirectoryTest, WildcardsMatchLowerCasedNamesUnlessExact) {
    const std::string path = makeDirectory("conf");
    makeFile("conf/A.FPM");
    makeFile("conf/b.fpm");
    KyxStandAlonePhysicalDirectory directory(KyxPath(path), false);
    directory.update(true, false);
    std::list<KyxEntry*> found;
    // With the last argument false, "A.FPM" is lower-cased before matching, so both files are
    // found.
    directory.getEntries(found, KyxWildcard("*.fpm", true), false);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    // With true the names are compared as they are, and "A.FPM" no longer matches.
    directory.getEntries(found, KyxWildcard("*.fpm", true), true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->getName(), "b.fpm");
    // The directory logs its path and recursion flag in this form.
    EXPECT_NE(log.text().find("dir_name=\"" + path + "\" is_recursive=\"false\" "),
              std::string::npos);
}

TEST_F(PhysicalDirectoryTest, AStandAloneDirectoryUsesRepositoryZeroAndNoView) {
    const std::string path = makeDirectory("d");
    makeFile("d/a.txt");
    ASSERT_EQ(flatNames(), std::set<std::string>{});
    {
        KyxStandAlonePhysicalDirectory directory(KyxPath(path), false);
        EXPECT_TRUE(directory.isStandAlone());
        // The one file takes slot 0 of repository "0", so its end is 1.
        directory.update(true, false);
        EXPECT_EQ(KyxEntryRepository::get("0")->getEnd(), 1u);
    }
    // Leaving the scope frees that slot, and the flat view never held the file.
    EXPECT_EQ(flatNames(), std::set<std::string>{});
    EXPECT_FALSE(KyxEntryRepository::get("0")->getSlot(0)->isInUse());
}

TEST_F(PhysicalDirectoryTest, RemovedEntriesLeaveTheViewsFirst) {
    const std::string path = makeDirectory("d");
    makeFile("d/a.txt");
    // Adding scans the folder, and a.txt shows in the flat view.
    ASSERT_TRUE(pool.addPhysicalDirectory(path, false, false));
    ASSERT_EQ(flatNames(), std::set<std::string>{"a.txt"});
    KyxPhysicalDirectory* directory = pool.findPhysicalDirectory(path);
    KyxEntry* entry = directory->getEntry("a.txt");
    // A second directory object for the same path does not hold the entry, so removing it there
    // only logs "Not in".
    KyxPhysicalDirectory other(KyxPath(path), false, &pool);
    other.removeEntry(entry);
    EXPECT_NE(log.text().find("Not in\n"), std::string::npos);
    // The owning directory takes the entry out of the views as well as out of its own list.
    directory->removeEntry(entry);
    EXPECT_EQ(directory->getEntryCount(), 0u);
    EXPECT_EQ(flatNames(), std::set<std::string>{});
    // The freed slot comes back as another file without the views mixing them up;
    // the file still on disk comes back too.
    makeFile("d/b.txt");
    pool.doUpdate(true, true);
    EXPECT_EQ(flatNames(), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(PhysicalDirectoryTest, DebugTexts) {
    const std::string path = makeDirectory("d");
    KyxPhysicalDirectory directory(KyxPath(path), true, &pool);
    std::ostringstream empty;
    directory.list(empty);
    // An empty directory lists one "<empty>" line after its path instead of entries.
    EXPECT_EQ(empty.str(), "[*] -\t-\t-\t" + path + "/<empty>\n");
    makeFile("d/a.txt");
    setModificationTime(dir.path() / "d/a.txt", 1247080333);
    directory.doUpdate(true, false);
    std::ostringstream text, list, dump;
    text << directory;
    // Streaming prints the path, the entry count after "nb=" and empty parentheses, the form that
    // poolFolders in mirror_check.h parses.
    EXPECT_EQ(text.str(), path + " nb=1 ()");
    directory.list(list);
    // The list line shows the time, an empty column, the extension and the name.
    EXPECT_EQ(list.str(), "[ ] 2009/07/08 19:05:03\t\ttxt\ta.txt\n");
    directory.dump(dump);
    // Only the directory header is compared, cut off where the first entry dump begins. "up: true"
    // follows the update.
    EXPECT_EQ(dump.str().substr(0, dump.str().find("------------------ entry")),
              "------------------ pdir ----------------------------\n"
              "name: \"" +
                  path +
                  "\", nb: 1, sa: false, rc: true, up: true\n"
                  "----------------------------------------------------\n");
}

}  // namespace
}  // namespace urdal::test
