// Times passes over one GEDCOM file: "bare" reads its bytes and counts line
// ends, "split" cuts it into level, tag and value lines, "read" runs the whole
// reader with a handler that only counts, over the file as the application
// reads it (one descriptor, checked for changes), "import" makes the file's persons,
// events, places and relations in a database. Prints what it counted, so that
// no pass can be optimised away. "compare" times the split, the reader alone,
// the import itself and the making of as many bare named objects through the
// model, each the best of three, and prints them with the first pass of each.
#include "arguments.h"
#include "stopwatch.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/object.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

long bare(std::istream& input) {
    std::vector<char> chunk(1 << 16);
    long lines = 0;
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
           input.gcount() > 0) {
        const char* at = chunk.data();
        const char* end = at + input.gcount();
        while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at)))) {
            ++lines;
            ++at;
        }
    }
    return lines;
}

long split(std::istream& input) {
    ZuvGedcomLineReader lines(input);
    ZuvGedcomLine line;
    long count = 0;
    while (lines.next(line)) count += 1 + line.level + static_cast<long>(line.tag.size());
    return count;
}

class CountingHandler : public ZuvGedcomHandler, public ZuvGedcomIndividualSink {
  public:
    void begin() override {}
    void end() override {}
    void submitter(const std::string&, const ZuvGedcomProperties&) override {}
    ZuvGedcomIndividualSink* newIndividual(const std::string&) override {
        ++count;
        return this;
    }
    void header(const ZuvGedcomProperties&) override {}
    void familyEvent(const std::string&, const std::string&, const std::string&,
                     const ZuvGedcomProperties&) override {
        ++count;
    }
    void child(const std::string&, const std::string&, const std::string&,
               const std::string&) override {
        ++count;
    }
    void adoption(const std::string&, const std::string&, const std::string&,
                  const ZuvGedcomProperties&) override {
        ++count;
    }
    bool isCancelled() override { return false; }
    void event(const std::string&, const ZuvGedcomProperties& props) override {
        count += static_cast<long>(props.size());
    }
    void end(const ZuvGedcomProperties& props) override {
        count += static_cast<long>(props.size());
    }
    void property(const std::string&, const std::wstring&) override { ++count; }

    long count = 0;
};

long read(std::istream& input) {
    CountingHandler handler;
    ZuvGedcomReader(handler, input, "bench.ged").read();
    return handler.count;
}

long readFile(const std::string& path) {
    CountingHandler handler;
    return ZuvReadGedcomFile(path, &handler) ? handler.count : -1;
}

// The objects made, counted; the time of the import alone in `milliseconds`.
long import(std::istream& input, double& milliseconds) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench.ged");
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    const BenchClock::time_point start = BenchClock::now();
    {
        ZuvGedcomImportHandler handler(database, false, nullptr);
        ZuvGedcomReader(handler, input, "bench.ged").read();
    }
    milliseconds = millisecondsSince(start);
    long count = database.getEventCount();
    for (const auto& entry : database.getFolders()) count += entry.second.getObjects().size();
    group.removeDatabase(dbid, false);
    return count;
}

long import(std::istream& input) {
    double milliseconds = 0;
    return import(input, milliseconds);
}

// The time of the first of three passes over the file and of the fastest,
// in milliseconds: the first pays for the memory that the process takes anew.
struct Times {
    double first = 0;
    double fastest = 0;
};

template <typename Pass>
Times best(const std::string& path, Pass pass) {
    Times times;
    for (int run = 0; run < 3; ++run) {
        std::ifstream input(path, std::ios::binary);
        const double milliseconds = pass(input);
        if (run == 0) times.first = times.fastest = milliseconds;
        times.fastest = std::min(times.fastest, milliseconds);
    }
    return times;
}

// What no import of that many objects can go below: as many events made
// through the model, each with a name and nothing else.
double makeBareObjects(long count) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bare");
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    const BenchClock::time_point start = BenchClock::now();
    for (long i = 0; i < count; ++i) {
        ZuvObject* object = database.createObject(ZuvUIdent(dbid, 0, ZUV_EVENT));
        if (object) object->setName(0, L"Object " + std::to_wstring(i));
    }
    const double milliseconds = millisecondsSince(start);
    group.removeDatabase(dbid, false);
    return milliseconds;
}

void compare(const std::string& path) {
    long lines = 0;
    const Times splitting = best(path, [&](std::istream& input) {
        const BenchClock::time_point start = BenchClock::now();
        lines = split(input);
        return millisecondsSince(start);
    });
    long counted = 0;
    const Times reading = best(path, [&](std::istream& input) {
        const BenchClock::time_point start = BenchClock::now();
        counted = read(input);
        return millisecondsSince(start);
    });
    long objects = 0;
    const Times importing = best(path, [&](std::istream& input) {
        double milliseconds = 0;
        objects = import(input, milliseconds);
        return milliseconds;
    });
    const Times bareObjects = best(path, [&](std::istream&) { return makeBareObjects(objects); });
    std::printf(
        "split lines:  %9.1f ms (%ld)\n"
        "reader alone: %9.1f ms (%ld counted, %.1fx the split; first pass %.1f ms)\n"
        "import:       %9.1f ms (%ld objects, %.1fx the split; first pass %.1f ms)\n"
        "bare objects: %9.1f ms (%.1fx the split; first pass %.1f ms)\n",
        splitting.fastest, lines, reading.fastest, counted, reading.fastest / splitting.fastest,
        reading.first, importing.fastest, objects, importing.fastest / splitting.fastest,
        importing.first, bareObjects.fastest, bareObjects.fastest / splitting.fastest,
        bareObjects.first);
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "gedcom_bench bare|split|read|import|compare FILE",
                                   2, 2);
    enum Mode { kBare, kSplit, kRead, kImport, kCompare };
    const int mode = arguments.word(1, "mode", {"bare", "split", "read", "import", "compare"});
    const char* file = arguments.operand(2, "FILE");
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    if (mode == kCompare) {
        compare(file);
        return 0;
    }
    const long count = mode == kBare     ? bare(input)
                       : mode == kSplit  ? split(input)
                       : mode == kImport ? import(input)
                                         : readFile(file);
    std::cout << count << "\n";
    return count < 0 ? 1 : 0;
}
