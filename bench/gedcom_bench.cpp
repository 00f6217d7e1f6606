// Times passes over one GEDCOM file: "bare" reads its bytes and counts line
// ends, "split" cuts it into level, tag and value lines, "read" runs the whole
// reader with a handler that only counts, "import" makes the file's persons,
// events, places and relations in a database. Prints what it counted, so that
// no pass can be optimised away. "compare" times the split and the import
// itself, each the best of three, and prints both.
#include "stopwatch.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"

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
    void child(const std::string&, const std::string&, const std::string&, const std::string&,
               const ZuvGedcomProperties&) override {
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

// The best of three passes over the file, in milliseconds.
template <typename Pass>
double best(const std::string& path, Pass pass) {
    double fastest = 0;
    for (int run = 0; run < 3; ++run) {
        std::ifstream input(path, std::ios::binary);
        const double milliseconds = pass(input);
        if (run == 0 || milliseconds < fastest) fastest = milliseconds;
    }
    return fastest;
}

void compare(const std::string& path) {
    long lines = 0;
    const double splitting = best(path, [&](std::istream& input) {
        const BenchClock::time_point start = BenchClock::now();
        lines = split(input);
        return millisecondsSince(start);
    });
    long objects = 0;
    const double importing = best(path, [&](std::istream& input) {
        double milliseconds = 0;
        objects = import(input, milliseconds);
        return milliseconds;
    });
    std::printf(
        "split lines: %9.1f ms (%ld)\nimport:      %9.1f ms (%ld objects, %.1fx the split)\n",
        splitting, lines, importing, objects, importing / splitting);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gedcom_bench bare|split|read|import|compare FILE\n";
        return 2;
    }
    std::ifstream input(argv[2], std::ios::binary);
    if (!input) {
        std::cerr << "cannot open " << argv[2] << "\n";
        return 1;
    }
    const std::string mode = argv[1];
    if (mode == "compare") {
        compare(argv[2]);
        return 0;
    }
    const long count = mode == "bare"     ? bare(input)
                       : mode == "split"  ? split(input)
                       : mode == "import" ? import(input)
                                          : read(input);
    std::cout << count << "\n";
    return 0;
}
