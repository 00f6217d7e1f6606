#include "filemanager/change_notification.h"

#include "mirror_check.h"
#include "pool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// A polling loop over the pool, as the pool's own runs, that counts the
// passes it begins; each holds the core lock as long as a pass over a large
// pool does.
class CountedLoop : public KyxUpdater {
  public:
    explicit CountedLoop(KyxPhysicalDirs& pool) : pool_(pool) {}
    ~CountedLoop() override { stopUpdateLoop(); }
    CountedLoop(const CountedLoop&) = delete;
    CountedLoop& operator=(const CountedLoop&) = delete;

    bool update(bool force, bool recursive) override {
        ++passes;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return pool_.doUpdate(force, recursive);
    }
    KyxTime getMTime() override { return KyxTime(); }

    std::atomic<int> passes{0};

  private:
    KyxPhysicalDirs& pool_;
};

// Whether the thread sleeps and stays asleep a while: one that waits for a
// lock id, not one that passes through the lock service's own brief guard.
bool sleepsLong(pid_t thread) {
    const auto switches = [thread] {
        std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
        std::string line;
        bool sleeping = false;
        long count = -1;
        while (std::getline(status, line)) {
            if (line.rfind("State:", 0) == 0) sleeping = line.find('S') != std::string::npos;
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) count = std::stol(line.substr(24));
        }
        return sleeping ? count : -1;
    };
    const long first = switches();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return first >= 0 && switches() == first;
}

