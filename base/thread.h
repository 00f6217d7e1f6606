#pragma once

#include <atomic>
#include <thread>

// The base of the system's threads: a derived class puts its body in begin(),
// which polls isStopped() in its loops. A new object is not running (stopped
// and finished).
class KyxThread {
  public:
    KyxThread() = default;
    // Does not stop a running thread: its owner waits for isFinished() first.
    virtual ~KyxThread() = default;
    KyxThread(const KyxThread&) = delete;
    KyxThread& operator=(const KyxThread&) = delete;

    // Runs begin() on a new thread of the thread table.
    void start();
    virtual void begin() {}

    // Asks the thread to stop, resuming it so that a suspended thread sees the request.
    void stop();
    // Polled by the body; a suspended thread parks here until it is resumed.
    bool isStopped() const;
    bool isFinished() const { return finished_; }

    // Suspension takes effect when the thread next polls isStopped().
    void suspend();
    void resume();

    // Marks the thread finished and gives up its slot. Called by the thread itself,
    // which then returns from its body; once finished, the owner may delete the
    // object, so nothing here touches it afterwards.
    void exit();

    // The thread's slot in the thread table, -1 before the first start.
    int getThreadId() const { return threadId_; }
    static std::thread::id getCurrentThreadId() { return std::this_thread::get_id(); }

  private:
    // Written by one thread and polled by another.
    std::atomic<bool> stopped_{true};
    std::atomic<bool> finished_{true};
    int threadId_ = -1;
};
