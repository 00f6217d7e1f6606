// What watching a tree costs the file manager's pool, as a fresh process
// meets it, for a chain of folders (each inside the one before) or the same
// number of folders side by side under one root.
//
//   fm_watch_bench watch ROOT
//     ROOT holds the tree: the pool scans it, then watches every folder, as a
//     front end starts the core. Prints "scan" and "watch", each with its
//     wall and processor milliseconds, and the folder count.
//   fm_watch_bench settle ROOT chain|side COUNT
//     ROOT is an empty folder, scanned and watched; the program then makes
//     the COUNT folders, one by one, and a file in the last, and waits until
//     the pool holds them all, with notifications alone. Prints "settle" with
//     the wall and processor milliseconds from the first folder made, and
//     "made", what making them took.
//   fm_watch_bench recursive ROOT COUNT
//     ROOT is an empty folder: the program makes a chain of COUNT folders
//     below it and a file in the last; the pool takes ROOT in, not
//     recursive, then ROOT is made recursive and out of date, and the
//     pool's update loop runs at interval 0 while this thread asks, under
//     the core lock as a front end does, until the pool holds every folder.
//     Prints "recursive" with the wall and processor milliseconds and the
//     number of updates the loop made (counted in the pool's log), then
//     "poll", the same for one more update, which finds nothing changed.
#include "base/mutex.h"
#include "bench/arguments.h"
#include "filemanager/log_stream.h"
#include "filemanager/physical_dirs.h"

#include "process_usage.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr auto kSettleBound = std::chrono::minutes(10);

// Makes the folders below the open root, each inside the one before (a
// chain) or all in the root, through descriptors, as `mkdir -p` does, so that
// making them costs the same whatever their depth; then a file in the last.
bool makeFolders(int root, bool chain, int count) {
    int parent = dup(root);
    for (int i = 0; i < count && parent >= 0; ++i) {
        std::string name = "d";
        if (!chain) name += std::to_string(i);
        if (mkdirat(parent, name.c_str(), 0755) != 0) break;
        const int made = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (chain || i + 1 == count) {
            close(parent);
            parent = made;
        } else {
            close(made);
        }
    }
    if (parent < 0) return false;
    const int file = openat(parent, "last.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    close(parent);
    if (file < 0) return false;
    close(file);
    return true;
}

bool holds(KyxPhysicalDirs& pool, std::size_t folders) {
    KyxScopedLock lock(KyxCoreLock);
    return pool.getDirectoryCount() == folders && pool.getEntryCount() == 1;
}

// Waits until the pool holds the folders, at most kSettleBound from the start.
bool settles(KyxPhysicalDirs& pool, std::size_t folders, BenchClock::time_point start) {
    while (!holds(pool, folders)) {
        if (BenchClock::now() - start > kSettleBound) {
            std::fprintf(stderr, "the pool did not settle\n");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int watch(KyxPhysicalDirs& pool, const std::string& root) {
    timed("scan", [&] { pool.addPhysicalDirectory(root, true, true); });
    timed("watch", [&] { pool.subscribeFileSystemChangeNotification(nullptr); });
    std::printf("folders %zu\n", pool.getDirectoryCount());
    return 0;
}

int settle(KyxPhysicalDirs& pool, const std::string& root, bool chain, int count) {
    pool.addPhysicalDirectory(root, true, true);
    pool.subscribeFileSystemChangeNotification(nullptr);
    const int rootDescriptor = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const double processorStart = processorMilliseconds();
    const auto start = BenchClock::now();
    if (!makeFolders(rootDescriptor, chain, count)) {
        std::fprintf(stderr, "cannot make the folders: %s\n", std::strerror(errno));
        return 1;
    }
    const double made = millisecondsSince(start);
    close(rootDescriptor);
    const std::size_t folders = static_cast<std::size_t>(count) + 1;
    if (!settles(pool, folders, start)) return 1;
    std::printf("settle %.1f %.1f\n", millisecondsSince(start),
                processorMilliseconds() - processorStart);
    std::printf("made %.1f\n", made);
    return 0;
}

// The updates of the pool that the log tells of.
int updatesLogged(const std::string& log) {
    std::FILE* file = std::fopen(log.c_str(), "r");
    if (!file) return -1;
    int updates = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file))
        updates += std::strstr(line, "Updating the pool of physical directories.") != nullptr;
    std::fclose(file);
    return updates;
}

int recursive(KyxPhysicalDirs& pool, const std::string& root, int count) {
    const int rootDescriptor = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool made = makeFolders(rootDescriptor, true, count);
    close(rootDescriptor);
    if (!made) {
        std::fprintf(stderr, "cannot make the folders: %s\n", std::strerror(errno));
        return 1;
    }
    pool.addPhysicalDirectory(root, false, true);
    {
        KyxScopedLock lock(KyxCoreLock);
        KyxPhysicalDirectory* top = pool.findPhysicalDirectory(root);
        top->setRecursive(true);
        top->resetMTime();
    }
    const std::string log = root + "/../updates.log";
    KyxRedirectLog(log);
    const double processorStart = processorMilliseconds();
    const auto start = BenchClock::now();
    pool.beginUpdateLoop(0);
    const std::size_t folders = static_cast<std::size_t>(count) + 1;
    if (!settles(pool, folders, start)) return 1;
    const double wall = millisecondsSince(start);
    const double processor = processorMilliseconds() - processorStart;
    pool.stopUpdateLoop();
    KyxRedirectLog("/dev/null");
    std::printf("recursive %.1f %.1f %d\n", wall, processor, updatesLogged(log));
    std::remove(log.c_str());
    timed("poll", [&] {
        KyxScopedLock lock(KyxCoreLock);
        pool.doUpdate(false, true);
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(
        argc, argv,
        "fm_watch_bench watch ROOT | settle ROOT chain|side COUNT | recursive ROOT COUNT", 2, 4);
    enum Form { kWatch, kSettle, kRecursive };
    const int form = arguments.word(1, "form", {"watch", "settle", "recursive"});
    // The arguments of each form, its name included.
    constexpr int kTaken[] = {2, 4, 3};
    arguments.requireCount(kTaken[form], kTaken[form]);
    const char* root = arguments.operand(2, "ROOT");
    KyxRedirectLog("/dev/null");
    int status = 0;
    {
        KyxPhysicalDirs pool;
        if (form == kWatch) {
            status = watch(pool, root);
        } else if (form == kSettle) {
            status = settle(pool, root, arguments.word(3, "shape", {"side", "chain"}) == 1,
                            arguments.wholeNumber(4, "COUNT", 0));
        } else {
            status = recursive(pool, root, arguments.wholeNumber(3, "COUNT", 0));
        }
    }
    KyxRestoreLog();
    return status;
}
