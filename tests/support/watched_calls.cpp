#include "support/watched_calls.h"

#include <fstream>
#include <iterator>
#include <utility>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::function<void(const urdal::test::WatchedCall&)> watcher;

void watch(const urdal::test::WatchedCall& call) {
    if (watcher) watcher(call);
}

}  // namespace

// These stand in for the C library's, for every caller in a test program that
// watches calls.
extern "C" int fsync(int descriptor) {
    watch({"fsync", descriptor});
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

extern "C" int syncfs(int descriptor) {
    watch({"syncfs", descriptor});
    return static_cast<int>(::syscall(SYS_syncfs, descriptor));
}

extern "C" int flock(int descriptor, int operation) {
    watch({"flock", descriptor, operation});
    return static_cast<int>(::syscall(SYS_flock, descriptor, operation));
}

extern "C" int rename(const char* from, const char* to) {
    watch({"rename"});
    return static_cast<int>(::syscall(SYS_rename, from, to));
}

namespace urdal::test {

CallWatcher::CallWatcher(std::function<void(const WatchedCall&)> watch) {
    watcher = std::move(watch);
}

CallWatcher::~CallWatcher() { watcher = nullptr; }

std::vector<std::string> contentAtFolderSyncs(const std::filesystem::path& file,
                                              const std::function<void()>& action) {
    struct stat folder {};
    if (::stat(file.parent_path().c_str(), &folder) != 0) return {};
    std::vector<std::string> contents;
    const CallWatcher watching([&](const WatchedCall& call) {
        struct stat synced {};
        if (::fstat(call.descriptor, &synced) != 0 || synced.st_dev != folder.st_dev) return;
        const bool folderSynced = call.name == "fsync" && synced.st_ino == folder.st_ino;
        if (!folderSynced && call.name != "syncfs") return;
        std::ifstream in(file, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    action();
    return contents;
}

}  // namespace urdal::test
