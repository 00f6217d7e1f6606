// Mirrors a directory tree with the file manager's pool: the first scan, a
// second update with nothing changed, and a forced update, each the best of
// three runs on a fresh pool. Prints milliseconds; the script times `find`
// beside it on the same tree.
#include "filemanager/entry_repository.h"
#include "filemanager/log_stream.h"
#include "filemanager/physical_dirs.h"

#include "stopwatch.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct Figures {
    double firstScan = 1e300;
    double unchanged = 1e300;
    double forced = 1e300;
    std::size_t entries = 0;
    std::size_t directories = 0;
};

void runOnce(const std::string& tree, Figures& best) {
    KyxPhysicalDirs pool;
    auto start = BenchClock::now();
    pool.addPhysicalDirectory(tree, true, false);
    best.firstScan = std::min(best.firstScan, millisecondsSince(start));
    start = BenchClock::now();
    pool.doUpdate(false, true);
    best.unchanged = std::min(best.unchanged, millisecondsSince(start));
    start = BenchClock::now();
    pool.doUpdate(true, true);
    best.forced = std::min(best.forced, millisecondsSince(start));
    best.entries = pool.getEntryCount();
    best.directories = pool.getDirectoryCount();
    pool.clear();
    KyxEntryRepository::removeAll();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
        return 2;
    }
    KyxRedirectLog("/dev/null");
    Figures best;
    for (int run = 0; run < 3; ++run) runOnce(argv[1], best);
    std::printf("%zu entries in %zu directories\n", best.entries, best.directories);
    std::printf("first scan            %9.1f ms\n", best.firstScan);
    std::printf("update, nothing new   %9.1f ms\n", best.unchanged);
    std::printf("forced update         %9.1f ms\n", best.forced);
    std::printf("first-scan-ms %.1f\n", best.firstScan);
    KyxRestoreLog();
    return 0;
}
