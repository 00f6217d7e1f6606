/*
 * Tests KyxView and KyxViewFolder in memory: adding and removing entries, finding and creating
 * folder paths, listing and pruning folders, and what the scan observer's answer does. It also
 * checks how KyxViewKind reads letters and numbers and which view tags KyxView accepts.
 * ViewFixture's entries and holders() show which folders the view manager records as holding each
 * entry.
 */
#include "filemanager/view_folder.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace urdal::test {
namespace {

using ViewFolderTest = ViewFixture;

// Names are joined with no separator, so "abcxb" reads as a, b, c, x, b.
std::string names(const std::list<KyxViewFolder*>& folders) {
    std::string text;
    for (const KyxViewFolder* folder : folders) text += folder->getName();
    return text;
}

// Two entries named a.txt from different directories are both stored, and removal takes only the
// given pointer. Removing it again logs "Not in" with the root's empty folder name and leaves the
// count at 1. Adding null is logged yet still returns true.
TEST_F(ViewFolderTest, EntriesOfOneNameShareAListAndLeaveByIdentity) {
    KyxView view("v");
    KyxEntry* first = entry("a.txt", "/one");
    KyxEntry* second = entry("a.txt", "/two");
    EXPECT_TRUE(view.addEntry(first, nullptr));
    EXPECT_TRUE(view.addEntry(second, nullptr));
    EXPECT_EQ(view.getEntryCount(), 2);
    view.removeEntry(first, false);
    std::list<KyxEntry*> left;
    view.getEntries(left);
    EXPECT_EQ(left, std::list<KyxEntry*>{second});
    EXPECT_EQ(holders(first), "");
    EXPECT_EQ(holders(second), "/");

    log.clear();
    view.removeEntry(first, false);
    EXPECT_NE(log.text().find("Not in: a.txt,folder="), std::string::npos);
    EXPECT_EQ(view.getEntryCount(), 1);
    EXPECT_TRUE(view.addEntry(nullptr, nullptr));
    EXPECT_NE(log.text().find("Null passed KyxEntry instance."), std::string::npos);
}

// The entry is only in /a/b, so the recursive removal logs the root and a, which lack it, but not
// b.
TEST_F(ViewFolderTest, RecursiveRemovalReportsEveryFolderLackingTheEntry) {
    KyxView view("v");
    KyxEntry* held = entry("x");
    view.createFolderPath(KyxPath("/a/b", '/'))->addEntry(held, nullptr);
    log.clear();
    view.removeEntry(held, true);
    EXPECT_NE(log.text().find("Not in: x,folder=\n"), std::string::npos);
    EXPECT_NE(log.text().find("Not in: x,folder=a\n"), std::string::npos);
    EXPECT_EQ(log.text().find("folder=b"), std::string::npos);
    EXPECT_EQ(holders(held), "");
}

// An empty path and "." both give the view itself. Creating an existing path returns the same
// folder, a missing path is not found, and creating the empty path gives nullptr.
TEST_F(ViewFolderTest, FoldersAreFoundCreatedListedAndPruned) {
    KyxView view("v");
    EXPECT_EQ(view.getFolder(KyxPath()), &view);
    EXPECT_EQ(view.getFolder(KyxPath(".", '/')), &view);
    KyxViewFolder* c = view.createFolderPath(KyxPath("/a/b/c", '/'));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getName(), "c");
    EXPECT_EQ(view.createFolderPath(KyxPath("/a/b/c", '/')), c);
    EXPECT_EQ(view.getFolder(KyxPath("/a/x", '/')), nullptr);
    EXPECT_EQ(view.createFolderPath(KyxPath()), nullptr);

    view.createFolderPath(KyxPath("/a/x", '/'));
    view.createFolderPath(KyxPath("/b", '/'));
    // With both flags true the list reads a, b, c, x, b: every descendant depth first, each folder
    // before its children. With both flags false the earlier names stay and only the direct
    // children a and b are added.
    std::list<KyxViewFolder*> folders{&view};
    view.getFolders(folders, true, true);
    EXPECT_EQ(names(folders), "abcxb");
    view.getFolders(folders, false, false);
    EXPECT_EQ(names(folders), "abcxbab");

    // A refused folder stays owned by the caller, so the test deletes it.
    KyxViewFolder* duplicate = new KyxViewFolder("a");
    EXPECT_FALSE(view.addFolder(duplicate));
    delete duplicate;
    EXPECT_NE(log.text().find("The sub-folder name a is already in use."), std::string::npos);