// A front end on a loaded machine: once it waits for the core lock, its
// thread shares its processor with a busy one and runs only when nothing
// else wants to, so that it wakes late when the lock is let go. The busy
// thread rests once the front end has the lock, which the loop waits for.
class LateFrontEnd {
  public:
    LateFrontEnd() {
        cpu_set_t allowed;
        sched_getaffinity(0, sizeof allowed, &allowed);
        int last = CPU_SETSIZE - 1;
        while (last > 0 && !CPU_ISSET(last, &allowed)) --last;
        CPU_SET(last, &one_);
        busy_ = std::jthread([this](const std::stop_token& stop) {
            sched_setaffinity(0, sizeof one_, &one_);
            while (!stop.stop_requested()) {
                if (!crowding_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

    // The passes that the loop began while the front end waited for the core
    // lock to read a view; -1 when it did not have to wait.
    int passesWhileWaiting(const CountedLoop& loop, const std::function<void()>& read) {
        std::atomic<pid_t> thread{0};
        std::atomic<bool> taken{false};
        std::atomic<int> takenAt{0};
        std::thread frontEnd([&] {
            thread = static_cast<pid_t>(syscall(SYS_gettid));
            KyxScopedLock lock(KyxCoreLock);
            takenAt = loop.passes.load();
            taken = true;
            crowding_ = false;
            read();
        });
        while (thread == 0) std::this_thread::yield();
        int before = -1;
        if (eventually([&] { return taken || sleepsLong(thread); }) && !taken) {
            before = loop.passes;
            crowding_ = true;
            const sched_param none{};
            sched_setaffinity(thread, sizeof one_, &one_);
            sched_setscheduler(thread, SCHED_IDLE, &none);
        }
        frontEnd.join();
        crowding_ = false;
        return before < 0 ? -1 : takenAt - before;
    }

  private:
    cpu_set_t one_{};
    std::atomic<bool> crowding_{false};
    std::jthread busy_;
};

// With no pause between the loop's passes, while a writer changes files and
// the notification thread updates the pool, a front end that waits for the
// core lock takes it after the pass in progress (or after the one that the
// loop was about to begin), however late its thread wakes.
TEST_F(ChangeNotificationThreadTest, AReadWaitsForTheCoreLockNoLongerThanAboutOnePass) {
    CountedLoop loop(pool);
    loop.beginUpdateLoop(0);
    const std::jthread writer([this](const std::stop_token& stop) {
        for (int round = 0; !stop.stop_requested(); ++round) {
            const std::string name = "w/f" + std::to_string(round % 7) + ".txt";
            if (round % 3 == 0) {
                std::filesystem::remove(dir.path() / name);
            } else {
                makeFile(name, std::string(static_cast<std::size_t>(round % 50), 'y'));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ASSERT_FALSE(flatNames().empty());
    LateFrontEnd frontEnd;
    std::vector<int> waits;
    for (int read = 0; read < 200 && waits.size() < 20; ++read) {
        const int passes = frontEnd.passesWhileWaiting(loop, [&] { flatNames(); });
        if (passes >= 0) waits.push_back(passes);
    }
    loop.stopUpdateLoop();
    ASSERT_EQ(waits.size(), 20u);
    std::ostringstream text;
    for (const int passes : waits) text << passes << ' ';
    // A front end held up inside the lock service before it waits (its brief
    // guard held by a thread that the machine's load stopped) is not yet in
    // line: on a loaded machine, one read in four may miss its turn.
    const auto late =
        std::count_if(waits.begin(), waits.end(), [](int passes) { return passes > 1; });
    EXPECT_LE(late, 5) << "passes begun while each read waited: " << text.str();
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

// A folder takes the name of another while a front end holds the core lock,
// with the core as a front end starts it: polling and notification.
class FolderTakingANameThreadTest : public PoolFixture {
  protected:
    FolderTakingANameThreadTest() {
        pool.subscribeFileSystemChangeNotification(countChange);
        pool.beginUpdateLoop(1);
    }

    // Waits until the pool and the views show the files below the root.
    void expectSettled(const std::string& root) {
        const std::vector<CheckedView> views = {checkedPhysicalView<KyxPlaceFlat>("Flat"),
                                                checkedPhysicalView<KyxPlaceBySize>("Size")};
        std::vector<std::string> differences;
        EXPECT_TRUE(eventually([&] {
            differences = mirrorDifferences(pool, {root}, views);
            return differences.empty();
        })) << joined(differences);
    }
};

TEST_F(FolderTakingANameThreadTest, TheFolderNowAtTheNameIsFollowed) {
    struct Case {
        const char* change;
        void (*make)(const std::filesystem::path& root);
    };
    const Case cases[] = {
        {"removed and made again",
         [](const std::filesystem::path& root) {
             std::filesystem::remove_all(root / "x");
             std::filesystem::create_directory(root / "x");
         }},
        {"moved away and made again",
         [](const std::filesystem::path& root) {
             std::filesystem::rename(root / "x", root / "old");
             std::filesystem::create_directory(root / "x");
         }},
        {"swapped with another through a third name",
         [](const std::filesystem::path& root) {
             std::filesystem::rename(root / "x", root / "z");
             std::filesystem::rename(root / "y", root / "x");
             std::filesystem::rename(root / "z", root / "y");
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::filesystem::path root = makeDirectory("case" + std::to_string(++number));
        dir.write(root / "x/f.txt", "f");
        dir.write(root / "y/g.txt", "g");
        pool.addPhysicalDirectory(root.string(), true, false);
        ASSERT_EQ(walkDisk({root.string()}).size(), 2u);
        expectSettled(root.string());
        {
            KyxScopedLock lock(KyxCoreLock);
            c.make(root);
            dir.write(root / "x/new.txt", "n");
        }
        expectSettled(root.string());
        dir.write(root / "x/new.txt.t", "t");
        expectSettled(root.string());

        // Changes of files in place, which only a watch of their folder tells.
        std::ofstream(root / "x/new.txt", std::ios::app) << std::string(100, 'a');
        setModificationTime(root / "x/new.txt.t", 1247080400);
        for (const auto& file : std::filesystem::directory_iterator(root / "y"))
            std::ofstream(file.path(), std::ios::app) << std::string(100, 'b');
        expectSettled(root.string());
    }
}

// Notifications alone keep a recursive folder up to date, as after the
// core's start, when no polling runs; a change waits for the core lock
// while a folder leaves.
class NotificationAloneThreadTest : public PoolFixture {
  protected:
    NotificationAloneThreadTest() : root(makeDirectory("root")) {
        for (const char* file : {"p/f.txt", "p/q/g.txt", "a/x/in/i.txt", "b/h.txt", "b/sub/k.txt"})
            dir.write(std::filesystem::path(root) / file, "f");
        pool.addPhysicalDirectory(root, true, false);
        pool.subscribeFileSystemChangeNotification(countChange);
    }

    // Changes p/f.txt, then the disk, while the core lock is held.
    void changeBehindTheLock(const std::function<void()>& change) {
        KyxScopedLock lock(KyxCoreLock);
        std::ofstream(std::filesystem::path(root) / "p/f.txt", std::ios::app) << "more";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        change();
    }

    std::vector<std::string> differences() {
        return mirrorDifferences(pool, {root}, {checkedPhysicalView<KyxPlaceFlat>("Flat")});
    }

    std::string root;
};

TEST_F(NotificationAloneThreadTest, AFolderThatLeavesTakesItsSubFoldersAlong) {
    ASSERT_TRUE(differences().empty());
    changeBehindTheLock([&] { std::filesystem::rename(root + "/p", dir.path() / "p"); });
    std::vector<std::string> left;
    EXPECT_TRUE(eventually([&] { return (left = differences()).empty(); })) << joined(left);
}

TEST_F(NotificationAloneThreadTest, AFolderReplacedByALinkIsNotFollowed) {
    changeBehindTheLock([&] {
        std::filesystem::remove_all(root + "/a/x");
        std::filesystem::create_directory_symlink("../b", root + "/a/x");
    });
    std::vector<std::string> left;
    EXPECT_TRUE(eventually([&] { return (left = differences()).empty(); })) << joined(left);
}

TEST_F(NotificationAloneThreadTest, AFolderThatALinkReplacedAsItWasFoundTakesNoWatch) {
    ASSERT_TRUE(differences().empty());
    {
        KyxScopedLock lock(KyxCoreLock);
        std::filesystem::create_directory_symlink(root, root + "/l");
        // As a scan that found a folder there a moment before does.
        pool.addPhysicalDirectory(root + "/l", true, false);
    }
    EXPECT_TRUE(eventually([&] { return !pool.findPhysicalDirectory(root + "/l"); }));
    // Only the root's own watch tells of a file made there.
    dir.write(std::filesystem::path(root) / "new.txt", "n");
    std::vector<std::string> left;
    EXPECT_TRUE(eventually([&] { return (left = differences()).empty(); })) << joined(left);
}

TEST_F(NotificationAloneThreadTest, ARootMovedAwayTakesAllItHeldAlong) {
    changeBehindTheLock([&] { std::filesystem::rename(root, dir.path() / "moved"); });
    EXPECT_TRUE(eventually([&] { return pool.getDirectoryCount() == 0; }));
    EXPECT_EQ(pool.getEntryCount(), 0u);
    EXPECT_EQ(flatNames(), std::set<std::string>{});
}

// One folder under two paths of the path map, one of them a link: each path
// mirrors it with notifications alone, and hears of its changes.
class FolderUnderTwoPathsThreadTest : public PoolFixture {
  protected:
    // A link beside each tree leads to the tree's folder b, or to the tree itself.
    FolderUnderTwoPathsThreadTest() {
        for (const auto& [tree, target] : {std::pair{"one", "data/b"}, std::pair{"two", "data"}}) {
            const std::filesystem::path base = makeDirectory(tree);
            for (const char* file : {"data/a.txt", "data/b/h.txt", "data/b/sub/k.txt"})
                dir.write(base / file, "f");
            std::filesystem::create_directory_symlink(base / target, base / "alias");
            for (const char* root : {"data", "alias"}) roots.push_back((base / root).string());
        }
        for (const std::string& root : roots) pool.addPhysicalDirectory(root, true, true);
        pool.subscribeFileSystemChangeNotification(countChange);
    }

    // The files below b, which both paths of each tree reach, grow.
    void growFilesOfB() {
        for (const char* tree : {"one", "two"})
            for (const char* file : {"data/b/h.txt", "data/b/sub/k.txt"})
                std::ofstream(dir.path() / tree / file, std::ios::app) << std::string(10, 'g');
    }

    std::vector<std::string> differences() {
        return mirrorDifferences(pool, roots, {checkedPhysicalView<KyxPlaceFlat>("Flat")});
    }

    std::vector<std::string> roots;
};

TEST_F(FolderUnderTwoPathsThreadTest, EveryPathHearsOfTheChangesAndKeepsItsWatchWhenTheOtherGoes) {
    ASSERT_EQ(walkDisk(roots).size(), 11u);
    ASSERT_EQ(differences(), std::vector<std::string>{});
    growFilesOfB();
    std::vector<std::string> left;
    EXPECT_TRUE(eventually([&] { return (left = differences()).empty(); })) << joined(left);

    // The links leave the pool: the folders they reached are still watched.
    for (const char* tree : {"one", "two"})
        pool.removePhysicalDirectory((dir.path() / tree / "alias").string(), true, true);
    std::erase_if(roots, [](const std::string& root) { return root.ends_with("alias"); });
    ASSERT_EQ(roots.size(), 2u);
    growFilesOfB();
    EXPECT_TRUE(eventually([&] { return (left = differences()).empty(); })) << joined(left);
}

// More events than the kernel queues for one reader: the events past them
// are lost, and only the overflow tells of them.
int overflowingEventCount() {
    int queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    return 2 * queued;
}

TEST_F(FolderUnderTwoPathsThreadTest, AnOverflowingEventQueueHasEveryPathLookAgain) {
    ASSERT_EQ(differences(), std::vector<std::string>{});
    {
        // The notification thread, told of a first change, waits for the lock
        // and reads nothing more while the queue overflows.
        KyxScopedLock lock(KyxCoreLock);
        const std::filesystem::path tree = dir.path() / "two/data";
        setModificationTime(tree / "a.txt", 1247080000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Two files of two folders in turn: no event repeats the one before,
        // which the kernel would merge into it.
        for (int i = 0, count = overflowingEventCount(); i < count; ++i)
            setModificationTime(tree / (i % 2 ? "a.txt" : "b/h.txt"), 1247080000 + i / 2);
        growFilesOfB();
    }
    std::vector<std::string> left;
    EXPECT_TRUE(eventually([&] { return (left = differences()).empty(); })) << joined(left);
}

// Swaps a folder for another when a scan enters the folder below it: a pass
// that opens folders through their parents has the one that left on its trail.
class SwapOnEntering : public KyxScanObserver {
  public:
    SwapOnEntering(std::filesystem::path root, std::string trigger)
        : root_(std::move(root)), trigger_(std::move(trigger)) {}

    bool entryAdded(KyxViewFolder*, KyxEntry*) override { return true; }
    bool isCancelled(bool&) override { return false; }
    void enterDirectory(const std::string& path) override {
        if (path != trigger_ || swapped_) return;
        swapped_ = true;
        std::filesystem::rename(root_ / "a", root_ / "x");
        std::filesystem::create_directories(root_ / "a/b/c");
        std::ofstream(root_ / "a/b/c/new.txt") << "n";
    }

  private:
    std::filesystem::path root_;
    std::string trigger_;
    bool swapped_ = false;
};

TEST_F(ChangeNotificationThreadTest, AFolderSwappedWhileAPassGoesOnBelowItIsFollowed) {
    const std::filesystem::path root = makeDirectory("root");
    for (const char* file : {"a/b/g.txt", "a/b/c/f.txt"}) dir.write(root / file, "f");
    SwapOnEntering swap(root, (root / "a/b").string());
    {
        // The notification thread reads the observer while it updates the pool.
        KyxScopedLock lock(KyxCoreLock);
        pool.setObserver(&swap);
        pool.addPhysicalDirectory(root.string(), true, true);
        pool.setObserver(nullptr);
    }
    // Only the watch of the folder now at a/b/c tells of a file made there.
    dir.write(root / "a/b/c/later.txt", "l");
    std::vector<std::string> left;
    EXPECT_TRUE(eventually([&] {
        left =
            mirrorDifferences(pool, {root.string()}, {checkedPhysicalView<KyxPlaceFlat>("Flat")});
        return left.empty();
    })) << joined(left);
}

}  // namespace
}  // namespace urdal::test
