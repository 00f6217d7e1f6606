/*
 * Keeps one process-wide log target, standard output or a file, behind a recursive mutex. Each
 * writer takes the lock when it is made and binds the stream chosen at that moment. Redirecting or
 * restoring needs the same lock, so the stream a live writer holds cannot be swapped or destroyed
 * under it.
 */
#include "filemanager/log_stream.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace {

struct LogState {
    // Recursive, so that a value whose output writes a log line cannot deadlock.
    std::recursive_mutex mutex;
    std::unique_ptr<std::ofstream> file;
    std::ostream* stream = &std::cout;
};

LogState& logState() {
    static LogState state;
    return state;
}

// The stream goes back to standard output before the file is closed and destroyed.
void restore(LogState& state) {
    state.stream = &std::cout;
    state.file.reset();
}

}  // namespace

KyxLogWriter::KyxLogWriter() : lock_(logState().mutex), stream_(*logState().stream) {}

KyxLogWriter& KyxLogWriter::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    stream_ << manipulator;
    return *this;
}

KyxLogWriter KyxLog() { return KyxLogWriter(); }

void KyxRedirectLog(const std::string& fileName) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    restore(state);
    state.file = std::make_unique<std::ofstream>(fileName, std::ios::out | std::ios::trunc);
    state.stream = state.file.get();
}

void KyxRestoreLog() {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    restore(state);
}
