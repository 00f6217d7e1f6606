/*
 * Tests for the view manager: looking up, creating, deleting and listing views by tag, reading a
 * view's kind from its view file, and offering entries to every view or removing them from every
 * view. The fixture registers the physical views and attaches a preference store before any test
 * runs. It also sends the plain log to a file in the test directory. Each test then checks the
 * manager's return values, the captured `log`, and, where it matters, what reached that file
 * through `plainLog`.
 */
#include "filemanager/view_manager.h"

#include "base/environ.h"
#include "filemanager/log_stream.h"
#include "filemanager/physical_view.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace urdal::test {
namespace {

// The plain log stream goes to a file of the test while it lives.
class ViewManagerTest : public ViewFixture {
  protected:
    // Physical views must be registered before the first lookup, or "Size" would be looked up as a
    // view file. The environ must be attached so views have somewhere to write their preferences.
    ViewManagerTest() {
        KyxRegisterPhysicalViews(manager());
        manager().setEnviron(&environ);
        KyxRedirectLog((dir.path() / "kyx.log").string());
    }
    ~ViewManagerTest() override { KyxRestoreLog(); }

    // The redirection is ended before the file is read and then started again, so the read sees
    // what the stream has written and later messages still reach the same file.
    std::string plainLog() {
        KyxRestoreLog();
        std::string text = dir.read("kyx.log");
        KyxRedirectLog((dir.path() / "kyx.log").string());
        return text;
    }

