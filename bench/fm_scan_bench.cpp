// Mirrors a directory tree with the file manager's pool, once, as a fresh
// process does at start: the first scan, then a second update with nothing
// changed and a forced update. Prints the wall and processor milliseconds of
// each and the process's peak memory; the script times `find` beside it on the
// same tree and runs it several times.
#include "filemanager/log_stream.h"
#include "filemanager/physical_dirs.h"

#include "stopwatch.h"

#include <cstdio>
#include <string>

#include <sys/resource.h>

namespace {

double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000.0 +
               static_cast<double>(time.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the step and prints its wall and processor times under the label.
template <typename Step>
void timed(const char* label, Step step) {
    const double processorStart = processorMilliseconds();
    const auto start = BenchClock::now();
    step();
    const double wall = millisecondsSince(start);
    std::printf("%s %.1f %.1f\n", label, wall, processorMilliseconds() - processorStart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
        return 2;
    }
    KyxRedirectLog("/dev/null");
    KyxPhysicalDirs pool;
    timed("first-scan", [&] { pool.addPhysicalDirectory(argv[1], true, false); });
    timed("unchanged", [&] { pool.doUpdate(false, true); });
    timed("forced", [&] { pool.doUpdate(true, true); });
    std::printf("entries %zu directories %zu peak-kb %ld\n", pool.getEntryCount(),
                pool.getDirectoryCount(), peakKilobytes());
    pool.clear();
    KyxRestoreLog();
    return 0;
}
