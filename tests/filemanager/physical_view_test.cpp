/*
 * Tests of the physical views, each of which files an entry into folders by one property: size
 * class, name, extension, location, status, type, modification date, owner or group. The fixture
 * registers these views with the manager and gives it an environment whose preferences a test may
 * change. placed() inserts an entry into one tag's view and reads back the folders holding it.
 * Other tests cover the size bounds, moving an entry when it changes, limiting a view by a
 * criterion and filling a new view from the pool.
 */
#include "filemanager/physical_view.h"

#include "base/environ.h"
#include "filemanager/type_manager.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

#include <ctime>

namespace urdal::test {
namespace {

class PhysicalViewTest : public ViewFixture {
  protected:
    PhysicalViewTest() {
        KyxRegisterPhysicalViews(manager());
        manager().setEnviron(&environ);
    }

    // Where the entry lands in the physical view of that tag.
    std::string placed(const std::string& tag, KyxEntry* placedEntry) {
        // holders() reports every folder of every view that holds the entry, so each entry should
        // go to a single view.
        manager().get(tag, false)->insertEntry(placedEntry, nullptr);
        return holders(placedEntry);
    }

    KyxEnviron environ;
};

TEST_F(PhysicalViewTest, SizeClassesAndTheirBounds) {
    struct Case {
        std::int64_t size;
        const char* folder;
    };
    // Up to 100Ko a class includes its upper bound (1024 and 102400 stay low), while from 1Mo it
    // excludes it (1048576 starts "1 to 10Mo").
    const Case cases[] = {
        {-1, "<in error>"},
        {0, "<null>"},
        {1, "0 to 1Ko"},
        {1024, "0 to 1Ko"},
        {1025, "1 to 10Ko"},
        {10240, "1 to 10Ko"},
        {102400, "10 to 100Ko"},
        {102401, "100Ko to 1Mo"},
        {1048575, "100Ko to 1Mo"},
        {1048576, "1 to 10Mo"},
        {10485759, "1 to 10Mo"},
        {10485760, "10 to 100Mo"},
        {104857599, "10 to 100Mo"},
        {104857600, "100Mo to 1Go"},
        {1073741823, "100Mo to 1Go"},
        {1073741824, "more than 1Go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        KyxEntry* sized = entry("f", "/d", static_cast<std::uint32_t>(c.size));
        std::list<KyxPath> paths;
        EXPECT_TRUE(KyxPlaceBySize(*sized, paths));
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths.front().getLastComponent(), c.folder);
    }
}

TEST_F(PhysicalViewTest, EachViewPlacesByItsProperty) {
    struct Case {
        const char* tag;
        const char* name;
        const char* directory;
        const char* folders;
    };
    const Case cases[] = {
        {"Name", ".profile", "/d", "/<hidden>"},
        {"Name", "Readme", "/d", "/r"},
        {"Ext", "a.TXT", "/d", "/txt"},
        {"Ext", "archive.tar.gz", "/d", "/gz"},
        {"Ext", "Makefile", "/d", "/<empty>"},
        {"Location", "x", "/home/user docs", "/home/user docs"},
        {"Flat", "x", "/d", "/<flat>"},
        {"Status", "x", "/d", "/Normal"},
        {"Type", "x.c", "/d", "/code,/text/source"},
        {"Type", "x.bin", "/d", "/<empty>"},
    };
    // The three types share one rule, yet x.c lists only /code and /text/source: the dotted
    // "text.source" becomes a nested folder and no separate /text holder is expected.
    dir.write("type.ini", "text $Ext=c\ntext.source $Ext=c\ncode $Ext=c\n");
    KyxTypeManager types;
    types.reset((dir.path() / "type.ini").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.name);
        EXPECT_EQ(placed(c.tag, entry(c.name, c.directory)), c.folders);
    }
    // With NameCase set, the first letter keeps its case: "Readme" goes to /R rather than /r.
    environ.setPreference("NameCase", true);
    EXPECT_EQ(placed("Name", entry("Readme")), "/R");
}

TEST_F(PhysicalViewTest, ModificationDatesGoToYearMonthAndDay) {
    const std::int32_t march5 = KyxTime::fromTimespec({1236254400, 0}).getValue();
    EXPECT_EQ(placed("MTime", entry("x", "/d", 1, march5)), "/2009/March/05");
    EXPECT_EQ(placed("MTime", entry("y", "/d", 1, KyxTime::kUndefined)), "/<in error>");
}

TEST_F(PhysicalViewTest, OwnerAndGroupOfRealFilesAreEmpty) {
    dir.write("mine.txt", "x");
    KyxEntry* mine = repository.createEntry("mine.txt", dir.path().string(), false);
    mine->refresh();
    EXPECT_EQ(placed("Owner", mine), "/<empty>");
    // Taken out of Owner first, so Group's holders list no leftover folder.
    manager().removeFromAllView(mine, false);
    EXPECT_EQ(placed("Group", mine), "/<empty>");
}

TEST_F(PhysicalViewTest, RemappingMovesAnEntryAndLeavesTheOldFolderUntilPruned) {
    KyxView* sizes = manager().get("Size", false);
    KyxEntry* grown = entry("g", "/d", 900);
    sizes->insertEntry(grown, nullptr);
    EXPECT_EQ(holders(grown), "/0 to 1Ko");
    unsigned char record[KyxEntry::kRecordSize];
    grown->toRecord(record);
    // The record holds the size low byte first: 0x07D0 is 2000, which moves the entry from the 0
    // to 1Ko class to 1 to 10Ko.
    record[16] = 0xD0;  // 2000 bytes
    record[17] = 0x07;
    grown->fromRecord(record, &repository);
    manager().remapInAllViews(grown, nullptr);
    EXPECT_EQ(holders(grown), "/1 to 10Ko");
    // Remapping leaves the emptied old folder in place.
    EXPECT_NE(sizes->getFolder(KyxFolderNamePath("0 to 1Ko")), nullptr);
    // Passing true prunes the folders left empty, so none remain.
    manager().removeFromAllView(grown, true);
    EXPECT_EQ(sizes->getFolderCount(), 0u);
}

TEST_F(PhysicalViewTest, ACriterionOnAPhysicalViewLimitsItsEntries) {
    KyxView* flat = manager().get("Flat", false);
    flat->setCriterion("$Ext = txt");
    EXPECT_EQ(placed("Flat", entry("a.txt")), "/<flat>");
    // An empty result means no folder took the entry.
    EXPECT_EQ(placed("Flat", entry("a.doc")), "");
}

TEST_F(PhysicalViewTest, AnUpdatedViewIsFilledFromThePool) {
    entry("a", "/d", 5);
    entry("b", "/d", 5000);
    KyxView* sizes = manager().createView("Size", false, true, KyxViewKind(), &pool);
    EXPECT_EQ(sizes->getViewName(), "<KyxSizeView>");
    // Sizes 5 and 5000 fall into "0 to 1Ko" and "1 to 10Ko", giving two folders.
    EXPECT_EQ(sizes->getFolderCount(), 2u);
    // The created view is also registered under its tag, so a later get returns it.
    EXPECT_EQ(manager().get("Size", true), sizes);
}

}  // namespace
}  // namespace urdal::test
