/*
 * Runs the update cycle of mirrored objects. doUpdate compares the current time with the stored
 * one, calls the derived update, stores the time and fires the callbacks. An optional thread calls
 * doUpdate again and again under the core lock, pausing between passes and yielding the lock to
 * waiting threads. A stop sets the thread's stop flag, then polls until the thread has finished
 * before destroying it.
 */
#include "filemanager/updater.h"

#include "base/mutex.h"
#include "base/output_stream.h"
#include "base/time_and_sleep.h"
#include "base/trace_scope.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kStopWaitLogSeconds = 2;
// How often a pause and a stop look at the thread's state.
constexpr int kPollMilliseconds = 20;

const char* updaterFlagText(bool flag) { return flag ? "true" : "false"; }

void logUpdateFailure(int line) {
    VwFileLine(vwerr(), __FILE__, line)
        << "Exception while updating or triggering the callbacks. Continue." << vwendl;
}

}  // namespace

KyxUpdaterThread::KyxUpdaterThread(KyxUpdater* updater, int period)
    : updater_(updater), period_(std::max(period, 0)) {}

void KyxUpdaterThread::begin() {
    VwTraceScope scope("KyxUpdaterThread::begin", __FILE__, __LINE__, VwLevelApp0);
    while (!isStopped()) {
        try {
            // The lock is scoped to the try block, so it is released before the pause, also when
            // doUpdate throws.
            KyxScopedLock lock(KyxCoreLock);
            updater_->doUpdate(false, true);
        } catch (...) {
            // Whatever failed was logged by doUpdate; the next poll tries again.
            logUpdateFailure(__LINE__);
        }
        pause();
    }
    VwFileLine(vwout(), __FILE__, __LINE__) << "Calling exit." << vwendl;
}

void KyxUpdaterThread::pause() {
    // The loop would take the core lock again before a thread that waits for
    // it wakes: with no pause, a front end could wait for many passes.
    KyxMutex::getInstance().yieldToWaiting(KyxCoreLock);
    // The deadline is on the steady clock, so wall-clock changes do not stretch the pause. With a
    // period of 5, it checks up to 250 times, at 20 ms intervals, for a stop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(period_);
    while (!isStopped() && std::chrono::steady_clock::now() < end) KyxSleepMs(kPollMilliseconds);
}

KyxUpdater& KyxUpdater::operator=(const KyxUpdater& other) {
    // Only the stored time is copied; this object keeps its own thread, callbacks and flag.
    mtime_ = other.mtime_;
    return *this;
}

KyxUpdater::~KyxUpdater() {
    // A no-op when a derived destructor has already stopped the loop.
    stopUpdateLoop();
    callbacks_.clear();
}

bool KyxUpdater::doUpdate(bool force, bool recursive) {
    VwTraceScope scope("KyxUpdater::doUpdate", __FILE__, __LINE__, VwLevelInternal0);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "force_update=\"" << updaterFlagText(force) << "\" recursive=\""
        << updaterFlagText(recursive) << "\" " << vwendl;
    // Read once, and used both for the check and for the time stored afterwards.
    const KyxTime current = getMTime();
    if (!force && isUpToDate(current)) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "is up to date." << vwendl;
        return false;
    }
    try {
        // Reset before each update, so only a leaveMTimeUnknown call made during this update keeps
        // the time from being stored.
        leftUnknown_ = false;
        const bool changed = update(force, recursive);
        if (!leftUnknown_) storeMTime(current);
        // The callbacks run inside the try, so an exception from a callback is logged and rethrown
        // as well.
        if (changed) fireCallbacks();
        return changed;
    } catch (...) {
        logUpdateFailure(__LINE__);
        throw;
    }
}

bool KyxUpdater::isUpToDate() { return isUpToDate(getMTime()); }

bool KyxUpdater::isUpToDate(const KyxTime& current) {
    VwTraceScope scope("KyxUpdater::isUpToDate", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Old mtime: " << mtime_ << ", new mtime=" << current << vwendl;
    if (current == mtime_) VwFileLine(vwout(), __FILE__, __LINE__) << "Same time stamp." << vwendl;
    // An undefined stored time (never updated, or reset) is never up to date, even when the
    // current time is also undefined.
    return mtime_.isDefined() && current == mtime_;
}

void KyxUpdater::beginUpdateLoop(int period) {
    VwTraceScope scope("KyxUpdater::beginUpdateLoop", __FILE__, __LINE__, VwLevelInternal0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "period=\"" << period << "\" " << vwendl;
    // A running loop is stopped and waited for first, so an updater runs at most one loop.
    stopUpdateLoop();
    thread_ = std::make_unique<KyxUpdaterThread>(this, period);
    thread_->start();
}

void KyxUpdater::stopUpdateLoop() {
    VwTraceScope scope("KyxUpdater::stopUpdateLoop", __FILE__, __LINE__, VwLevelInternal0);
    if (!thread_) return;
    thread_->stop();
    // Looked at often, so that a stop is not slower than the thread; the
    // waiting message still comes every two seconds.
    auto nextMessage = std::chrono::steady_clock::now() + std::chrono::seconds(kStopWaitLogSeconds);
    // Polls every 20 ms; because the deadline moves on by 2 s after each message, a stop that
    // takes 5 s logs twice.
    while (!thread_->isFinished()) {
        KyxSleepMs(kPollMilliseconds);
        if (std::chrono::steady_clock::now() < nextMessage) continue;
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "Waiting 2 seconds for the thread to stop." << vwendl;
        nextMessage += std::chrono::seconds(kStopWaitLogSeconds);
    }
    VwFileLine(vwout(), __FILE__, __LINE__) << "Thread stopped." << vwendl;
    thread_.reset();
}

void KyxUpdater::removeCallback(Callback callback) {
    const auto found = std::find(callbacks_.begin(), callbacks_.end(), callback);
    if (found != callbacks_.end()) callbacks_.erase(found);
}

void KyxUpdater::fireCallbacks() {
    // Callbacks run in the order they were added, and one added twice runs twice.
    for (Callback callback : callbacks_) callback();
}
