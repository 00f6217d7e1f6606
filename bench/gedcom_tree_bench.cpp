// The least that any GEDCOM library pays before it makes anything of the
// data: reads a file once and builds its syntax tree, each line's level,
// xref, tag and value as strings, grouped into one record per level-0 line.
// Run as a fresh process beside the import, it is the import's baseline.
// Prints the records and lines it holds, so that nothing is optimised away.
#include "arguments.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Line {
    int level = 0;
    std::string xref;
    std::string tag;
    std::string value;
};

struct Record {
    std::vector<Line> lines;
};

// The next word of `rest` (up to a blank), taken off its front.
std::string_view word(std::string_view& rest) {
    const size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view taken = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return taken;
}

// False for a line without a level and a tag.
bool parse(std::string_view text, Line& line) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::string_view level = word(text);
    if (level.empty() || level.size() > 2) return false;
    line.level = std::atoi(std::string(level).c_str());
    std::string_view tag = word(text);
    if (!tag.empty() && tag.front() == '@') {
        line.xref = tag;
        tag = word(text);
    }
    if (tag.empty()) return false;
    line.tag = tag;
    line.value = text;
    return true;
}

std::vector<Record> readTree(std::istream& input) {
    std::vector<Record> records;
    std::string text;
    while (std::getline(input, text)) {
        Line line;
        if (!parse(text, line)) continue;
        if (line.level == 0 || records.empty()) records.emplace_back();
        records.back().lines.push_back(std::move(line));
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "gedcom_tree_bench FILE", 1, 1);
    const char* file = arguments.operand(1, "FILE");
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    const std::vector<Record> records = readTree(input);
    size_t lines = 0;
    for (const Record& record : records) lines += record.lines.size();
    std::cout << records.size() << " records, " << lines << " lines\n";
    return 0;
}
