#include "base/mutex.h"

#include "base/output_stream.h"
#include "base/thread.h"

#include "support/eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using urdal::test::eventually;

// Every test uses lock ids of its own: the service and its records live as long
// as the process.

// Takes the id on another thread, outside the thread table, and holds it until
// released; tells whether it got the id within a wait.
class Contender {
  public:
    explicit Contender(int lockId)
        : thread_([this, lockId] {
              KyxLock(lockId);
              taken_.set_value();
              release_.get_future().wait();
              KyxUnlock(lockId);
          }) {}
    ~Contender() {
        release();
        thread_.join();
    }
    bool takesWithin(std::chrono::milliseconds wait) {
        return taken_future_.wait_for(wait) == std::future_status::ready;
    }
    void release() {
        if (!released_) release_.set_value();
        released_ = true;
    }

  private:
    std::promise<void> taken_;
    std::future<void> taken_future_ = taken_.get_future();
    std::promise<void> release_;
    bool released_ = false;
    std::thread thread_;
};

int thrownByUnlock(int lockId) {
    try {
        KyxUnlock(lockId);
    } catch (int code) {
        return code;
    }
    return -1;
}

TEST(LockServiceTest, TakenThreeTimesAndReleasedThreeTimesIsFree) {
    constexpr int kId = 101;
    for (int i = 0; i < 3; ++i) KyxLock(kId);
    for (int i = 0; i < 3; ++i) KyxUnlock(kId);
    Contender other(kId);
    EXPECT_TRUE(other.takesWithin(10s));
}

TEST(LockServiceTest, HeldTwiceMustBeReleasedTwiceBeforeAnotherThreadGetsIt) {
    constexpr int kId = 102;
    KyxLock(kId);
    KyxLock(kId);
    Contender other(kId);
    EXPECT_FALSE(other.takesWithin(50ms));
    KyxUnlock(kId);
    EXPECT_FALSE(other.takesWithin(50ms));
    KyxUnlock(kId);
    EXPECT_TRUE(other.takesWithin(10s));
}

TEST(LockServiceTest, ThreadsOutsideTheTableExcludeEachOther) {
    constexpr int kId = 103;
    Contender first(kId);
    ASSERT_TRUE(first.takesWithin(10s));
    Contender second(kId);
    EXPECT_FALSE(second.takesWithin(50ms));
    // Neither the main thread nor the second contender holds it: their releases
    // are ignored and the id stays with the first.
    KyxUnlock(kId);
    EXPECT_FALSE(second.takesWithin(50ms));
    first.release();
    EXPECT_TRUE(second.takesWithin(10s));
}

TEST(LockServiceTest, ReleasingAnIdThatNobodyHoldsThrowsZero) {
    constexpr int kId = 104;
    EXPECT_EQ(thrownByUnlock(kId), 0);
    KyxLock(kId);
    KyxUnlock(kId);
    EXPECT_EQ(thrownByUnlock(kId), 0);
}

// A thread that takes the id again and again lets the threads that waited
// for it go first; it cannot let them in while it holds the id itself.
TEST(LockServiceTest, YieldingReturnsOnceEveryThreadThatWaitedHasTakenTheId) {
    constexpr int kId = 107;
    KyxLock(kId);
    Contender first(kId);
    Contender second(kId);
    EXPECT_FALSE(first.takesWithin(100ms));
    EXPECT_FALSE(second.takesWithin(100ms));
    KyxMutex::getInstance().yieldToWaiting(kId);
    auto yielded =
        std::async(std::launch::async, [] { KyxMutex::getInstance().yieldToWaiting(kId); });
    EXPECT_EQ(yielded.wait_for(50ms), std::future_status::timeout);
    KyxUnlock(kId);
    ASSERT_TRUE(eventually([&] { return first.takesWithin(0ms) || second.takesWithin(0ms); }));
    EXPECT_EQ(yielded.wait_for(50ms), std::future_status::timeout);
    Contender& in = first.takesWithin(0ms) ? first : second;
    Contender& out = &in == &first ? second : first;
    in.release();
    EXPECT_TRUE(out.takesWithin(10s));
    EXPECT_EQ(yielded.wait_for(10s), std::future_status::ready);
}

