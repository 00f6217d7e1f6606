/*
 * Tests KyxFilterView, which places each inserted entry in the view's folders whose criteria
 * accept it, with "/<unmatched>" catching entries no folder takes. The tests cover choosing the
 * deepest accepting folders, the view's own criterion deciding admission, sorters that add a
 * folder per entry, saving and reading back the view file, and refilling from a pool with a
 * listener that can stop the pass. Entries and the holders text, a comma-separated list of folder
 * paths, come from ViewFixture.
 */
#include "filemanager/filter_view.h"

#include "base/environ.h"
#include "filemanager/physical_view.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

namespace urdal::test {
namespace {

using FilterViewTest = ViewFixture;

// A filter view of folders given as (path, criterion).
void addFolders(KyxFilterView& view,
                std::initializer_list<std::pair<const char*, const char*>> folders) {
    // Each path is split on '/', created with its parents, and given its criterion.
    for (const auto& [path, criterion] : folders)
        view.createFolderPath(KyxPath(path, '/'))->setCriterion(criterion);
}

TEST_F(FilterViewTest, EntriesLandInTheDeepestFoldersThatAcceptThem) {
    struct Case {
        const char* name;
        const char* holders;
    };
    KyxFilterView view("f");
    addFolders(view, {{"/A", "$Ext = txt"},
                      {"/A/B", "$Name like b*"},
                      {"/C", "$Name like *a*"},
                      {"/<unmatched>", "true"}});
    // A folder with no criterion set takes no entries.
    view.createFolderPath(KyxPath("/Unset", '/'));
    // "b.txt" passes /A and /A/B and lands only in the deeper /A/B; "a.txt" fails b* so stays in
    // /A and also goes to /C; "zz.doc" matches nothing and falls to /<unmatched>.
    const Case cases[] = {
        {"b.txt", "/A/B"},
        {"a.txt", "/A,/C"},
        {"zz.doc", "/<unmatched>"},
        {"ba.doc", "/C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyxEntry* placed = entry(c.name);
        EXPECT_TRUE(view.insertEntry(placed, nullptr));
        EXPECT_EQ(holders(placed), c.holders);
    }
    // a.txt sits in /A and /C, yet its folder is reported as /A.
    EXPECT_EQ(view.getFolderForEntry(*pool.entries[1]).toString('/', true), "/A");
    EXPECT_EQ(view.getFolder(KyxPath("/Unset", '/'))->getEntryCount(), 0);
}

TEST_F(FilterViewTest, TheViewFilterDecidesWhichEntriesBelong) {
    KyxFilterView view("f");
    KyxEntry* in = entry("in.txt");
    KyxEntry* out = entry("out.doc");
    view.insertEntry(in, nullptr);
    // With no view criterion every entry is admitted.
    EXPECT_EQ(holders(in), "/<unmatched>");
    view.setCriterion("$Ext = txt");
    EXPECT_TRUE(view.isModified());
    // insertEntry still returns true when the view criterion leaves the entry out of every folder.
    EXPECT_TRUE(view.insertEntry(out, nullptr));
    EXPECT_EQ(holders(out), "");
    // Setting "<undef>" lifts the restriction again.
    view.setCriterion("<undef>");
    view.insertEntry(out, nullptr);
    EXPECT_EQ(holders(out), "/<unmatched>");
}

TEST_F(FilterViewTest, SortersAddAFolderAndUnknownOnesAreRefused) {
    KyxEnviron environ;
    manager().setEnviron(&environ);
    KyxFilterView view("f");
    addFolders(view, {{"/A", "$Name like a*"}});
    // "<ext>" adds a folder named after the extension, lowercased by default: "a.TXT" gives /txt.
    view.setSorter("<ext>");
    KyxEntry* upper = entry("a.TXT");
    KyxEntry* bare = entry("Makefile");
    view.insertEntry(upper, nullptr);
    EXPECT_EQ(holders(upper), "/A,/txt");
    view.insertEntry(bare, nullptr);
    // A name without an extension goes to /<empty>, and the log records it.
    EXPECT_EQ(holders(bare), "/<empty>");
    EXPECT_NE(log.text().find("Am empty path has been returned."), std::string::npos);
    environ.setPreference("ExtCase", true);
    view.remapEntry(upper, nullptr);
    // With the ExtCase preference set, remapping keeps the extension's case.
    EXPECT_EQ(holders(upper), "/A,/TXT");

    view.markNotModified();
    view.setSorter("<size>");
    EXPECT_TRUE(view.isModified());
    view.setSorter("bogus");
    EXPECT_EQ(view.getSorter(), "<none>");
    EXPECT_NE(log.text().find("Unknown sorter tag."), std::string::npos);
}

TEST_F(FilterViewTest, CriteriaAndSorterRoundTripThroughTheViewFile) {
    const char* const criterion = "$Name like \"my file*\" and $Ext = txt";
    {
        KyxFilterView view("Filtered");
        view.setCriterion("$Ext = txt");
        view.setSorter("<size>");
        addFolders(view, {{"/My Texts", criterion}});
        ASSERT_TRUE(view.save());
    }
    const std::string file = dir.read("conf/views/Filtered.vw");
    EXPECT_EQ(file.find("E "), std::string::npos);
    KyxFilterView read("Filtered");
    read.readFromFile(&pool);
    EXPECT_FALSE(read.isModified());
    EXPECT_EQ(read.getSorter(), "<size>");
    KyxFilterView fresh("x");
    fresh.setCriterion("$Ext = txt");
    // Criteria are compared with the form setCriterion stores on a fresh view, so both sides are
    // normalised the same way.
    EXPECT_EQ(read.getCriterion(), fresh.getCriterion());
    KyxViewFolder* folder = read.getFolder(KyxPath("/My Texts", '/'));
    ASSERT_NE(folder, nullptr);
    fresh.setCriterion(criterion);
    EXPECT_EQ(folder->getCriterion(), fresh.getCriterion());
    KyxEntry* match = entry("my file.txt", "/data", 20);
    read.insertEntry(match, nullptr);
    // A 20-byte entry matches the folder's criterion and the "<size>" sorter puts it in "/0 to
    // 1Ko".
    EXPECT_EQ(holders(match), "/My Texts,/0 to 1Ko");
}

TEST_F(FilterViewTest, UpdateRefillsAndStopsWhenTheListenerSaysSo) {
    KyxFilterView view("f");
    for (const char* name : {"a", "b", "c"}) entry(name);
    // With this observer the first update stops after it has seen 2 entries.
    CountingObserver observer(1);
    pool.observer = &observer;
    view.update(&pool);
    EXPECT_EQ(observer.seen, 2);
    pool.observer = nullptr;
    // Without an observer the update places all three entries.
    view.update(&pool);
    std::list<KyxEntry*> held;
    view.getFolder(KyxPath("/<unmatched>", '/'))->getEntries(held);
    EXPECT_EQ(held.size(), 3u);
}

}  // namespace
}  // namespace urdal::test
