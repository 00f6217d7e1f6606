#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace urdal::test {

// A call to the system that a test watches: "fsync" or "syncfs" of the
// descriptor, "flock" of the descriptor with the operation, or "rename".
struct WatchedCall {
    std::string_view name;
    int descriptor = -1;
    int operation = 0;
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

// What the file holds at each disk sync of its folder while the action runs
// ("" while it is missing): a sync of the folder, or of its whole file system.
std::vector<std::string> contentAtFolderSyncs(const std::filesystem::path& file,
                                              const std::function<void()>& action);

}  // namespace urdal::test