    // /a/x holds an entry, so it and its parent a stay, while /a/b/c and /b are pruned.
    view.getFolder(KyxPath("/a/x", '/'))->addEntry(entry("kept"), nullptr);
    view.removeEmptyFolders();
    view.getFolders(folders, true, true);
    EXPECT_EQ(names(folders), "ax");
}

// Without recursion, a folder that still holds an entry is refused with a log message, and a
// missing name returns false. Removing with recursion also drops the entry from the manager's
// record.
TEST_F(ViewFolderTest, OnlyEmptyFoldersGoWithoutRecursion) {
    KyxView view("v");
    KyxEntry* held = entry("x");
    view.createFolderPath(KyxPath("/a", '/'))->addEntry(held, nullptr);
    EXPECT_FALSE(view.removeFolder("a", false));
    EXPECT_NE(log.text().find("Child folder is not empty."), std::string::npos);
    EXPECT_FALSE(view.removeFolder("missing", true));
    EXPECT_TRUE(view.removeFolder("a", true));
    EXPECT_EQ(holders(held), "");

    view.createFolderPath(KyxPath("/b", '/'))->addEntry(held, nullptr);
    view.removeAllEntries();
    EXPECT_TRUE(view.getFolder(KyxPath("/b", '/'))->isEmpty());
    EXPECT_TRUE(view.removeFolder("b", false));
    EXPECT_EQ(holders(held), "");
}

// The view found a.txt's entry under "old" when it was added. After the record is overwritten with
// the name "new", removal searches under "new", logs "Not in" and leaves the count at 1.
TEST_F(ViewFolderTest, ARenamedEntryIsLookedUpUnderItsNewName) {
    KyxView view("v");
    KyxEntry* held = entry("old");
    view.addEntry(held, nullptr);
    KyxEntry renamed("new", held->getParentId(), &repository);
    unsigned char record[KyxEntry::kRecordSize];
    renamed.toRecord(record);
    held->fromRecord(record, &repository);
    log.clear();
    view.removeEntry(held, false);
    EXPECT_NE(log.text().find("Not in: new,folder="), std::string::npos);
    EXPECT_EQ(view.getEntryCount(), 1);
    view.removeAllEntries();
}

// The observer refuses the second entry and addEntry returns false, yet the count is 2, so the
// entry is stored before the observer is asked.
TEST_F(ViewFolderTest, TheListenerCanStopAfterTheEntryIsStored) {
    KyxView view("v");
    CountingObserver observer(1);
    EXPECT_TRUE(view.addEntry(entry("a"), &observer));
    EXPECT_FALSE(view.addEntry(entry("b"), &observer));
    EXPECT_EQ(view.getEntryCount(), 2);
}

// "P", "U" and "F" map to 1, 2 and 3. Lowercase, empty text and the out-of-range number 7 map to
// 0, which prints as "<unknown>". Kind 3 has a file and kind 1 does not; kind 1 is filterable and
// kind 2 is not.
TEST(ViewKindTest, KindsFromTextAndNumbers) {
    struct Case {
        const char* text;
        int value;
        const char* letter;
    };
    for (const Case& c : {Case{"P", 1, "P"}, Case{"U", 2, "U"}, Case{"F", 3, "F"},
                          Case{"p", 0, "<unknown>"}, Case{"", 0, "<unknown>"}}) {
        SCOPED_TRACE(c.text);
        std::ostringstream os;
        os << KyxViewKind(c.text);
        EXPECT_EQ(KyxViewKind(c.text).value(), c.value);
        EXPECT_EQ(os.str(), c.letter);
    }
    EXPECT_EQ(KyxViewKind(7).value(), 0);
    EXPECT_TRUE(KyxViewKind(3).hasFile());
    EXPECT_FALSE(KyxViewKind(1).hasFile());
    EXPECT_TRUE(KyxViewKind(1).isFilterable());
    EXPECT_FALSE(KyxViewKind(2).isFilterable());
}

// Tags are refused when empty, when they contain a dot, a slash, a backslash or a blank, and at 31
// characters; "Photos" is accepted.
TEST(ViewNameTest, TagsThatCouldLeaveTheViewsFolderAreInvalid) {
    for (const char* tag :
         {"", "a.b", "../x", "a/b", "a\\b", "a b", "x234567890123456789012345678901"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(KyxView::isValidViewName(tag));
    }
    EXPECT_TRUE(KyxView::isValidViewName("Photos"));
}

}  // namespace
}  // namespace urdal::test
