#pragma once

#include "base/message_sink.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <fcntl.h>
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

// The oracle of the round-trip targets: the two texts are the same, or the
// run ends with both on standard error, so that a finding shows what changed.
inline void fuzzCheckSame(const std::string& what, const std::string& first,
                          const std::string& second) {
    if (first == second) return;
    std::cerr << what << " differ.\n--- first\n" << first << "\n--- second\n" << second << "\n";
    std::abort();
}

// A file of this process for the writers that take a path, in a memory-backed
// folder: with files on disk, the disk would be the bottleneck.
inline std::string fuzzScratchPath(const std::string& fuzzer, const std::string& suffix) {
    return "/dev/shm/" + fuzzer + "." + std::to_string(getpid()) + "." + suffix;
}

inline std::string fuzzReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void fuzzWriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// For the span of one input, the working directory is a folder of this
// process (on a memory file system when there is one), for the readers that
// take names relative to it. The previous directory comes back afterwards:
// libFuzzer reads its corpus and writes what it finds relative to it.
class FuzzScratchFolder {
  public:
    explicit FuzzScratchFolder(const char* fuzzer) : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
        static const std::string folder = make(fuzzer);
        if (previous_ < 0 || chdir(folder.c_str()) != 0) std::abort();
    }
    ~FuzzScratchFolder() {
        if (fchdir(previous_) != 0) std::abort();
        close(previous_);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

  private:
    static std::string make(const char* fuzzer) {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/" + fuzzer + "-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }

    int previous_;
};
