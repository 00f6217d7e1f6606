#include "filemanager/physical_dirs.h"

#include "descriptor_limits.h"
#include "pool_fixture.h"
#include "support/eventually.h"

#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <string>

namespace urdal::test {
namespace {

// A pool that watches its folders, at the limits of a user's machine.
class DeepPoolThreadTest : public PoolFixture {
  protected:
    std::size_t directoryCount() {
        KyxScopedLock lock(KyxCoreLock);
        return pool.getDirectoryCount();
    }
    // The size the pool gives the file at the path; -1 when it has none.
    long sizeOf(const std::string& path) {
        KyxScopedLock lock(KyxCoreLock);
        std::list<KyxEntry*> entries;
        pool.getEntries(entries);
        for (const KyxEntry* entry : entries)
            if (entry->getFullName() == path) return entry->getSize();
        return -1;
    }
};

// Each folder below the tenth has a path past the kernel's limit: the pool
// reaches them through descriptors at its first pass, after a change that a
// notification tells, and at a poll that finds nothing changed.
TEST_F(DeepPoolThreadTest, FoldersPastThePathLimitStayThroughChangesAndPolls) {
    const std::string root = makeDirectory("deep");
    const DeepChain chain(root, 25, std::string(200, 'n'));
    ASSERT_GT(chain.path(25).size(), static_cast<std::size_t>(PATH_MAX));
    pool.addPhysicalDirectory(root, true, false);
    pool.subscribeFileSystemChangeNotification(nullptr);
    ASSERT_EQ(directoryCount(), 26u);
    ASSERT_EQ(pool.getEntryCount(), 25u);

    const std::string deepest = chain.path(25) + "/f.txt";
    chain.append(25, "more");
    EXPECT_TRUE(eventually([&] { return sizeOf(deepest) == 5; })) << sizeOf(deepest);
    EXPECT_EQ(directoryCount(), 26u);
    pool.doUpdate(false, true);
    EXPECT_EQ(directoryCount(), 26u);
    EXPECT_EQ(sizeOf(deepest), 5);
}

// The open-file limit at 64 and 32 descriptors free (the test's own and
// about 25 more held, as a front end holds its own): a pass that keeps a
// trail of folders open gives them back when it runs short, and loses none,
// whether it takes in a chain at once or as notifications tell of it.
TEST_F(DeepPoolThreadTest, AChainReachesThePoolWithFewFreeDescriptors) {
    const std::string watched = makeDirectory("watched");
    const std::string scanned = makeDirectory("scanned");
    const FewDescriptors few(64, 32);
    pool.addPhysicalDirectory(watched, true, false);
    pool.subscribeFileSystemChangeNotification(nullptr);
    const DeepChain found(scanned, 45, "d");
    pool.addPhysicalDirectory(scanned, true, false);
    EXPECT_EQ(directoryCount(), 47u);

    const DeepChain made(watched, 45, "d");
    EXPECT_TRUE(eventually([&] { return directoryCount() == 92; })) << directoryCount();
    pool.doUpdate(false, true);
    EXPECT_EQ(directoryCount(), 92u);
    pool.stopFileSystemChangeNotification();
}

// A poll that cannot open a folder for want of descriptors keeps it, and the
// next poll reads it.
TEST_F(DeepPoolThreadTest, AFolderThatCouldNotBeReadWhenShortIsReadAtTheNextPoll) {
    const std::string root = makeDirectory("root");
    makeFile("root/a/1.txt");
    pool.addPhysicalDirectory(root, true, false);
    ASSERT_EQ(directoryCount(), 2u);
    // The sanitizers' type checks open descriptors of their own the first
    // time they meet a type: a poll first lets them meet the poll's types.
    pool.doUpdate(false, true);
    makeFile("root/a/new/2.txt");
    {
        const FewDescriptors none(64, 0);
        pool.doUpdate(false, true);
        EXPECT_EQ(directoryCount(), 2u);
    }
    pool.doUpdate(false, true);
    EXPECT_EQ(directoryCount(), 3u);
    EXPECT_EQ(entryNames(), (std::set<std::string>{"1.txt", "2.txt"}));
}

// A subscription while no descriptor is free for the notifier (none, or
// only the first of its two) leaves the folders to polling and returns, and
// so does each stop; once descriptors are back, a later subscription
// watches them.
TEST_F(DeepPoolThreadTest, NotificationThatCannotBeMadeIsOffUntilALaterSubscription) {
    const std::string root = makeDirectory("root");
    pool.addPhysicalDirectory(root, false, false);
    // The sanitizers meet the types of a subscription before no descriptor
    // is left for them.
    pool.subscribeFileSystemChangeNotification(nullptr);
    const int threadsWithoutTheNotifier = threadCount() - 1;
    pool.stopFileSystemChangeNotification();
    for (const int free : {0, 1}) {
        SCOPED_TRACE(std::to_string(free) + " descriptors free");
        // A stopped notifier's thread still runs its last steps after the
        // pool sees it finished, and the sanitizers check those steps with
        // descriptors of their own: it is gone before the descriptors go.
        ASSERT_TRUE(eventually([&] { return threadCount() == threadsWithoutTheNotifier; }))
            << threadCount();
        {
            const FewDescriptors few(64, free);
            pool.subscribeFileSystemChangeNotification(nullptr);
            pool.stopFileSystemChangeNotification();
            pool.subscribeFileSystemChangeNotification(nullptr);
        }
        pool.subscribeFileSystemChangeNotification(nullptr);
        const std::string name = std::to_string(free) + ".txt";
        makeFile("root/" + name);
        EXPECT_TRUE(eventually([&] { return flatNames().count(name) == 1; }));
        pool.stopFileSystemChangeNotification();
    }
}

}  // namespace
}  // namespace urdal::test
