/*
 * Forks a child that asks to be traced, stops itself, runs the action and exits with 0 or 1 by its
 * answer, or 2 when tracing is refused. The parent steps it from system call to system call with
 * ptrace, recording each call's number at entry, except memory management and exit_group.
 */
#include "support/system_calls.h"

#include <csignal>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace urdal::test {
namespace {

bool managesMemory(long call) {
    switch (call) {
        case SYS_mmap:
        case SYS_munmap:
        case SYS_mprotect:
        case SYS_madvise:
        case SYS_mremap:
        case SYS_brk:
            return true;
        default:
            return false;
    }
}

// Stops for the tracer, runs the action and ends, telling what it answered.
[[noreturn]] void runTraced(const std::function<bool()>& action) {
    // Exit code 2 is what turns `traced` false.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
    ::raise(SIGSTOP);
    const bool answered = action();
    ::_exit(answered ? 0 : 1);
}

// Lets the child run to its next system call's entry or exit, or signal;
// false once it has ended.
bool nextStop(pid_t child, int signal, int& status) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) return false;
    return ::waitpid(child, &status, 0) == child && WIFSTOPPED(status);
}

}  // namespace

TracedCalls traceSystemCalls(const std::function<bool()>& action) {
    TracedCalls traced;
    const pid_t child = ::fork();
    if (child < 0) return traced;
    if (child == 0) runTraced(action);
    int status = 0;
    // TRACESYSGOOD marks system call stops as SIGTRAP | 0x80, apart from a real SIGTRAP; EXITKILL
    // kills the child should the tracer end.
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return traced;
    }
    bool entering = true;
    int signal = 0;
    while (nextStop(child, signal, status)) {
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // Any other stop is a signal, passed on at the next resume.
            signal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct registers{};
        // The stops are taken as alternating entry and exit, and only entries are read; orig_rax
        // holds the call number on x86-64.
        if (entering && ::ptrace(PTRACE_GETREGS, child, nullptr, &registers) == 0) {
            const long call = static_cast<long>(registers.orig_rax);
            if (!managesMemory(call) && call != SYS_exit_group) traced.calls.push_back(call);
        }
        entering = !entering;
    }
    traced.traced = WIFEXITED(status) && WEXITSTATUS(status) < 2;
    traced.answered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return traced;
}

}  // namespace urdal::test