// Table threads and threads outside the table increment one counter under the
// same lock id, with recursion; the id must let exactly one in at a time.
class IncrementingThread : public KyxThread {
  public:
    IncrementingThread(int lockId, int rounds, long& counter, std::atomic<int>& inside)
        : lockId_(lockId), rounds_(rounds), counter_(counter), inside_(inside) {}
    void begin() override { increment(lockId_, rounds_, counter_, inside_, overlaps); }

    static void increment(int lockId, int rounds, long& counter, std::atomic<int>& inside,
                          std::atomic<int>& overlaps) {
        for (int i = 0; i < rounds; ++i) {
            KyxScopedLock outer(lockId);
            KyxScopedLock inner(lockId);
            if (++inside != 1) ++overlaps;
            ++counter;
            --inside;
        }
    }
    std::atomic<int> overlaps{0};

  private:
    int lockId_;
    int rounds_;
    long& counter_;
    std::atomic<int>& inside_;
};

TEST(LockServiceTest, ContendingThreadsOfBothKindsNeverOverlap) {
    constexpr int kId = 10;
    constexpr int kRounds = 500;
    constexpr int kThreads = 4;
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<int> outsideOverlaps{0};
    std::vector<std::unique_ptr<IncrementingThread>> tableThreads;
    for (int i = 0; i < kThreads; ++i) {
        tableThreads.push_back(std::make_unique<IncrementingThread>(kId, kRounds, counter, inside));
        tableThreads.back()->start();
    }
    std::vector<std::thread> outsideThreads;
    for (int i = 0; i < kThreads; ++i) {
        outsideThreads.emplace_back(
            [&] { IncrementingThread::increment(kId, kRounds, counter, inside, outsideOverlaps); });
    }
    for (std::thread& thread : outsideThreads) thread.join();
    for (auto& thread : tableThreads) {
        for (int i = 0; i < 10000 && !thread->isFinished(); ++i) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(thread->isFinished());
        EXPECT_EQ(thread->overlaps, 0);
    }
    EXPECT_EQ(outsideOverlaps, 0);
    KyxScopedLock lock(kId);
    EXPECT_EQ(counter, 2L * kThreads * kRounds);
}

// Waiters note, holding the id, that they are about to wait on it. A waiter
// frees the id only inside its wait: once another thread holds the id and
// reads that every waiter came, all of them are waiting.
struct WaitingRoom {
    explicit WaitingRoom(int lockId) : lockId(lockId) {}

    // Runs in each waiter, the id held.
    void waitUntilReady() {
        ++arrived;
        while (!ready) KyxWait(lockId);
    }
    bool allWaiting(int waiters) {
        KyxScopedLock lock(lockId);
        return arrived == waiters;
    }

    const int lockId;
    int arrived = 0;     // guarded by the id
    bool ready = false;  // guarded by the id
};

TEST(LockServiceTest, WaitFreesTheIdAndRestoresEveryHold) {
    WaitingRoom room(105);
    // What three releases answer after the wait: two holds, then none.
    std::vector<int> releases;
    std::thread waiter([&] {
        KyxLock(room.lockId);
        KyxLock(room.lockId);
        room.waitUntilReady();
        for (int i = 0; i < 3; ++i) releases.push_back(thrownByUnlock(room.lockId));
    });
    // Taking the id while the waiter, which holds it twice, waits.
    EXPECT_TRUE(eventually([&] { return room.allWaiting(1); }));
    {
        KyxScopedLock lock(room.lockId);
        room.ready = true;
        KyxSignal(room.lockId);
    }
    waiter.join();
    EXPECT_EQ(releases, (std::vector<int>{-1, -1, 0}));
}

