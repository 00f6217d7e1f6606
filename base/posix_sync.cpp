/*
 * Backs the POSIX-shaped mutex and condition calls with a heap-made std::recursive_mutex and
 * std::condition_variable_any, each owned by the record's unique_ptr. Init must come before lock,
 * unlock, wait, signal or broadcast. Until then, or once destroy has reset the handle, those calls
 * answer 1 and touch nothing.
 */
#include "base/posix_sync.h"

#include <new>

namespace {

// A record counts as made only when it exists and its handle is set, so a destroyed mutex fails
// the same way as one never made.
bool isMade(const KyxMutexT* mutex) { return mutex && mutex->handle; }
bool isMade(const KyxCondT* condition) { return condition && condition->handle; }

}  // namespace

int KyxMutexAttrInit(KyxMutexAttrT* attributes) { return attributes ? 0 : 1; }

int KyxMutexInit(KyxMutexT* mutex, const KyxMutexAttrT*) {
    if (!mutex) return 1;
    mutex->handle.reset(new (std::nothrow) std::recursive_mutex);
    return mutex->handle ? 0 : 1;
}

int KyxMutexDestroy(KyxMutexT* mutex) {
    if (!mutex) return 1;
    mutex->handle.reset();
    return 0;
}

int KyxMutexLock(KyxMutexT* mutex) {
    if (!isMade(mutex)) return 1;
    mutex->handle->lock();
    return 0;
}

int KyxMutexUnlock(KyxMutexT* mutex) {
    if (!isMade(mutex)) return 1;
    mutex->handle->unlock();
    return 0;
}

int KyxCondAttrInit(KyxCondAttrT* attributes) { return attributes ? 0 : 1; }

int KyxCondInit(KyxCondT* condition, const KyxCondAttrT*) {
    if (!condition) return 1;
    condition->handle.reset(new (std::nothrow) std::condition_variable_any);
    return condition->handle ? 0 : 1;
}

int KyxCondWait(KyxCondT* condition, KyxMutexT* mutex) {
    if (!isMade(condition) || !isMade(mutex)) return 1;
    condition->handle->wait(*mutex->handle);
    return 0;
}

int KyxCondSignal(KyxCondT* condition) {
    if (!isMade(condition)) return 1;
    condition->handle->notify_one();
    return 0;
}

int KyxCondBroadcast(KyxCondT* condition) {
    if (!isMade(condition)) return 1;
    condition->handle->notify_all();
    return 0;
}
