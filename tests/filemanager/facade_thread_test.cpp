/*
 * Runs the core with its background threads: the polling loop, change notification, and foreground
 * reads, updates, dumps and restarts, while a writer thread keeps changing files. The polled state
 * is read only through flatNames, which takes the core lock, and the eventually helper waits for a
 * poll to show a change. The other two tests check that polling sees a file added while the
 * directory's coarse time stays within one unit, and that after a restart from saved data every
 * path map folder is still rescanned and watched, including folders created later.
 */
#include "filemanager/facade.h"

#include "facade_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace urdal::test {
namespace {

using FacadeThreadTest = FacadeFixture;

// The whole life of the core while another thread keeps changing files: the
// polling loop, the notification thread and the front end's reads and
// restarts meet only under the core lock, and every thread is stopped before
// what it uses goes.
TEST_F(FacadeThreadTest, StartScanChangeFilesRestartAndShutDown) {
    const std::string data = makeDirectory("data");
    makeDirectory("data/sub");
    dir.write("data/a.txt", "a");
    // A polling period of 0 lets the loop poll with no pause between rounds.
    usePathMap("\"" + data + "\" Yes\n", "DynamicUpdatePollingPeriod 0\n");
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // Odd rounds write in data/sub and even rounds in data; five names f0 to f4 repeat. Every
        // fourth round removes its file, and the others write round % 50 bytes. Example: round 3
        // removes data/sub/f3.txt; round 4 writes four 'z' into data/f4.txt.
        for (int round = 0; writing; ++round) {
            const std::string name =
                (round % 2 ? "data/sub/f" : "data/f") + std::to_string(round % 5) + ".txt";
            if (round % 4 == 3) {
                std::filesystem::remove(dir.path() / name);
            } else {
                dir.write(name, std::string(static_cast<std::size_t>(round % 50), 'z'));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Each of three rounds calls init on a core that is still running, with its loop and
    // notification active.
    for (int restart = 0; restart < 3; ++restart) {
        Kyx::init();
        Kyx::getEnviron().setPreference("DynamicUpdate", "true");
        // Change notification is subscribed with a null argument, so it runs alongside the polling
        // loop.
        Kyx::getPhysicalDirs().subscribeFileSystemChangeNotification(nullptr);
        // After a restart the restored directories are empty until the loop's first poll.
        EXPECT_TRUE(eventually([] { return flatNames().count("a.txt") == 1; }));
        for (int read = 0; read < 20; ++read) {
            EXPECT_EQ(flatNames().count("a.txt"), 1u);
            // Even reads drop the Size view and odd reads rescan the pool, each time while the
            // writer keeps changing files.
            Kyx::update(read % 2 ? "" : "Size");
        }
        Kyx::dump();
    }
    writing = false;
    writer.join();
    // Written after the writer has stopped, so the only way it can show up is through the loop's
    // own poll.
    dir.write("data/sub/last.txt", "end");
    EXPECT_TRUE(eventually([] { return flatNames().count("last.txt") == 1; }));
    Kyx::shutdown();
    // Shutdown must stop the threads; afterwards the pool accessor throws.
    EXPECT_THROW(Kyx::getPhysicalDirs(), int);
}

// 0x01CA0000 begins at 2009-07-08 19:12:13.348 UTC and lasts 429.5 s.
constexpr time_t kUnitStart = 1247080334;

TEST_F(FacadeThreadTest, PollingSeesAFileMadeWithinTheUnitOfTheLastScan) {
    const std::string data = makeDirectory("data");
    dir.write("data/a.txt", "a");
    // Offsets 100 and 300 both fall inside the unit that starts at kUnitStart, which lasts 429.5
    // s, so the directory's time has the same unit value before and after b.txt is added; polling
    // must compare the full instant to notice the change.
    setModificationTime(data, kUnitStart + 100);
    usePathMap("\"" + data + "\" No\n", "DynamicUpdatePollingPeriod 1\n");
    Kyx::init();
    ASSERT_EQ(flatNames(), std::set<std::string>{"a.txt"});
    Kyx::getEnviron().setPreference("DynamicUpdate", "true");

    dir.write("data/b.txt", "b");
    setModificationTime(data, kUnitStart + 300);
    EXPECT_TRUE(eventually([] { return flatNames().count("b.txt") == 1; }));
    // Looking up an entry of the pool also happens under the core lock.
    KyxScopedLock lock(KyxCoreLock);
    EXPECT_NE(Kyx::getPhysicalDirs().getEntry(KyxPath(data + "/b.txt")), nullptr);
}

TEST_F(FacadeThreadTest, ARestartKeepsEveryFolderOfThePathMapScannedAndWatched) {
    const std::string full = makeDirectory("full");
    const std::string empty = makeDirectory("empty");
    const std::string tree = makeDirectory("tree");
    dir.write("full/a.txt", "a");
    makeDirectory("tree/sub");
    dir.write("tree/sub/b.txt", "b");
    // Only tree is scanned recursively; empty holds no file, so a restore must keep it even though
    // it has no entry.
    usePathMap("\"" + full + "\" No\n\"" + empty + "\" No\n\"" + tree + "\" Yes\n");
    Kyx::init();
    Kyx::shutdown();
    Kyx::init();
    Kyx::update("");
    // Four directories: full, empty, tree and tree/sub.
    EXPECT_EQ(Kyx::getPhysicalDirs().getDirectoryCount(), 4u);
    EXPECT_EQ(flatNames(), (std::set<std::string>{"a.txt", "b.txt"}));

    Kyx::getPhysicalDirs().subscribeFileSystemChangeNotification(nullptr);
    // Files appear in a folder that held none, directly in tree, and in tree/later, created after
    // the scan; all must be found.
    dir.write("empty/e.txt", "e");
    dir.write("tree/t.txt", "t");
    makeDirectory("tree/later");
    dir.write("tree/later/l.txt", "l");
    EXPECT_TRUE(eventually([] {
        return flatNames() == std::set<std::string>{"a.txt", "b.txt", "e.txt", "t.txt", "l.txt"};
    }));
}

}  // namespace
}  // namespace urdal::test