TEST(LockServiceTest, BroadcastWakesEveryWaiter) {
    constexpr int kWaiters = 3;
    WaitingRoom room(106);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            KyxScopedLock lock(room.lockId);
            room.waitUntilReady();
            ++woken;
        });
    }
    EXPECT_TRUE(eventually([&] { return room.allWaiting(kWaiters); }));
    {
        KyxScopedLock lock(room.lockId);
        room.ready = true;
        KyxBroadcast(room.lockId);
    }
    EXPECT_TRUE(eventually([&] { return woken == kWaiters; }));
    // A broadcast that woke fewer leaves the rest to signals, so that the test ends.
    for (int i = woken; i < kWaiters; ++i) {
        KyxScopedLock lock(room.lockId);
        KyxSignal(room.lockId);
    }
    for (std::thread& waiter : waiters) waiter.join();
}

TEST(LockServiceTest, WaitingWithoutHoldingTheIdThrowsZero) {
    try {
        KyxWait(107);
        FAIL() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, 0);
    }
}

TEST(LockServiceTest, ScopedLockReleaseThatFailsIsLoggedNotThrown) {
    constexpr int kId = 108;
    VwIoTerminate();
    std::ostringstream errors;
    vwerr().setStream(&errors);
    vwerr().activate();
    {
        KyxScopedLock lock(kId);
        KyxUnlock(kId);
    }
    VwIoTerminate();
    EXPECT_NE(errors.str().find("Cannot release lock id 108: it is not held."), std::string::npos);
    Contender other(kId);
    EXPECT_TRUE(other.takesWithin(10s));
}

TEST(LockServiceTest, RecordDump) {
    KyxLockRecord record;
    std::ostringstream free;
    free << record;
    EXPECT_EQ(free.str(), "[th=-1,count=0,mtx=0,cond=0]");

    record.owner = std::this_thread::get_id();
    record.count = 2;
    record.mutex = std::make_unique<KyxMutexT>();
    std::ostringstream held;
    held << record;
    std::ostringstream owner;
    owner << std::this_thread::get_id();
    EXPECT_TRUE(std::regex_match(
        held.str(), std::regex("\\[th=" + owner.str() + ",count=2,mtx=0x[0-9a-f]+,cond=0\\]")))
        << held.str();
}

TEST(PosixMutexTest, OperationsAnswerZeroAndOneForWhatWasNeverMade) {
    KyxMutexAttrT mutexAttributes;
    KyxCondAttrT condAttributes;
    KyxMutexT mutex;
    KyxCondT condition;
    EXPECT_EQ(KyxMutexLock(&mutex), 1);
    EXPECT_EQ(KyxCondSignal(&condition), 1);
    EXPECT_EQ(KyxMutexLock(nullptr), 1);
    EXPECT_EQ(KyxMutexDestroy(nullptr), 1);
    EXPECT_EQ(KyxCondWait(nullptr, &mutex), 1);

    ASSERT_EQ(KyxMutexAttrInit(&mutexAttributes), 0);
    ASSERT_EQ(KyxMutexInit(&mutex, &mutexAttributes), 0);
    ASSERT_EQ(KyxCondAttrInit(&condAttributes), 0);
    ASSERT_EQ(KyxCondInit(&condition, &condAttributes), 0);
    EXPECT_EQ(KyxMutexLock(&mutex), 0);
    EXPECT_EQ(KyxCondSignal(&condition), 0);
    EXPECT_EQ(KyxCondBroadcast(&condition), 0);
    EXPECT_EQ(KyxMutexUnlock(&mutex), 0);
    EXPECT_EQ(KyxMutexDestroy(&mutex), 0);
    EXPECT_EQ(KyxMutexLock(&mutex), 1);
}

TEST(PosixMutexTest, ConditionWaitReleasesTheMutexUntilSignalled) {
    KyxMutexT mutex;
    KyxCondT condition;
    ASSERT_EQ(KyxMutexInit(&mutex, nullptr), 0);
    ASSERT_EQ(KyxCondInit(&condition, nullptr), 0);
    bool ready = false;  // guarded by the mutex
    std::thread signaller([&] {
        KyxMutexLock(&mutex);
        ready = true;
        KyxCondSignal(&condition);
        KyxMutexUnlock(&mutex);
    });
    KyxMutexLock(&mutex);
    while (!ready) EXPECT_EQ(KyxCondWait(&condition, &mutex), 0);
    KyxMutexUnlock(&mutex);
    signaller.join();
}

}  // namespace
