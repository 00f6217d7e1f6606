#include "base/thread_table.h"

#include "base/output_stream.h"

#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

struct KyxSystemThread {
    std::thread thread;
    bool suspended = false;
};

namespace {

struct KyxThreadSlot {
    KyxSystemThread handle;
    bool free = true;
    int threadId = -1;
    int exitCode = 0;
    std::thread::id systemThreadId;
    void* argument = nullptr;
    KyxThreadFunction startFunction = nullptr;
};

struct ThreadTable {
    std::mutex mutex;
    std::condition_variable resumed;
    std::array<KyxThreadSlot, KyxMaxThreads> slots;
    // Where the next search for a free slot begins: slots are handed out in rotation.
    int searchIndex = 0;
};

// Never destroyed: threads still running while the process exits may use it.
ThreadTable& table() {
    static ThreadTable* instance = new ThreadTable;
    return *instance;
}

// The table's mutex must be held by the callers of the helpers below.

int takeFreeSlot(ThreadTable& threads) {
    for (int step = 0; step < KyxMaxThreads; ++step) {
        int index = (threads.searchIndex + step) % KyxMaxThreads;
        if (threads.slots[index].free) {
            threads.searchIndex = (index + 1) % KyxMaxThreads;
            return index;
        }
    }
    return -1;
}

void freeSlot(KyxThreadSlot& slot) {
    slot.free = true;
    slot.threadId = -1;
    slot.systemThreadId = {};
    slot.handle.suspended = false;
}

int slotOf(const ThreadTable& threads, std::thread::id id) {
    for (int index = 0; index < KyxMaxThreads; ++index) {
        const KyxThreadSlot& slot = threads.slots[index];
        if (!slot.free && slot.systemThreadId == id) return index;
    }
    return -1;
}

// The body of every system thread of the table. It knows its slot before its
// function runs, so that the locks it takes are its own from the start; the
// creator holds the table while it stores the thread, so this waits for that.
void KyxThreadStartRoutine(int index) {
    ThreadTable& threads = table();
    KyxThreadFunction function;
    void* argument;
    {
        std::lock_guard lock(threads.mutex);
        KyxThreadSlot& slot = threads.slots[index];
        slot.systemThreadId = std::this_thread::get_id();
        function = slot.startFunction;
        argument = slot.argument;
    }
    function(argument);
}

}  // namespace

int KyxCreateThread(int* threadId, const void*, KyxThreadFunction function, void* argument) {
    if (!function) return EINVAL;
    ThreadTable& threads = table();
    std::unique_lock lock(threads.mutex);
    int index = takeFreeSlot(threads);
    if (index < 0) {
        lock.unlock();
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Kyx: Max thread limit reached." << vwendl;
        return 1;
    }
    KyxThreadSlot& slot = threads.slots[index];
    slot.free = false;
    slot.threadId = index;
    slot.argument = argument;
    slot.startFunction = function;
    if (threadId) *threadId = index;
    try {
        slot.handle.thread = std::thread(KyxThreadStartRoutine, index);
    } catch (const std::system_error& error) {
        freeSlot(slot);
        if (threadId) *threadId = -1;
        return error.code().value();
    }
    return 0;
}

int KyxExitThread(int exitCode) {
    ThreadTable& threads = table();
    std::lock_guard lock(threads.mutex);
    int index = slotOf(threads, std::this_thread::get_id());
    if (index < 0) return -1;
    KyxThreadSlot& slot = threads.slots[index];
    slot.exitCode = exitCode;
    // Nobody joins a table thread: detached, it gives its resources back as it ends.
    slot.handle.thread.detach();
    freeSlot(slot);
    return 0;
}

int KyxCurrentThreadSlot() {
    ThreadTable& threads = table();
    std::lock_guard lock(threads.mutex);
    return slotOf(threads, std::this_thread::get_id());
}

KyxSystemThread* KyxThreadHandle(int threadId) {
    if (threadId < 0 || threadId >= KyxMaxThreads) return nullptr;
    ThreadTable& threads = table();
    std::lock_guard lock(threads.mutex);
    KyxThreadSlot& slot = threads.slots[threadId];
    return slot.free ? nullptr : &slot.handle;
}

void KyxSuspendThread(KyxSystemThread* thread) {
    if (!thread) return;
    std::lock_guard lock(table().mutex);
    thread->suspended = true;
}

void KyxResumeThread(KyxSystemThread* thread) {
    if (!thread) return;
    ThreadTable& threads = table();
    {
        std::lock_guard lock(threads.mutex);
        thread->suspended = false;
    }
    threads.resumed.notify_all();
}

void KyxSuspensionPoint() {
    ThreadTable& threads = table();
    std::unique_lock lock(threads.mutex);
    int index = slotOf(threads, std::this_thread::get_id());
    if (index < 0) return;
    const KyxSystemThread& self = threads.slots[index].handle;
    threads.resumed.wait(lock, [&self] { return !self.suspended; });
}
