#pragma once

#include "base/posix_sync.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

// The state of one lock id.
struct KyxLockRecord {
    // The thread that holds the id; no thread while the id is free.
    std::thread::id owner;
    // How many times the owner holds it; 0 when free.
    int count = 0;
    // What threads wait on for the id.
    std::unique_ptr<KyxMutexT> mutex;
    // Made the first time the id is waited on, signalled or broadcast.
    std::unique_ptr<KyxCondT> condition;
    // The turns of the threads waiting to take the id, handed out in the
    // order they came; the mutex lets them in in any order.
    std::vector<std::uint64_t> waiting;
    std::uint64_t nextTurn = 0;
};

// Writes "[th=" owner (-1 when free) ",count=" count ",mtx=" mutex ",cond=" condition "]".
std::ostream& operator<<(std::ostream& stream, const KyxLockRecord& record);

// The lock service: recursive locks by integer lock id, each held by one thread
// at a time. Every thread is an owner of its own, inside the thread table or not.
class KyxMutex {
  public:
    // Made on first use and never deleted.
    static KyxMutex& getInstance();

    KyxMutex(const KyxMutex&) = delete;
    KyxMutex& operator=(const KyxMutex&) = delete;

    // Takes the id, waiting while another thread holds it; a holder takes it again.
    void lock(int lockId);
    // Releases one hold of the caller. Throws the integer 0 when nobody holds the
    // id; a release by a thread that does not hold it is ignored.
    void unlock(int lockId);
    // Waits on the id's condition; the caller holds the id, which is free while it
    // waits and held again as many times as before when it returns. Throws the
    // integer 0 when the caller does not hold the id.
    void wait(int lockId);
    void signal(int lockId);
    void broadcast(int lockId);
    // Returns once every thread that was waiting to take the id has taken
    // it, so that a thread that takes the id again and again lets them go
    // first; a holder of the id returns at once, as nobody can take it.
    void yieldToWaiting(int lockId);

  private:
    KyxMutex();

    // The record of the id, made when absent; the guard must be held.
    KyxLockRecord& record(int lockId);
    void prepareCondition(int lockId);
    // Whether a thread that came before the turn still waits to take the id.
    bool waitsBefore(int lockId, std::uint64_t turn);
    // Ends the process with exit code 1 when the mutex cannot be made.
    static void initMutex(KyxMutexT& mutex);

    // Guards the map and every record; never held while waiting for an id.
    KyxMutexT guard_;
    std::map<int, KyxLockRecord> records_;
};

void KyxLock(int lockId);
void KyxUnlock(int lockId);
void KyxWait(int lockId);
void KyxSignal(int lockId);
void KyxBroadcast(int lockId);

// Holds one lock id for a scope.
class KyxScopedLock {
  public:
    explicit KyxScopedLock(int lockId);
    // A release that fails is logged on vwerr, never thrown out of the destructor.
    ~KyxScopedLock();
    KyxScopedLock(const KyxScopedLock&) = delete;
    KyxScopedLock& operator=(const KyxScopedLock&) = delete;

  private:
    int lockId_;
};
