#pragma once

#include "base/message_sink.h"

#include <string>

#include <unistd.h>

// Reports go nowhere: the fuzzers look for crashes, not for messages.
class SilentSink : public VwMessageSink {
  public:
    void info(const std::string&, int) override {}
    void warning(const std::string&, int) override {}
    void error(const std::string&, int) override {}
    bool ask(const std::wstring&, int, const char*, int) override { return false; }
    bool ask(const std::wstring&, int) override { return false; }
    bool ask(const std::string&, int) override { return false; }
};

// A file of this process for the readers that take a path, in a memory-backed
// folder: with files on disk, the disk would be the bottleneck.
inline std::string fuzzScratchPath(const std::string& fuzzer, const std::string& suffix) {
    return "/dev/shm/" + fuzzer + "." + std::to_string(getpid()) + "." + suffix;
}
