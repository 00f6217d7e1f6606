#include "base/thread.h"

#include "base/output_stream.h"
#include "base/thread_table.h"

#include "support/eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using urdal::test::eventually;

// Collects what vwerr writes while the test runs.
class ErrorCapture {
  public:
    ErrorCapture() {
        VwIoTerminate();
        vwerr().setStream(&captured_);
        vwerr().activate();
    }
    ~ErrorCapture() { VwIoTerminate(); }
    std::string text() const { return captured_.str(); }

  private:
    std::ostringstream captured_;
};

// Counts its rounds until it is asked to stop.
class CountingThread : public KyxThread {
  public:
    void begin() override {
        slotSeenByBody = KyxCurrentThreadSlot();
        idSeenByBody = getThreadId();
        while (!isStopped()) {
            ++rounds;
            std::this_thread::sleep_for(1ms);
        }
    }
    std::atomic<int> rounds{0};
    std::atomic<int> slotSeenByBody{-2};
    std::atomic<int> idSeenByBody{-2};
};

class ThrowingThread : public KyxThread {
  public:
    void begin() override { throw std::runtime_error("body failed"); }
};

void stopAll(std::vector<std::unique_ptr<CountingThread>>& threads) {
    for (auto& thread : threads) thread->stop();
    for (auto& thread : threads) ASSERT_TRUE(eventually([&] { return thread->isFinished(); }));
}

TEST(KyxThreadTest, NewObjectIsNotRunningAndStopOnlySetsTheFlag) {
    CountingThread thread;
    EXPECT_TRUE(thread.isStopped());
    EXPECT_TRUE(thread.isFinished());
    EXPECT_EQ(thread.getThreadId(), -1);
    thread.stop();
    thread.suspend();
    thread.resume();
    EXPECT_TRUE(thread.isStopped());
    EXPECT_TRUE(thread.isFinished());
    EXPECT_EQ(thread.rounds, 0);
}

TEST(KyxThreadTest, BodyKnowsItsSlotFromTheStartAndRunsUntilStopped) {
    CountingThread thread;
    thread.start();
    EXPECT_FALSE(thread.isFinished());
    ASSERT_TRUE(eventually([&] { return thread.rounds > 0; }));
    EXPECT_EQ(thread.slotSeenByBody, thread.getThreadId());
    EXPECT_EQ(thread.idSeenByBody, thread.getThreadId());
    EXPECT_NE(KyxThreadHandle(thread.getThreadId()), nullptr);
    thread.stop();
    ASSERT_TRUE(eventually([&] { return thread.isFinished(); }));
    EXPECT_EQ(KyxThreadHandle(thread.getThreadId()), nullptr);

    // A finished thread object starts again.
    thread.slotSeenByBody = -2;
    thread.start();
    ASSERT_TRUE(eventually([&] { return thread.slotSeenByBody == thread.getThreadId(); }));
    thread.stop();
    ASSERT_TRUE(eventually([&] { return thread.isFinished(); }));
}

TEST(KyxThreadTest, StartingARunningThreadIsRefused) {
    ErrorCapture errors;
    CountingThread thread;
    thread.start();
    int id = thread.getThreadId();
    thread.start();
    EXPECT_NE(errors.text().find("The thread is already running."), std::string::npos);
    EXPECT_EQ(thread.getThreadId(), id);
    thread.stop();
    ASSERT_TRUE(eventually([&] { return thread.isFinished(); }));
}

TEST(KyxThreadTest, AnExceptionFromTheBodyEndsTheThreadNormally) {
    ThrowingThread thread;
    thread.start();
    ASSERT_TRUE(eventually([&] { return thread.isFinished(); }));
    EXPECT_EQ(KyxThreadHandle(thread.getThreadId()), nullptr);
}

// Polls without pause, numbering its polls, and notes every poll that began
// after the test had suspended it and returned before the test resumed it: a
// poll that did not park. What the test has done is one number, the last poll
// that may pass (none past it while suspended by the test, every one else),
// read once a poll: a flag beside it would let a poll read the number of the
// suspension before and the flag of the next, and count a poll that passed
// before the next suspension as one that should have parked.
class PollingThread : public KyxThread {
  public:
    static constexpr int kEveryPollPasses = std::numeric_limits<int>::max();

    void begin() override {
        for (;;) {
            const int poll = ++pollsBegun;
            if (isStopped()) break;
            pollsReturned = poll;
            if (poll > lastPollPassing) ++pollsPassedWhileSuspended;
            ++rounds;
            std::this_thread::yield();
        }
    }
    // Suspends the thread and waits until it stands in a poll that parks or
    // may park: the poll under way when the suspension was made (it may have
    // passed its suspension point already), else the next one, which must park.
    bool suspendAndReachThePark() {
        suspend();
        const int underWay = pollsBegun;
        lastPollPassing = underWay;
        return eventually(
            [this, underWay] { return pollsReturned < underWay || pollsBegun > underWay; });
    }
    void releaseAndResume() {
        lastPollPassing = kEveryPollPasses;
        resume();
    }

