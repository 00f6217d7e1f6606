#include "filemanager/user_view.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace urdal::test {
namespace {

using UserViewTest = ViewFixture;

// The view is destroyed at the end of this scope, so the read below starts from the file alone.
TEST_F(UserViewTest, FoldersAndEntriesAreWrittenInOrderAndReadBack) {
    KyxEntry* a = entry("a.txt", "/data");
    KyxEntry* b = entry("b.txt", "/data");
    {
        KyxUserView view("Work");
        view.createFolderPath(KyxPath("/Docs/Old", '/'));
        view.getFolder(KyxPath("/Docs", '/'))->addEntry(a, nullptr);
        view.addEntry(b, nullptr);
        view.markModified();
        ASSERT_TRUE(view.save());
        EXPECT_FALSE(view.isModified());
    }
    // Folders are written depth first, and each folder's entries follow its own record: root, then
    // b.txt, then /Docs with a.txt, then /Docs/Old.
    EXPECT_EQ(dir.read("conf/views/Work.vw"),
              "# U\n"
              "F / true <none>\n"
              "E / /data/b.txt\n"
              "F /Docs true <none>\n"
              "E /Docs /data/a.txt\n"
              "F /Docs/Old true <none>\n");
    // A view just read is not modified, and holders() shows that each entry went back into the
    // folder it was saved in.
    KyxUserView read("Work");
    read.readFromFile(&pool);
    EXPECT_FALSE(read.isModified());
    EXPECT_EQ(holders(a), "/Docs");
    EXPECT_EQ(holders(b), "/");
    EXPECT_NE(read.getFolder(KyxPath("/Docs/Old", '/')), nullptr);
}

// A folder name with blanks, quotes and a backslash, and an entry whose name and directory hold
// the same characters, come back intact, and no "Bad entry" is logged.
TEST_F(UserViewTest, NamesWithBlanksQuotesAndBackslashesRoundTrip) {
    const std::string folder = "My \"best\" \\ docs";
    KyxEntry* odd = entry("it's a \"file\".txt", "/data/with blanks");
    {
        KyxUserView view("Odd");
        view.createFolderPath(KyxFolderNamePath(folder))->addEntry(odd, nullptr);
        ASSERT_TRUE(view.save());
    }
    KyxUserView read("Odd");
    read.readFromFile(&pool);
    KyxViewFolder* found = read.getFolder(KyxFolderNamePath(folder));
    ASSERT_NE(found, nullptr);
    std::list<KyxEntry*> entries;
    found->getEntries(entries);
    EXPECT_EQ(entries, std::list<KyxEntry*>{odd});
    EXPECT_EQ(log.text().find("Bad entry"), std::string::npos) << log.text();
}

// Records are numbered from 0 on the line after the kind line. /A/B fails at 1 because /A does not
// exist yet, the second /A is refused as a name in use, /nowhere/x is not in the pool, /Missing
// has no folder, and X is not a kind. Only /A and the last entry remain.
TEST_F(UserViewTest, BadRecordsAreReportedWithTheirNumberAndSkipped) {
    entry("a.txt", "/data");
    writeView("Bad",
              "# U\n"
              "F /A/B true <none>\n"
              "F /A true <none>\n"
              "F /A true <none>\n"
              "E /A /nowhere/x\n"
              "E /Missing /data/a.txt\n"
              "X /A\n"
              "E /A /data/a.txt\n");
    KyxUserView view("Bad");
    view.readFromFile(&pool);
    const std::string text = log.text();
    EXPECT_NE(text.find("Invalid entry kind: F for entry: /A/B at line 1."), std::string::npos);
    EXPECT_NE(text.find("The sub-folder name A is already in use."), std::string::npos);
    EXPECT_NE(text.find("Bad entry: /A"), std::string::npos);
    EXPECT_NE(text.find("Invalid entry kind: E for entry: /Missing at line 5."), std::string::npos);
    EXPECT_NE(text.find("Invalid entry kind: X for entry: /A at line 6."), std::string::npos);
    EXPECT_EQ(view.getFolder(KyxPath("/A", '/'))->getEntryCount(), 1);
    EXPECT_EQ(view.getFolderCount(), 1u);
}

// A file that does not exist is logged and leaves the view modified, so that a later save writes
// it.
TEST_F(UserViewTest, AKindLineAloneIsAnEmptyViewAndAMissingFileMarksItModified) {
    writeView("Empty", "# U\n");
    KyxUserView empty("Empty");
    empty.readFromFile(&pool);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isModified());

    KyxUserView missing("Missing");
    missing.readFromFile(&pool);
    EXPECT_TRUE(missing.isModified());
    EXPECT_NE(log.text().find("Cannot open file: ./conf/views/Missing.vw"), std::string::npos);
}

// The failed save returns false and leaves both the modified flag and the old file as they were.
TEST_F(UserViewTest, AViewThatCannotBeWrittenStaysModifiedAndTheOldFileStays) {
    writeView("Kept", "# U\nF / true <none>\n");
    KyxUserView view("Kept");
    view.createFolderPath(KyxPath("/New", '/'));
    view.markModified();
    // The folder gone for the time of the save, so that even root cannot write.
    std::filesystem::rename(dir.path() / "conf" / "views", dir.path() / "conf" / "away");
    const bool saved = view.save();
    std::filesystem::rename(dir.path() / "conf" / "away", dir.path() / "conf" / "views");
    EXPECT_FALSE(saved);
    EXPECT_TRUE(view.isModified());
    EXPECT_EQ(dir.read("conf/views/Kept.vw"), "# U\nF / true <none>\n");
    std::list<std::string> modified;
    // The manager then lists "Kept" among its modified views.
    manager().createView("Kept", true, false, KyxViewKind(2), &pool)->markModified();
    manager().getModifiedViews(modified, false);
    EXPECT_EQ(modified, std::list<std::string>{"Kept"});
}

}  // namespace
}  // namespace urdal::test
