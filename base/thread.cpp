#include "base/thread.h"

#include "base/output_stream.h"
#include "base/thread_table.h"

#include <system_error>

namespace {

// The function of every KyxThread in the table. An exception from the body ends
// the thread like a return does.
int* KyxThreadEntry(void* object) {
    auto* thread = static_cast<KyxThread*>(object);
    try {
        thread->begin();
    } catch (...) {
    }
    thread->exit();
    return nullptr;
}

}  // namespace

void KyxThread::start() {
    bool wasFinished = true;
    if (!finished_.compare_exchange_strong(wasFinished, false)) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The thread is already running." << vwendl;
        return;
    }
    stopped_ = false;
    int result = KyxCreateThread(&threadId_, nullptr, KyxThreadEntry, this);
    if (result != 0) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Failed thread creation. ret=" << result
            << ",err=" << std::generic_category().message(result) << vwendl;
        stopped_ = true;
        finished_ = true;
    }
}

void KyxThread::stop() {
    stopped_ = true;
    resume();
}

bool KyxThread::isStopped() const {
    KyxSuspensionPoint();
    return stopped_;
}

void KyxThread::suspend() { KyxSuspendThread(KyxThreadHandle(threadId_)); }

void KyxThread::resume() { KyxResumeThread(KyxThreadHandle(threadId_)); }

void KyxThread::exit() {
    if (finished_) return;
    // The slot is free before the owner can see the thread finished and start it again.
    KyxExitThread(0);
    finished_ = true;
}