    std::atomic<int> pollsBegun{0};
    std::atomic<int> pollsReturned{0};
    std::atomic<int> lastPollPassing{kEveryPollPasses};
    std::atomic<int> pollsPassedWhileSuspended{0};
    std::atomic<int> rounds{0};
};

TEST(KyxThreadTest, SuspendedThreadParksUntilResumedAndStopWakesIt) {
    PollingThread thread;
    thread.start();
    ASSERT_TRUE(eventually([&] { return thread.rounds > 0; }));
    ASSERT_TRUE(thread.suspendAndReachThePark());
    const int parkedAt = thread.rounds;
    thread.releaseAndResume();
    ASSERT_TRUE(eventually([&] { return thread.rounds > parkedAt; }));
    EXPECT_EQ(thread.pollsPassedWhileSuspended, 0);

    ASSERT_TRUE(thread.suspendAndReachThePark());
    thread.stop();
    ASSERT_TRUE(eventually([&] { return thread.isFinished(); }));
    EXPECT_EQ(thread.pollsPassedWhileSuspended, 0);
}

TEST(ThreadTableTest, FullTableRefusesAStartUntilAThreadEnds) {
    ErrorCapture errors;
    std::vector<std::unique_ptr<CountingThread>> threads;
    for (int i = 0; i < KyxMaxThreads; ++i) {
        threads.push_back(std::make_unique<CountingThread>());
        threads.back()->start();
        ASSERT_FALSE(threads.back()->isFinished()) << "thread " << i;
    }
    CountingThread extra;
    extra.start();
    EXPECT_TRUE(extra.isFinished());
    EXPECT_TRUE(extra.isStopped());
    EXPECT_NE(errors.text().find("Kyx: Max thread limit reached."), std::string::npos);
    EXPECT_NE(errors.text().find("Failed thread creation. ret=1,err=Operation not permitted"),
              std::string::npos);

    CountingThread& ended = *threads[37];
    ended.stop();
    ASSERT_TRUE(eventually([&] { return ended.isFinished(); }));
    extra.start();
    EXPECT_FALSE(extra.isFinished());
    EXPECT_EQ(extra.getThreadId(), ended.getThreadId());

    threads.push_back(std::make_unique<CountingThread>());
    threads.back()->start();
    EXPECT_TRUE(threads.back()->isFinished());
    threads.pop_back();
    extra.stop();
    stopAll(threads);
    ASSERT_TRUE(eventually([&] { return extra.isFinished(); }));
}

// A raw table thread: reports its slot and what giving it up answers.
struct RawThreadReport {
    std::promise<void> done;
    int slot = -2;
    int exitResult = -2;
    int slotAfterExit = -2;
};

int* reportSlot(void* argument) {
    auto* report = static_cast<RawThreadReport*>(argument);
    report->slot = KyxCurrentThreadSlot();
    report->exitResult = KyxExitThread(5);
    report->slotAfterExit = KyxCurrentThreadSlot();
    report->done.set_value();
    return nullptr;
}

TEST(ThreadTableTest, RawThreadOwnsItsSlotUntilItExits) {
    EXPECT_EQ(KyxCurrentThreadSlot(), -1);
    EXPECT_EQ(KyxExitThread(0), -1);
    EXPECT_EQ(KyxThreadHandle(-1), nullptr);
    EXPECT_EQ(KyxThreadHandle(KyxMaxThreads), nullptr);

    RawThreadReport report;
    std::future<void> done = report.done.get_future();
    int id = -1;
    ASSERT_EQ(KyxCreateThread(&id, nullptr, reportSlot, &report), 0);
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(report.slot, id);
    EXPECT_EQ(report.exitResult, 0);
    EXPECT_EQ(report.slotAfterExit, -1);
}

TEST(ThreadTableTest, ThreadsStartedFromSeveralThreadsGetDistinctSlots) {
    constexpr int kStarters = 4;
    constexpr int kPerStarter = 10;
    std::vector<std::unique_ptr<CountingThread>> threads;
    for (int i = 0; i < kStarters * kPerStarter; ++i) {
        threads.push_back(std::make_unique<CountingThread>());
    }
    std::vector<std::thread> starters;
    for (int s = 0; s < kStarters; ++s) {
        starters.emplace_back([&threads, s] {
            for (int i = 0; i < kPerStarter; ++i) threads[s * kPerStarter + i]->start();
        });
    }
    for (std::thread& starter : starters) starter.join();
    std::vector<bool> taken(KyxMaxThreads, false);
    for (auto& thread : threads) {
        ASSERT_TRUE(eventually([&] { return thread->slotSeenByBody >= 0; }));
        EXPECT_EQ(thread->slotSeenByBody, thread->getThreadId());
        EXPECT_FALSE(taken[thread->getThreadId()]) << "slot " << thread->getThreadId();
        taken[thread->getThreadId()] = true;
    }
    stopAll(threads);
}

}  // namespace
