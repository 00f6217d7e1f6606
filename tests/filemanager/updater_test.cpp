/*
 * Tests KyxUpdater through FakeUpdater, which counts its update() calls and returns a change flag
 * and modification time that each test sets. The tests check when doUpdate() skips the update, the
 * order in which callbacks fire, what an assignment copies, and how the background loop polls and
 * stops. Callbacks are plain functions, so their calls are recorded in the global `fired`, which
 * each test clears before calling doUpdate().
 */
#include "filemanager/updater.h"

#include "base/mutex.h"

#include "support/eventually.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace urdal::test {
namespace {

// An updater whose time and result the test sets.
class FakeUpdater : public KyxUpdater {
  public:
    // Stops the loop here, before FakeUpdater's members are destroyed, because the loop thread
    // calls update() and getMTime() on this object.
    ~FakeUpdater() override { stopUpdateLoop(); }
    // Counts the call and reports `changes` as whether anything changed; both flags are ignored.
    bool update(bool, bool) override {
        ++updates;
        return changes;
    }
    // The loop thread calls this while the test thread writes `time`, which is why `time` is
    // atomic.
    KyxTime getMTime() override { return KyxTime(time.load()); }

    // Atomic because the test thread reads it while the loop thread increments it.
    std::atomic<int> updates{0};
    // Starts undefined, so every doUpdate() that is not forced still calls update(), as
    // AnUndefinedTimeIsNeverUpToDate shows.
    std::atomic<std::int32_t> time{KyxTime::kUndefined};
    bool changes = true;
};

// Shared by all tests in this file, so each test clears it before checking.
std::vector<int> fired;
void first() { fired.push_back(1); }
void second() { fired.push_back(2); }
// Throws an int so that EXPECT_THROW can catch it by that type.
void failing() { throw 7; }

// refreshMTime() stores 42, and getMTime() still returns 42, so the unforced call logs "Same time
// stamp." and calls neither update() nor the callback. The forced call runs both once.
TEST(UpdaterTest, AnUnchangedDefinedTimeSkipsTheUpdateUnlessForced) {
    LogCapture log;
    FakeUpdater updater;
    updater.time = 42;
    updater.refreshMTime();
    updater.addCallback(first);
    fired.clear();
    EXPECT_FALSE(updater.doUpdate(false, true));
    EXPECT_EQ(updater.updates, 0);
    EXPECT_TRUE(fired.empty());
    EXPECT_NE(log.text().find("force_update=\"false\" recursive=\"true\" "), std::string::npos);
    EXPECT_NE(log.text().find("Same time stamp."), std::string::npos);
    EXPECT_NE(log.text().find("is up to date."), std::string::npos);

    EXPECT_TRUE(updater.doUpdate(true, false));
    EXPECT_EQ(updater.updates, 1);
    EXPECT_EQ(fired, std::vector<int>{1});
}

TEST(UpdaterTest, AnUndefinedTimeIsNeverUpToDate) {
    LogCapture log;
    FakeUpdater updater;
    updater.changes = false;
    for (int round = 0; round < 3; ++round) updater.doUpdate(false, true);
    EXPECT_EQ(updater.updates, 3);
    EXPECT_NE(log.text().find("Old mtime: ----/--/-- --:--:--, new mtime=----/--/-- --:--:--"),
              std::string::npos);
}

// `first` is added twice and removed once, and the result 2,1 shows that the removal took the
// earlier registration. Once update() reports no change, doUpdate() returns false and fires
// nothing.
TEST(UpdaterTest, CallbacksFireInOrderOnlyWhenSomethingChanged) {
    LogCapture log;
    FakeUpdater updater;
    updater.addCallback(first);
    updater.addCallback(second);
    updater.addCallback(first);
    updater.removeCallback(first);
    fired.clear();
    EXPECT_TRUE(updater.doUpdate(true, true));
    EXPECT_EQ(fired, (std::vector<int>{2, 1}));
    updater.changes = false;
    fired.clear();
    EXPECT_FALSE(updater.doUpdate(true, true));
    EXPECT_TRUE(fired.empty());
}

// The int from the callback reaches the caller after being logged, yet the stored time is already
// 9, so the time is stored before the callbacks run.
TEST(UpdaterTest, AFailingCallbackReachesTheCallerAfterTheTimeWasStored) {
    LogCapture log;
    FakeUpdater updater;
    updater.time = 9;
    updater.addCallback(failing);
    EXPECT_THROW(updater.doUpdate(true, true), int);
    EXPECT_EQ(updater.getStoredMTime().getValue(), 9);
    EXPECT_NE(log.text().find("Exception while updating or triggering the callbacks. Continue."),
              std::string::npos);
}

// Assigning through the base class carries over the stored time of 5, but the copy's loop is not
// running.
TEST(UpdaterTest, CopiesTakeTheTimeOnly) {
    FakeUpdater updater;
    updater.time = 5;
    updater.refreshMTime();
    FakeUpdater copy;
    static_cast<KyxUpdater&>(copy) = updater;
    EXPECT_EQ(copy.getStoredMTime().getValue(), 5);
    EXPECT_FALSE(copy.isUpdateLoopRunning());
}

// Stopping a loop that never started does nothing, and a second begin call with a different period
// leaves the loop running. Because the count stays still while the test holds KyxCoreLock for 30
// ms, each poll must take that lock.
TEST(UpdaterThreadTest, TheLoopPollsUnderTheCoreLockUntilStopped) {
    FakeUpdater updater;
    updater.stopUpdateLoop();
    EXPECT_FALSE(updater.isUpdateLoopRunning());
    updater.beginUpdateLoop(0);
    updater.beginUpdateLoop(-3);
    EXPECT_TRUE(updater.isUpdateLoopRunning());
    ASSERT_TRUE(eventually([&] { return updater.updates > 3; }));
    {
        // While the lock is held here, the loop cannot update.
        KyxScopedLock lock(KyxCoreLock);
        const int seen = updater.updates;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(updater.updates, seen);
    }
    updater.stopUpdateLoop();
    EXPECT_FALSE(updater.isUpdateLoopRunning());
    const int stopped = updater.updates;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(updater.updates, stopped);
}

// With a period of 30 the loop updates once and then waits, and stopUpdateLoop() returns within
// five seconds, so a stop ends the wait early.
TEST(UpdaterThreadTest, AStopDuringALongPauseEndsThePause) {
    FakeUpdater updater;
    updater.beginUpdateLoop(30);
    ASSERT_TRUE(eventually([&] { return updater.updates == 1; }));
    const auto start = std::chrono::steady_clock::now();
    updater.stopUpdateLoop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The callback throws on every update, and the loop goes past two updates, so it carries on after
// the exception.
TEST(UpdaterThreadTest, AnUpdateThatThrowsDoesNotEndTheLoop) {
    FakeUpdater updater;
    updater.addCallback(failing);
    updater.beginUpdateLoop(0);
    EXPECT_TRUE(eventually([&] { return updater.updates > 2; }));
}

}  // namespace
}  // namespace urdal::test
