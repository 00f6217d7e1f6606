#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

// Mutexes and condition variables in the shape of the POSIX thread calls that
// the lock service is written against. Every operation answers 0 on success.

// Nothing is chosen through attributes here: every mutex is recursive and
// private to the process, so the records carry no data.
struct KyxMutexAttrT {};
struct KyxCondAttrT {};

// The system mutex stays null until KyxMutexInit has made it.
struct KyxMutexT {
    std::unique_ptr<std::recursive_mutex> handle;
};

struct KyxCondT {
    std::unique_ptr<std::condition_variable_any> handle;
};

int KyxMutexAttrInit(KyxMutexAttrT* attributes);
// Makes an unlocked mutex; 1, with the handle left null, when it cannot be made.
int KyxMutexInit(KyxMutexT* mutex, const KyxMutexAttrT* attributes);
// Releases the system mutex; 1 for a null pointer.
int KyxMutexDestroy(KyxMutexT* mutex);
// Take and release the mutex, waiting while another thread holds it; 1 for a
// mutex that was never made.
int KyxMutexLock(KyxMutexT* mutex);
int KyxMutexUnlock(KyxMutexT* mutex);

int KyxCondAttrInit(KyxCondAttrT* attributes);
int KyxCondInit(KyxCondT* condition, const KyxCondAttrT* attributes);
// Releases the mutex (held once by the caller), waits for a signal or broadcast
// and takes the mutex again before returning. Wake-ups may be spurious, as with
// POSIX: callers test their condition in a loop.
int KyxCondWait(KyxCondT* condition, KyxMutexT* mutex);
// Wakes one waiter, or all of them.
int KyxCondSignal(KyxCondT* condition);
int KyxCondBroadcast(KyxCondT* condition);
