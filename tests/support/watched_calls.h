#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace urdal::test {

// A call to the system that a test watches: "fsync" or "syncfs" of the
// descriptor, "flock" of the descriptor with the operation, "pread" of the
// descriptor at the offset, "rename" (with renameat2's flags as the
// operation), "link" (a hard link), "fchmod" of the descriptor with the mode
// as the operation, "fchown" or "fsetxattr" of the descriptor, "lstat" or
// "unlink" of the path, or "open" of the path with its flags as the operation
// (the path within a folder for a call given the folder's descriptor).
struct WatchedCall {
    std::string_view name;
    int descriptor = -1;
    int operation = 0;
    long long offset = 0;
    std::string_view path = {};
};

// For its span, told of each watched call of the program before the call is
// made, so that a test can see what a sync makes durable, or put another
// process's step before a step of the code under test.
class CallWatcher {
  public:
    explicit CallWatcher(std::function<void(const WatchedCall&)> watch);
    ~CallWatcher();
    CallWatcher(const CallWatcher&) = delete;
    CallWatcher& operator=(const CallWatcher&) = delete;
};

// For its span, each watched call for which `cut` answers an error number
// fails with it, without being made, as a failing disk fails it; the others
// are made.
class CallCutter {
  public:
    explicit CallCutter(std::function<int(const WatchedCall&)> cut);
    ~CallCutter();
    CallCutter(const CallCutter&) = delete;
    CallCutter& operator=(const CallCutter&) = delete;
};

// For its span, every read of the file (found by its device and inode, under
// whatever name and descriptor) from the offset on fails with the error.
class FailingReads {
  public:
    FailingReads(const std::filesystem::path& file, long long from, int error);
    // How many reads failed: a test checks that its cut was met.
    int failed() const { return failed_; }

  private:
    int failed_ = 0;
    CallCutter cutter_;
};

// What the file holds at each disk sync of its folder while the action runs
// ("" while it is missing): a sync of the folder, or of its whole file system.
std::vector<std::string> contentAtFolderSyncs(const std::filesystem::path& file,
                                              const std::function<void()>& action);

}  // namespace urdal::test