    // Receives the preferences the manager sets on views it makes; the VisibleAttributes test
    // reads them back.
    KyxEnviron environ;
};

// A physical view is built once and then cached. Its tag cannot be taken by another factory, and
// after it is deleted it cannot be created again.
TEST_F(ViewManagerTest, PhysicalViewsAreMadeOnceAndTheirTagsAreReserved) {
    KyxView* size = manager().get("Size", false);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(manager().get("Size", false), size);
    // Kind 1 is what a "# P" view file also yields in the kind test.
    EXPECT_EQ(manager().getViewKind("Size"), 1);

    KyxPlacedViewFactory<KyxPlaceFlat> second("<KyxFlatView>");
    manager().registerFactory("Size", &second);
    EXPECT_NE(log.text().find("View tag already in use: Size"), std::string::npos);

    // Asking for kind 2 under a physical tag still returns the cached physical view instead of
    // making a new one.
    EXPECT_EQ(manager().createView("Size", true, false, KyxViewKind(2), &pool), size);
    manager().deleteView("Size");
    EXPECT_EQ(manager().createView("Size", true, false, KyxViewKind(2), &pool), nullptr);
    EXPECT_NE(log.text().find("The given view tag is reserved for the physical views: Size"),
              std::string::npos);
}

// Empty-tag messages reach only the captured log, so the plain file stays empty. Malformed tags
// are reported in both logs, and the plain log also records the failed creation as an ERROR.
TEST_F(ViewManagerTest, EmptyAndInvalidTagsAreRefused) {
    EXPECT_EQ(manager().get("", false), nullptr);
    EXPECT_NE(log.text().find("Given view tag is empty."), std::string::npos);
    EXPECT_EQ(manager().createView("", true, false, KyxViewKind(2), &pool), nullptr);
    EXPECT_NE(log.text().find("Empty view tag."), std::string::npos);
    EXPECT_EQ(plainLog(), "");

    // The tags hold a dot, a space, and 31 characters in turn.
    for (const char* tag : {"a.b", "a b", "x234567890123456789012345678901"}) {
        SCOPED_TRACE(tag);
        log.clear();
        EXPECT_EQ(manager().createView(tag, true, false, KyxViewKind(2), &pool), nullptr);
        EXPECT_NE(log.text().find(std::string("Not a valid view tag: ") + tag), std::string::npos);
        const std::string plain = plainLog();
        EXPECT_NE(plain.find(std::string("Not a valid view tag: ") + tag), std::string::npos);
        EXPECT_NE(plain.find(std::string("ERROR: Cannot create view for: ") + tag),
                  std::string::npos);
    }
}

// The not-found message shows that tags are looked up under ./conf/views/. So "../outside" would
// land on conf/outside.vw and "../../outside" on outside.vw, and both files exist here. No "Search
// view kind" message shows that each tag is refused before any file is searched.
TEST_F(ViewManagerTest, ATagNeverReadsOrWritesOutsideTheViewsFolder) {
    dir.write("conf/outside.vw", "# U\n");
    dir.write("outside.vw", "# U\n");
    for (const char* tag : {"../outside", "../../outside", "/tmp/outside", "..\\outside"}) {
        SCOPED_TRACE(tag);
        log.clear();
        EXPECT_EQ(manager().getViewKind(tag), 0);
        EXPECT_EQ(manager().get(tag, false), nullptr);
        EXPECT_EQ(log.text().find("Search view kind"), std::string::npos);
    }
    // None of the refused lookups made or marked a view.
    std::list<std::string> modified;
    manager().getModifiedViews(modified, false);
    EXPECT_TRUE(modified.empty());
}

// The first line of the view file picks the kind: "# U" gives 2, "# F" gives 3 and an unknown
// letter gives 0. "# P" gives 1, but no view is made because no physical factory exists for that
// tag. A missing file gives 0 and logs its path.
TEST_F(ViewManagerTest, TheKindComesFromTheViewFile) {
    struct Case {
        const char* tag;
        const char* file;
        int kind;
        bool made;
    };
    const Case cases[] = {
        {"Users", "# U\n", 2, true},
        {"Filters", "# F\nF / <undef> <none>\n", 3, true},
        {"Odd", "# X\n", 0, false},
        {"Phys", "# P\n", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        writeView(c.tag, c.file);
        EXPECT_EQ(manager().getViewKind(c.tag), c.kind);
        KyxView* view = manager().get(c.tag, true);
        EXPECT_EQ(view != nullptr, c.made);
        if (view != nullptr) {
            EXPECT_EQ(view->getKind(), c.kind);
        }
    }
    EXPECT_NE(log.text().find("No factory for physical view."), std::string::npos);
    EXPECT_EQ(manager().getViewKind("Missing"), 0);
    EXPECT_NE(log.text().find("Cannot open: ./conf/views/Missing.vw"), std::string::npos);

    // A view file alone does not make a physical view of its tag.
    EXPECT_EQ(manager().createView("Fresh", false, true, KyxViewKind(), &pool), nullptr);

    // The seeded "stale" name is gone, so the list is replaced, not appended to. Names come sorted
    // and without the .vw suffix, and only files actually written appear.
    std::list<std::string> names{"stale"};
    manager().getViewFileNames(names, false);
    EXPECT_EQ(names, (std::list<std::string>{"Filters", "Odd", "Phys", "Users"}));
}

// A view made from a file gets a default VisibleAttributes preference only when none is set yet. A
// physical view gets none. The key made for "Music" is the same one read back as
// "VisibleAttributes[Music]".
TEST_F(ViewManagerTest, VisibleAttributesAreSetOnlyWhenAbsent) {
    writeView("Photos", "# U\n");
    writeView("Music", "# U\n");
    environ.setPreference(KyxMakePreferenceKey("VisibleAttributes", "Music"), "Name");
    manager().get("Photos", false);
    manager().get("Music", false);
    manager().get("Size", false);
    EXPECT_EQ(environ.getPreference("VisibleAttributes[Photos]"), "Name|Ext|Location");
    EXPECT_EQ(environ.getPreference("VisibleAttributes[Music]"), "Name");
    EXPECT_FALSE(environ.hasPreference("VisibleAttributes", "Size"));
}

// With this observer, A files the entry under "<unmatched>" and B is never offered it, so the walk
// over views ends after A.
TEST_F(ViewManagerTest, InsertingStopsAtTheFirstViewThatRefuses) {
    writeView("A", "# F\n");
    writeView("B", "# F\n");
    KyxView* a = manager().get("A", false);
    KyxView* b = manager().get("B", false);
    CountingObserver refuse(0);
    KyxEntry* offered = entry("x");
    manager().insertIntoAllViews(offered, &refuse);
    EXPECT_EQ(a->getFolder(KyxFolderNamePath("<unmatched>"))->getEntryCount(), 1);
    EXPECT_EQ(b->getFolderCount(), 0u);
}

// The entry sits in Mine (added directly), in Size under "0 to 1Ko" (its size is 10) and in Texts
// under "txt". Removing it from every view before the repository frees its slot keeps the reused
// entry from appearing in Mine as "new.doc".
TEST_F(ViewManagerTest, ARemovedEntryLeavesEveryViewBeforeItsSlotIsReused) {
    writeView("Mine", "# U\n");
    writeView("Texts", "# F\nF / <undef> <ext>\n");
    KyxView* mine = manager().get("Mine", false);
    KyxView* size = manager().get("Size", false);
    manager().get("Texts", false);
    KyxEntry* old = entry("old.txt", "/d", 10);
    mine->addEntry(old, nullptr);
    manager().insertIntoAllViews(old, nullptr);
    EXPECT_EQ(holders(old), "/,/0 to 1Ko,/txt");

    // With false, the emptied "0 to 1Ko" folder stays in Size, which still counts one folder.
    manager().removeFromAllView(old, false);
    EXPECT_EQ(holders(old), "");
    EXPECT_EQ(mine->getEntryCount(), 0);
    EXPECT_EQ(size->getFolderCount(), 1u);
    repository.removeEntry(old);

    KyxEntry* reused = repository.createEntry("new.doc", "/d", false);
    ASSERT_EQ(reused, old);
    manager().insertIntoAllViews(reused, nullptr);
    // Size files the new entry under "<null>" and Texts under "doc", and Mine no longer holds it.
    EXPECT_EQ(holders(reused), "/<null>,/doc");
    // With true, Size's emptied folders go too, leaving zero.
    manager().removeFromAllView(reused, true);
    repository.removeEntry(reused);
    EXPECT_EQ(size->getFolderCount(), 0u);
    manager().clearViewCache();
}

// With no view made, the dump lists ten factories, "Ext" first, and zero views followed by a
// 52-dash rule.
TEST_F(ViewManagerTest, ModifiedViewsAndTheDump) {
    std::ostringstream empty;
    manager().dump(empty);
    EXPECT_NE(empty.str().find("factory num: 10\n1) factory<key>: \"Ext\"\n"), std::string::npos);
    EXPECT_NE(empty.str().find("view num: 0\n" + std::string(52, '-') + "\n"), std::string::npos);

    writeView("Work", "# U\n");
    manager().get("Work", false)->markModified();
    manager().get("Size", false)->markModified();
    std::list<std::string> modified{"kept"};
    // With true, the modified physical Size is left out and only "Work" is appended after the
    // caller's "kept".
    manager().getModifiedViews(modified, true);
    EXPECT_EQ(modified, (std::list<std::string>{"kept", "Work"}));

    std::ostringstream dump;
    manager().dump(dump);
    // Size appears first in the dump, shown with kind P and both flags true.
    EXPECT_NE(dump.str().find("view num: 2\n1) view<key>: \"Size\" name: \"<KyxSizeView>\", kind: "
                              "P, rt: true, mod: true\n"),
              std::string::npos);
    EXPECT_NE(manager().getFolder("Size", KyxPath()), nullptr);
    EXPECT_EQ(manager().getFolder("Nothing", KyxPath()), nullptr);
}

}  // namespace
}  // namespace urdal::test
