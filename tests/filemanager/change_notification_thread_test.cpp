#include "filemanager/change_notification.h"

#include "pool_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace urdal::test {
namespace {

std::atomic<int> changes{0};
void countChange() { ++changes; }

// Files change from the test's thread while the notification thread updates
// the pool; the views are read under the core lock, as a front end does.
class ChangeNotificationThreadTest : public PoolFixture {
  protected:
    ChangeNotificationThreadTest() {
        changes = 0;
        watched = makeDirectory("w");
        makeFile("w/a.txt");
        pool.addPhysicalDirectory(watched, false, false);
        pool.subscribeFileSystemChangeNotification(countChange);
    }

    std::string watched;
};

TEST_F(ChangeNotificationThreadTest, CreatedChangedRenamedAndDeletedFilesReachTheViews) {
    ASSERT_EQ(flatNames(), std::set<std::string>{"a.txt"});
    makeFile("w/b.txt");
    EXPECT_TRUE(eventually([&] { return flatNames() == std::set<std::string>{"a.txt", "b.txt"}; }));

    // A change is a new time stamp; the size follows it.
    makeFile("w/a.txt", std::string(5000, 'x'));
    setModificationTime(dir.path() / "w/a.txt", 1247080333);
    EXPECT_TRUE(eventually([&] { return viewNames("Size", "1 to 10Ko").count("a.txt") == 1; }));

    std::filesystem::rename(dir.path() / "w/b.txt", dir.path() / "w/c.txt");
    EXPECT_TRUE(eventually([&] { return flatNames() == std::set<std::string>{"a.txt", "c.txt"}; }));

    std::filesystem::remove(dir.path() / "w/a.txt");
    EXPECT_TRUE(eventually([&] { return flatNames() == std::set<std::string>{"c.txt"}; }));
    EXPECT_GE(changes, 4);
}

TEST_F(ChangeNotificationThreadTest, AFileRenamedOverAnotherOfTheSameTimeShowsItsSize) {
    const auto older = makeFile("w/a.txt", std::string(10, 'a'));
    const auto newer = makeFile("w/b.txt", std::string(20, 'b'));
    setModificationTime(older, 1247080400);
    setModificationTime(newer, 1247080400);
    const auto sizeOfA = [&] {
        KyxScopedLock lock(KyxCoreLock);
        const KyxEntry* entry = pool.getEntry(KyxPath(watched + "/a.txt"));
        return entry ? entry->getSize() : 0u;
    };
    ASSERT_TRUE(eventually([&] { return flatNames().count("b.txt") == 1 && sizeOfA() == 10; }));
    std::filesystem::rename(newer, older);
    EXPECT_TRUE(eventually([&] { return flatNames() == std::set<std::string>{"a.txt"}; }));
    EXPECT_TRUE(eventually([&] { return sizeOfA() == 20; }));
}

TEST_F(ChangeNotificationThreadTest, AWatchedDirectoryThatVanishesLeavesThePool) {
    ASSERT_EQ(pool.getDirectoryCount(), 1u);
    std::filesystem::remove_all(dir.path() / "w");
    EXPECT_TRUE(eventually([&] { return pool.getDirectoryCount() == 0; }));
    EXPECT_TRUE(eventually([&] { return flatNames().empty(); }));
}

TEST_F(ChangeNotificationThreadTest, ADirectoryIsWatchedOnceAndStopsBeingWatchedOnClear) {
    pool.subscribeFileSystemChangeNotification(countChange);
    // Moved in whole: one event, where writing the file in place gives several
    // that a loaded machine may deliver in two reads.
    std::filesystem::rename(makeFile("b.txt"), dir.path() / "w/b.txt");
    ASSERT_TRUE(eventually([&] { return flatNames().count("b.txt") == 1; }));
    // One callback for the one change, not one for each subscription.
    EXPECT_TRUE(eventually([&] { return changes == 1; }));
    pool.clear();
    makeFile("w/c.txt");
    pool.addPhysicalDirectory(watched, false, false);
    EXPECT_EQ(flatNames(), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(changes, 1);
}

TEST_F(ChangeNotificationThreadTest, ManyChangesWhileThePollingLoopRuns) {
    pool.beginUpdateLoop(0);
    for (int round = 0; round < 50; ++round) {
        const std::string name = "w/f" + std::to_string(round % 7) + ".txt";
        if (round % 3 == 0) {
            std::filesystem::remove(dir.path() / name);
        } else {
            makeFile(name, std::string(static_cast<std::size_t>(round), 'y'));
        }
    }
    makeFile("w/last.txt");
    EXPECT_TRUE(eventually([&] { return flatNames().count("last.txt") == 1; }));
    pool.stopUpdateLoop();
    pool.stopFileSystemChangeNotification();
    pool.doUpdate(true, true);
    std::set<std::string> onDisk;
    for (const auto& file : std::filesystem::directory_iterator(dir.path() / "w"))
        onDisk.insert(file.path().filename().string());
    EXPECT_EQ(flatNames(), onDisk);
}

// A recursive folder, kept up to date by notification, by polling, or both.
class RecursiveFolderThreadTest : public PoolFixture {
  protected:
    enum Mirroring { Notification = 1, Polling = 2 };

    RecursiveFolderThreadTest() {
        root = makeDirectory("root");
        makeFile("root/a.txt");
        makeFile("root/old/o.txt");
        makeFile("outside/x/x.txt");
        makeFile("outside/x/deep/d.txt");
    }

    void mirror(int mirroring) {
        pool.addPhysicalDirectory(root, true, false);
        if (mirroring & Notification) pool.subscribeFileSystemChangeNotification(countChange);
        if (mirroring & Polling) pool.beginUpdateLoop(1);
        ASSERT_EQ(flatNames(), (std::set<std::string>{"a.txt", "o.txt"}));
    }

    std::set<std::string> directories() {
        std::set<std::string> paths;
        for (const char* name : {"root", "root/new", "root/old", "root/x", "root/x/deep"}) {
            if (pool.findPhysicalDirectory((dir.path() / name).string())) paths.insert(name);
        }
        return paths;
    }

    // Folders come, are renamed and go; then files come in the new ones.
    void moveFoldersAndFiles() {
        std::filesystem::rename(dir.path() / "outside/x", dir.path() / "root/x");
        std::filesystem::rename(dir.path() / "root/old", dir.path() / "root/new");
        EXPECT_TRUE(eventually([&] {
            return flatNames() == std::set<std::string>{"a.txt", "o.txt", "x.txt", "d.txt"};
        }));
        EXPECT_TRUE(eventually([&] {
            return directories() ==
                   std::set<std::string>{"root", "root/new", "root/x", "root/x/deep"};
        }));
        makeFile("root/new/n.txt");
        makeFile("root/x/deep/e.txt");
        EXPECT_TRUE(eventually([&] {
            return flatNames() ==
                   std::set<std::string>{"a.txt", "o.txt", "x.txt", "d.txt", "n.txt", "e.txt"};
        }));
        std::filesystem::remove_all(dir.path() / "root/x");
        EXPECT_TRUE(eventually([&] {
            return flatNames() == std::set<std::string>{"a.txt", "o.txt", "n.txt"} &&
                   directories() == std::set<std::string>{"root", "root/new"};
        }));
    }

    std::string root;
};

TEST_F(RecursiveFolderThreadTest, NotificationAloneMirrorsFoldersThatComeAndGo) {
    mirror(Notification);
    moveFoldersAndFiles();
}

TEST_F(RecursiveFolderThreadTest, PollingAloneMirrorsFoldersThatComeAndGo) {
    mirror(Polling);
    moveFoldersAndFiles();
}

TEST_F(RecursiveFolderThreadTest, NotificationAndPollingMirrorFoldersThatComeAndGo) {
    mirror(Notification | Polling);
    moveFoldersAndFiles();
}

}  // namespace
}  // namespace urdal::test
