// Times passes over one GEDCOM file: "bare" reads its bytes and counts line
// ends, "split" cuts it into level, tag and value lines, "read" runs the whole
// reader with a handler that only counts. Prints what it counted, so that no
// pass can be optimised away.
#include "timeline/storage/gedcom_reader.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gedcom_bench bare|split|read FILE\n";
        return 2;
    }
    std::ifstream input(argv[2], std::ios::binary);
    if (!input) {
        std::cerr << "cannot open " << argv[2] << "\n";
        return 1;
    }
    const std::string mode = argv[1];
    const long count = mode == "bare" ? bare(input) : mode == "split" ? split(input) : read(input);
    std::cout << count << "\n";
    return 0;
}
