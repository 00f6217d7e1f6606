// What the application's open of a database file costs among many open
// databases: REPEAT opens of a small native file, each closed again, and
// REPEAT opens refused of the file opened last, under another name, first
// among 1 open database, then among COUNT (50). Run under callgrind with
// --instr-atstart=no, each of the four is counted apart: the counts are
// zeroed before it and dumped after it under its name. Prints "NAME REPEAT" a
// measure; the files are written into FOLDER.
//
//   open_among_many_bench FOLDER [COUNT [REPEAT]]
#include "bench/arguments.h"
#include "fuzz/fuzz_support.h"

#include "timeline/model/application.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

// A native file of one event, under a unique name of its own.
std::string writeFile(const fs::path& folder, int number) {
    const fs::path file = folder / ("db" + std::to_string(number) + ".udx");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database uname=\"db"
                        << number
                        << "\" version=\"1.4\" ur-dal-version=\"1.1.5.4\"><group "
                           "object-type-name=\"event\"><object id=\"1\"><dating/></object>"
                           "</group></database>\n";
    return file.string();
}

void measure(const std::string& name, int repeat, const std::function<void()>& step) {
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < repeat; ++i) step();
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    std::printf("%s %d\n", name.c_str(), repeat);
}

// An open of a file not open, closed again, and an open refused as the file
// opened last is open: the two measures among the databases open now. The
// last one opened is the last that a look through them in order meets.
void measureOpens(const std::string& among, int repeat, const std::string& fresh,
                  const std::string& last) {
    const fs::path lastPath(last);
    const std::string secondName = (lastPath.parent_path() / "." / lastPath.filename()).string();
    measure("open-among-" + among, repeat, [&fresh] {
        const int dbid = application().openDatabase(fresh, nullptr, 0, false);
        if (dbid == 0) std::exit(1);
        application().closeDatabase(dbid, true, false);
    });
    measure("refused-among-" + among, repeat, [&secondName] {
        if (application().openDatabase(secondName, nullptr, 0, false) != 0) std::exit(1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "open_among_many_bench FOLDER [COUNT [REPEAT]]", 1,
                                   3);
    const fs::path folder = arguments.operand(1, "FOLDER");
    const int count = arguments.wholeNumber(2, "COUNT", 50, 2);
    const int repeat = arguments.wholeNumber(3, "REPEAT", 10);
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const std::string fresh = writeFile(folder, 0);
    const std::string first = writeFile(folder, 1);
    application().openDatabase(first, nullptr, 0, false);
    CALLGRIND_START_INSTRUMENTATION;
    measureOpens("1", repeat, fresh, first);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::string last = first;
    for (int number = 2; number <= count; ++number) {
        last = writeFile(folder, number);
        application().openDatabase(last, nullptr, 0, false);
    }
    CALLGRIND_START_INSTRUMENTATION;
    measureOpens(std::to_string(count), repeat, fresh, last);
    CALLGRIND_STOP_INSTRUMENTATION;
    ZuvApplication::releaseInstances();
    return 0;
}
