/*
 * Keeps recursive locks by integer id in one process-wide KyxMutex whose guard_ covers every
 * record. Lock and wait take the guard only to read or change a record. They release it before
 * blocking on the id's own mutex or condition, then take it again to record the owner, so a
 * blocked id never stalls another. The free functions and KyxScopedLock all go through
 * getInstance.
 */
#include "base/mutex.h"

#include "base/output_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr std::chrono::microseconds kYieldPause(200);

// Holds the service's guard for a scope, so that a throw releases it.
class GuardLock {
  public:
    explicit GuardLock(KyxMutexT& guard) : guard_(guard) { KyxMutexLock(&guard_); }
    ~GuardLock() { KyxMutexUnlock(&guard_); }
    GuardLock(const GuardLock&) = delete;
    GuardLock& operator=(const GuardLock&) = delete;

  private:
    KyxMutexT& guard_;
};

// The service cannot work without its mutexes and conditions: it ends the process.
void requireSuccess(int code, const char* failure) {
    if (code == 0) return;
    // Logs the failed call with its code, then ends the process with exit code 1.
    VwFileLine(vwerr(), __FILE__, __LINE__) << failure << code << vwendl;
    std::exit(1);
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const KyxLockRecord& record) {
    stream << "[th=";
    if (record.owner == std::thread::id()) {
        stream << -1;
    } else {
        stream << record.owner;
    }
    return stream << ",count=" << record.count
                  << ",mtx=" << static_cast<const void*>(record.mutex.get())
                  << ",cond=" << static_cast<const void*>(record.condition.get()) << "]";
}

KyxMutex& KyxMutex::getInstance() {
    // Never deleted, so it outlives every static destructor; the language runs this initialisation
    // once even when threads race.
    static KyxMutex* instance = new KyxMutex;
    return *instance;
}

KyxMutex::KyxMutex() { initMutex(guard_); }

void KyxMutex::initMutex(KyxMutexT& mutex) {
    KyxMutexAttrT attributes;
    requireSuccess(KyxMutexAttrInit(&attributes), "pthread_mutexattr_init error: ");
    requireSuccess(KyxMutexInit(&mutex, &attributes), "pthread_mutex_init error: ");
}

KyxLockRecord& KyxMutex::record(int lockId) {
    // try_emplace builds a record and its mutex only for an absent id; std::map nodes never move,
    // so lock and wait can keep a record pointer outside the guard.
    auto [entry, made] = records_.try_emplace(lockId);
    if (made) {
        entry->second.mutex = std::make_unique<KyxMutexT>();
        initMutex(*entry->second.mutex);
    }
    return entry->second;
}

void KyxMutex::lock(int lockId) {
    const std::thread::id self = std::this_thread::get_id();
    KyxLockRecord* held;
    std::uint64_t turn;
    {
        GuardLock guard(guard_);
        held = &record(lockId);
        // A thread that already holds the id only counts one more hold and never blocks on its own
        // mutex.
        if (held->count > 0 && held->owner == self) {
            ++held->count;
            return;
        }
        // With nextTurn at 3, this thread takes turn 3, nextTurn becomes 4, and 3 stays listed
        // until the mutex is taken.
        turn = held->nextTurn++;
        held->waiting.push_back(turn);
    }
    // Records live as long as the service, and their mutex never changes.
    KyxMutexLock(held->mutex.get());
    // The owner is set and the turn dropped under the guard, which yieldToWaiting reads.
    GuardLock guard(guard_);
    std::erase(held->waiting, turn);
    held->owner = self;
    held->count = 1;
}

void KyxMutex::unlock(int lockId) {
    GuardLock guard(guard_);
    KyxLockRecord& held = record(lockId);
    if (held.count == 0) throw 0;
    if (held.owner != std::this_thread::get_id()) return;
    // The mutex is released only when the last hold goes: two locks need two unlocks.
    if (--held.count == 0) {
        held.owner = {};
        KyxMutexUnlock(held.mutex.get());
    }
}

void KyxMutex::prepareCondition(int lockId) {
    GuardLock guard(guard_);
    KyxLockRecord& held = record(lockId);
    if (held.condition) return;
    KyxCondAttrT attributes;
    requireSuccess(KyxCondAttrInit(&attributes), "pthread_mutexattr_init error: ");
    auto condition = std::make_unique<KyxCondT>();
    requireSuccess(KyxCondInit(condition.get(), &attributes), "pthread_cond_init error: ");
    held.condition = std::move(condition);
}

void KyxMutex::wait(int lockId) {
    prepareCondition(lockId);
    const std::thread::id self = std::this_thread::get_id();
    KyxLockRecord* held;
    int holds;
    {
        GuardLock guard(guard_);
        held = &record(lockId);
        if (held->count == 0 || held->owner != self) throw 0;
        // Free while waiting, so that the thread that signals can take the id.
        holds = held->count;
        held->owner = {};
        held->count = 0;
    }
    // The caller holds the id's mutex from its lock; the wait releases it while blocked and
    // retakes it before returning. A thread with 2 holds has count 0 meanwhile and 2 after.
    KyxCondWait(held->condition.get(), held->mutex.get());
    GuardLock guard(guard_);
    held->owner = self;
    held->count = holds;
}

void KyxMutex::signal(int lockId) {
    // prepareCondition takes the guard itself, so it runs before this scope takes it.
    prepareCondition(lockId);
    GuardLock guard(guard_);
    KyxCondSignal(record(lockId).condition.get());
}

void KyxMutex::broadcast(int lockId) {
    prepareCondition(lockId);
    GuardLock guard(guard_);
    KyxCondBroadcast(record(lockId).condition.get());
}

void KyxMutex::yieldToWaiting(int lockId) {
    std::uint64_t turn;
    {
        GuardLock guard(guard_);
        const KyxLockRecord& held = record(lockId);
        if (held.count > 0 && held.owner == std::this_thread::get_id()) return;
        // Every thread that queued earlier has a smaller turn: with turns 5 and 6 waiting and
        // nextTurn 7, the loop ends once both are gone, and a turn 7 taken later never delays it.
        turn = held.nextTurn;
    }
    // Those waiting take the id as soon as they wake; what they do with it
    // may take long, so the caller sleeps rather than spins meanwhile.
    while (waitsBefore(lockId, turn)) std::this_thread::sleep_for(kYieldPause);
}

bool KyxMutex::waitsBefore(int lockId, std::uint64_t turn) {
    GuardLock guard(guard_);
    const std::vector<std::uint64_t>& waiting = record(lockId).waiting;
    return std::any_of(waiting.begin(), waiting.end(),
                       [turn](std::uint64_t other) { return other < turn; });
}

void KyxLock(int lockId) { KyxMutex::getInstance().lock(lockId); }
void KyxUnlock(int lockId) { KyxMutex::getInstance().unlock(lockId); }
void KyxWait(int lockId) { KyxMutex::getInstance().wait(lockId); }
void KyxSignal(int lockId) { KyxMutex::getInstance().signal(lockId); }
void KyxBroadcast(int lockId) { KyxMutex::getInstance().broadcast(lockId); }

KyxScopedLock::KyxScopedLock(int lockId) : lockId_(lockId) { KyxLock(lockId); }

KyxScopedLock::~KyxScopedLock() {
    try {
        KyxUnlock(lockId_);
    } catch (...) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot release lock id " << lockId_ << ": it is not held." << vwendl;
    }
}
