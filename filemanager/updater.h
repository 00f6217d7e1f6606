#pragma once

#include "base/thread.h"
#include "filemanager/file_time.h"

#include <list>
#include <memory>

// The core lock: whoever updates the pool, its directories, their entries or
// the views, or reads them while threads run, holds this lock id.
constexpr int KyxCoreLock = 10;

class KyxUpdater;

// Updates one updater again and again, with a pause of a number of seconds,
// holding the core lock during each update; the threads that wait for the
// core lock at the end of an update take it before the next.
class KyxUpdaterThread : public KyxThread {
  public:
    KyxUpdaterThread(KyxUpdater* updater, int period);
    void begin() override;

  private:
    // A stop request ends the pause early.
    void pause();

    KyxUpdater* updater_;
    int period_;
};

// Something that mirrors part of the file system: it remembers the time seen
// at its last update, skips an update when that time did not change, tells
// its callbacks when an update changed something, and can poll itself on a
// thread of its own. A derived class stops the loop in its own destructor,
// before its part is gone.
class KyxUpdater {
  public:
    using Callback = void (*)();

    KyxUpdater() = default;
    // A copy takes the time only: no thread, no callbacks.
    KyxUpdater(const KyxUpdater& other) : mtime_(other.mtime_) {}
    KyxUpdater& operator=(const KyxUpdater& other);
    virtual ~KyxUpdater();

    // Brings the object up to date and tells whether anything changed.
    virtual bool update(bool force, bool recursive) = 0;
    // The current time of what the object mirrors; undefined when it has none.
    virtual KyxTime getMTime() = 0;

    // The update entry point of every caller: skipped when not forced and up
    // to date; callbacks fired on a change; exceptions logged and passed on.
    bool doUpdate(bool force, bool recursive);
    bool isUpToDate();
    // True when the stored time is defined and equal to `current`.
    bool isUpToDate(const KyxTime& current);
    void resetMTime() { mtime_ = KyxTime(); }
    void refreshMTime() { mtime_ = getMTime(); }
    // An update stores the time read before it looked, never after: a change
    // made while it looked then leaves the stored time behind, and the next
    // update looks again.
    void storeMTime(const KyxTime& time) { mtime_ = time; }
    // An update that could not look at everything (it ran short of
    // descriptors) leaves the time unknown, whatever doUpdate read before
    // it: the next update looks again.
    void leaveMTimeUnknown() {
        mtime_ = KyxTime();
        leftUnknown_ = true;
    }
    KyxTime getStoredMTime() const { return mtime_; }

    // Never called while holding the core lock: they wait for the thread,
    // which takes it.
    void beginUpdateLoop(int period);
    void stopUpdateLoop();
    bool isUpdateLoopRunning() const { return thread_ != nullptr; }

    void addCallback(Callback callback) { callbacks_.push_back(callback); }
    // Removes the first occurrence only.
    void removeCallback(Callback callback);
    void fireCallbacks();

  private:
    KyxTime mtime_;
    bool leftUnknown_ = false;
    std::unique_ptr<KyxUpdaterThread> thread_;
    std::list<Callback> callbacks_;
};
