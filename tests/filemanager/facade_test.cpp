/*
 * Exercises the core's facade from start to shutdown: starting with or without preferences and
 * path maps, shutting down twice with its steps logged in order, listing path map files, dumping,
 * updating the pool and views, restarting from saved directories, switching the dynamic update
 * loop, and case preferences that rebuild views. Each test runs in FacadeFixture's temporary
 * working directory. It writes files under conf before Kyx::init, then checks the result through
 * the facade, through view contents read under the core lock, or through the trace files.
 * appearInOrder checks the shutdown messages in the trace, and CountedSorter counts deletions to
 * show that shutdown deletes registered sorters.
 */
#include "filemanager/facade.h"

#include "base/output_stream.h"
#include "filemanager/entry_property.h"
#include "filemanager/launcher.h"
#include "filemanager/type_manager.h"

#include "facade_fixture.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <vector>

namespace urdal::test {
namespace {

using FacadeTest = FacadeFixture;

// The position of each text in the trace, searched from the previous one on.
bool appearInOrder(const std::string& text, const std::vector<std::string>& lines) {
    // Each search starts where the previous match ended, so a repeated entry must occur again
    // later in the text. Example: in "ab", the lines {"a", "a"} fail, because the second search
    // starts at offset 1.
    std::size_t from = 0;
    for (const std::string& line : lines) {
        from = text.find(line, from);
        if (from == std::string::npos) return false;
        // Moving past the whole match, not one character, keeps two entries from being satisfied
        // by one occurrence.
        from += line.size();
    }
    return true;
}

// The eight shutdown messages in the order the trace gets them; the second test doubles this list
// to require that a second shutdown logs all eight again.
const std::vector<std::string> kShutdownSteps = {"Clearing physical directories repository.",
                                                 "Clearing environment (preferences).",
                                                 "Clearing the view manager.",
                                                 "Clearing the property manager.",
                                                 "Clearing the application launcher.",
                                                 "Clearing the type manager.",
                                                 "Clearing the sorter repository.",
                                                 "Clearing the entry repositories."};

// Reset by the test just before registering, so only deletions of its own sorter count.
int deletedSorters = 0;
class CountedSorter : public KyxSorter {
  public:
    // Only the destructor is overridden: a count of 1 after two shutdowns shows the registered
    // sorter was deleted once, not twice.
    ~CountedSorter() override { ++deletedSorters; }
};

// Without pref.ini the output threshold is silent, no repository is named, the pool holds no
// directory and the polling loop is off.
TEST_F(FacadeTest, AFirstStartWithoutPreferencesIsSilentAndHasNoPathMap) {
    Kyx::init();
    EXPECT_EQ(vwout().getThreshold(), VwLevelSilent);
    KyxPhysicalDirs& pool = Kyx::getPhysicalDirs();
    EXPECT_FALSE(pool.isUpdateLoopRunning());
    EXPECT_EQ(pool.getRepositoryName(), "");
    EXPECT_EQ(pool.getDirectoryCount(), 0u);
    std::list<std::string> tags;
    Kyx::getViewManager().getFactoryTags(tags);
    // Ten view factory tags are registered even when no path map exists.
    EXPECT_EQ(tags.size(), 10u);
}

TEST_F(FacadeTest, ShutDownClearsEverythingInOrderAndTwice) {
    dir.write("conf/pref.ini", "TraceLevel DEBUG\n");
    Kyx::init();
    // A null sorter is refused: lookup gives null, and the trace records "The sorter is null.",
    // which is checked below.
    Kyx::registerSorter("x", nullptr);
    EXPECT_EQ(Kyx::getSorter("x"), nullptr);
    deletedSorters = 0;
    Kyx::registerSorter("y", new CountedSorter);
    ASSERT_NE(Kyx::getSorter("y"), nullptr);
    Kyx::shutdown();
    // The second shutdown, on a core already cleared, must not delete the sorter again but still
    // logs every step.
    Kyx::shutdown();
    EXPECT_EQ(deletedSorters, 1);
    EXPECT_EQ(Kyx::getSorter("y"), nullptr);
    // After shutdown the pool accessor throws an int instead of handing back a pool.
    EXPECT_THROW(Kyx::getPhysicalDirs(), int);
    const std::string text = trace();
    EXPECT_NE(text.find("The sorter is null."), std::string::npos);
    std::vector<std::string> twice = kShutdownSteps;
    twice.insert(twice.end(), kShutdownSteps.begin(), kShutdownSteps.end());
    EXPECT_TRUE(appearInOrder(text, twice)) << text;
}

// Only files ending in lowercase ".fpm" count, so c.FPM and x.txt are left out; names come sorted
// and without extension, and the stale "old" preference is replaced by the first name, "a", with a
// message in kyx.log.
TEST_F(FacadeTest, PathMapsAreTheFpmFilesOfConf) {
    dir.write("conf/b.fpm", "");
    dir.write("conf/a.fpm", "");
    dir.write("conf/c.FPM", "");
    dir.write("conf/x.txt", "");
    dir.write("conf/pref.ini", "TraceLevel DEBUG\nCurrentPathMap old\n");
    Kyx::init();
    std::list<std::string> names;
    Kyx::getAllPathMapFiles(names);
    EXPECT_EQ(names, (std::list<std::string>{"a", "b"}));
    EXPECT_EQ(Kyx::getCurrentPathMap(), "a");
    EXPECT_NE(trace().find("Returned 2 files."), std::string::npos);
    // kyx.log is read only after closeTraces, so its text is complete.
    Kyx::closeTraces();
    EXPECT_NE(dir.read("trace/kyx.log")
                  .find("The current path map: old no more exist in the repository.\n"),
              std::string::npos);
}

// Without conf, init still succeeds with no repository name, but listing the path map files throws
// an int.
TEST_F(FacadeTest, WithoutConfThereIsNoPathMap) {
    std::filesystem::remove_all(dir.path() / "conf");
    Kyx::init();
    EXPECT_EQ(Kyx::getPhysicalDirs().getRepositoryName(), "");
    std::list<std::string> names;
    EXPECT_THROW(Kyx::getAllPathMapFiles(names), int);
}

// Every dump writes the same file, trace/kyxdump_.trc, so only the second marker remains; the dump
// also includes the view manager section.
TEST_F(FacadeTest, EachDumpReplacesTheLastOne) {
    dir.write("conf/pref.ini", "TraceLevel DEBUG\nMarker first\n");
    Kyx::init();
    Kyx::dump();
    Kyx::getEnviron().setPreference("Marker", "second");
    Kyx::dump();
    const std::string dump = dir.read("trace/kyxdump_.trc");
    EXPECT_EQ(dump.find("first"), std::string::npos);
    EXPECT_NE(dump.find("second"), std::string::npos);
    EXPECT_NE(dump.find("------------------ view man"), std::string::npos);
    // With the trace directory gone, a dump must still return without throwing.
    std::filesystem::remove_all(dir.path() / "trace");
    Kyx::dump();
    Kyx::closeTraces();
}

TEST_F(FacadeTest, AnEmptyTagUpdatesThePoolAndATagDropsItsView) {
    const std::string data = makeDirectory("data");
    dir.write("data/a.txt", "a");
    // A path map line is a quoted directory followed by Yes or No; with No here only a.txt,
    // directly in data, is listed.
    usePathMap("\"" + data + "\" No\n");
    Kyx::init();
    ASSERT_EQ(flatNames(), std::set<std::string>{"a.txt"});
    ASSERT_EQ(viewNames("Size", "0 to 1Ko"), std::set<std::string>{"a.txt"});
    dir.write("data/b.txt", "b");
    // An empty tag rescans the pool, so b.txt, written after init, now shows in the flat view.
    Kyx::update("");
    EXPECT_EQ(flatNames(), (std::set<std::string>{"a.txt", "b.txt"}));
    // Reads the view manager's dump, which names each cached view by its key.
    const auto cachedViews = [] {
        std::ostringstream dump;
        Kyx::getViewManager().dump(dump);
        return dump.str();
    };
    EXPECT_NE(cachedViews().find("view<key>: \"Size\""), std::string::npos);
    // A tag drops only the cached view it names: Size leaves the dump while Flat stays.
    Kyx::update("Size");
    EXPECT_EQ(cachedViews().find("view<key>: \"Size\""), std::string::npos);
    EXPECT_NE(cachedViews().find("view<key>: \"Flat\""), std::string::npos);
}

TEST_F(FacadeTest, ARestartRestoresTheSavedDirectories) {
    const std::string data = makeDirectory("data");
    makeDirectory("data/sub");
    dir.write("data/a.txt", "a");
    dir.write("data/sub/b.txt", "b");
    // With Yes, the file in data/sub is listed as well, as the assertion below shows.
    usePathMap("\"" + data + "\" Yes\n");
    Kyx::init();
    ASSERT_EQ(flatNames(), (std::set<std::string>{"a.txt", "b.txt"}));
    // The second init saves and restores the pool from m.data in the working directory: both
    // directories come back but hold no entries until update("") rescans them.
    Kyx::init();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "m.data"));
    EXPECT_EQ(Kyx::getPhysicalDirs().getDirectoryCount(), 2u);
    EXPECT_EQ(flatNames(), std::set<std::string>{});
    Kyx::update("");
    EXPECT_EQ(flatNames(), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FacadeTest, TheDynamicUpdatePreferenceStartsAndStopsTheLoop) {
    // DynamicUpdate true in pref.ini does not start the loop at init; only setPreference does.
    dir.write("conf/pref.ini", "DynamicUpdate true\nDynamicUpdatePollingPeriod 1\n");
    Kyx::init();
    KyxPhysicalDirs& pool = Kyx::getPhysicalDirs();
    EXPECT_FALSE(pool.isUpdateLoopRunning());
    // The value is matched without regard to case: "TRUE" starts the loop and "false" stops it.
    Kyx::getEnviron().setPreference("DynamicUpdate", "TRUE");
    EXPECT_TRUE(pool.isUpdateLoopRunning());
    Kyx::getEnviron().setPreference("DynamicUpdate", "false");
    EXPECT_FALSE(pool.isUpdateLoopRunning());
}

TEST_F(FacadeTest, SingletonsComeBackAfterAShutDown) {
    Kyx::init();
    KyxTypeManager& types = Kyx::getTypeManager();
    // The type and launcher files are taken relative to the working directory, under ./conf.
    EXPECT_EQ(types.getFileName(), "./conf/type.ini");
    EXPECT_EQ(Kyx::getLauncher().getFileName(), "./conf/app.ini");
    Kyx::getPropertyManager().getProperties("a.txt", true)->set("status", "draft");
    Kyx::shutdown();
    // After shutdown the accessors return fresh, empty managers: the stored property is gone and
    // the type file name is empty.
    EXPECT_EQ(Kyx::getPropertyManager().getProperties("a.txt", false), nullptr);
    EXPECT_EQ(Kyx::getTypeManager().getFileName(), "");
}

// With the case preferences off, Ext and Name folders are lowercased ("txt", "a"); turning both on
// makes the views rebuild with folders in the file's own case ("TXT", "A").
TEST_F(FacadeTest, ACaseChangeRebuildsTheViewThatNamesFoldersByIt) {
    const std::string data = makeDirectory("data");
    dir.write("data/A.TXT", "a");
    usePathMap("\"" + data + "\" No\n");
    Kyx::init();
    ASSERT_EQ(viewNames("Ext", "txt"), std::set<std::string>{"A.TXT"});
    ASSERT_EQ(viewNames("Name", "a"), std::set<std::string>{"A.TXT"});
    {
        // The preferences are changed under the core lock, the same lock viewNames takes to read
        // the views.
        KyxScopedLock lock(KyxCoreLock);
        Kyx::getEnviron().setPreference("ExtCase", "true");
        Kyx::getEnviron().setPreference("NameCase", "true");
    }
    EXPECT_EQ(viewNames("Ext", "TXT"), std::set<std::string>{"A.TXT"});
    EXPECT_EQ(viewNames("Name", "A"), std::set<std::string>{"A.TXT"});
}

// Streaming a sorter yields a fixed placeholder text, not a description.
TEST(FacadeSorterTest, ASorterHasNoTextForm) {
    std::ostringstream text;
    text << CountedSorter();
    EXPECT_EQ(text.str(), "<ostream-not-impl>");
}

}  // namespace
}  // namespace urdal::test
