// Mirrors a directory tree with the file manager's pool, once, as a fresh
// process does at start: the first scan, then a second update with nothing
// changed and a forced update. Prints the wall and processor milliseconds of
// each and the process's peak memory; the script times `find` beside it on the
// same tree and runs it several times.
#include "bench/arguments.h"
#include "filemanager/log_stream.h"
#include "filemanager/physical_dirs.h"

#include "process_usage.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "fm_scan_bench TREE", 1, 1);
    const char* tree = arguments.operand(1, "TREE");
    KyxRedirectLog("/dev/null");
    KyxPhysicalDirs pool;
    timed("first-scan", [&] { pool.addPhysicalDirectory(tree, true, false); });
    timed("unchanged", [&] { pool.doUpdate(false, true); });
    timed("forced", [&] { pool.doUpdate(true, true); });
    std::printf("entries %zu directories %zu peak-kb %ld\n", pool.getEntryCount(),
                pool.getDirectoryCount(), peakKilobytes());
    pool.clear();
    KyxRestoreLog();
    return 0;
}
