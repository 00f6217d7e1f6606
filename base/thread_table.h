#pragma once

// The process-wide table of at most 100 threads through which every thread of
// the system is started. A thread's id is its slot, 0 to 99. All operations are
// safe to call from several threads at once.

constexpr int KyxMaxThreads = 100;

// What a table thread runs: it takes the argument given at creation and answers
// a pointer to its exit status, or null.
using KyxThreadFunction = int* (*)(void* argument);

// The system side of a table thread, what suspension acts on.
struct KyxSystemThread;

// Starts a thread on the function and its argument. Answers 0 with the slot
// stored in threadId (before the new thread runs, so that it can read it);
// 1, after "Kyx: Max thread limit reached." on vwerr, when every slot is in use;
// the system's error code when the system refuses the thread (the slot is then
// free again). The attributes are not used.
int KyxCreateThread(int* threadId, const void* attributes, KyxThreadFunction function,
                    void* argument);

// Gives up the calling thread's slot and records the exit code; -1 when the
// caller has no slot. The thread ends when its function returns: nothing here
// unwinds or stops it, so the caller returns right after.
int KyxExitThread(int exitCode);

// The slot of the calling thread; -1 for a thread that the table did not start.
int KyxCurrentThreadSlot();

// The system thread of the slot in use under that id, or null.
KyxSystemThread* KyxThreadHandle(int threadId);

// A suspended thread parks at its next suspension point (KyxSuspensionPoint)
// until it is resumed. Both accept null.
void KyxSuspendThread(KyxSystemThread* thread);
void KyxResumeThread(KyxSystemThread* thread);

// Parks the calling thread while it is suspended; returns at once for a thread
// that is not, or that the table did not start.
void KyxSuspensionPoint();
