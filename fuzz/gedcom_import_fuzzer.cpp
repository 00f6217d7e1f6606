// GEDCOM files come from other genealogy programs, often damaged or cut short:
// whatever they hold is imported as far as it reads. The first import
// normalises the file; from then on an export read back and exported again
// gives the same file.
#include "fuzz/fuzz_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_import.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

std::string importAndExport(ZuvDatabaseInstance& database, const std::string& text) {
    database.clear();
    database.setUri("fuzz.ged");
    std::istringstream input(text);
    ZuvGedcomImportHandler handler(database, false, nullptr);
    ZuvGedcomReader(handler, input, "fuzz.ged").read();
    // The file, its submitter record and trailer included.
    ZuvGedcomWriter writer;
    ZuvWriteGedcom(database, writer);
    writer.close();
    return writer.getText();
}

// Families that the export is known to number or pair differently from one
// export to the next (regressions/gedcom_import): a husband and a wife of the
// same sex, a child of two families, whose parents the export pairs by the
// order of their relations, and a parent who is a child of his own family or
// married to his child. Such files are left out so that the run goes on to
// other faults.
bool hasUnstableFamily(const std::string& exported) {
    std::map<std::string, std::string> sexes;
    std::map<std::string, int> families;
    std::set<std::pair<std::string, std::string>> parentAndChild;
    std::set<std::pair<std::string, std::string>> couples;
    std::string individual;
    std::string husband;
    std::string wife;
    std::istringstream lines(exported);
    for (std::string line; std::getline(lines, line);) {
        const std::string value = line.size() > 7 ? line.substr(7) : "";
        if (line.starts_with("0 @I")) individual = line.substr(2, line.find(' ', 2) - 2);
        if (line.starts_with("1 SEX ")) sexes[individual] = line.substr(6);
        if (line.starts_with("0 ")) {
            husband.clear();
            wife.clear();
        }
        if (line.starts_with("1 HUSB ")) husband = value;
        if (line.starts_with("1 WIFE ")) {
            wife = value;
            if (husband.empty()) continue;
            if (sexes[husband] == sexes[wife]) return true;
            couples.insert({husband, wife});
            couples.insert({wife, husband});
        }
        if (line.starts_with("1 CHIL ")) {
            if (++families[value] > 1 || value == husband || value == wife) return true;
            parentAndChild.insert({husband, value});
            parentAndChild.insert({wife, value});
        }
    }
    for (const auto& pair : parentAndChild) {
        if (couples.count(pair)) return true;
    }
    return false;
}

// A CONT line long enough to be split is known to be continued one level too
// deep (regressions/gedcom_import), which the reader skips: left out too.
bool continuesTooDeep(const std::string& exported) {
    std::istringstream lines(exported);
    int previousLevel = -1;
    bool previousIsCont = false;
    for (std::string line; std::getline(lines, line);) {
        const int level = line.empty() ? -1 : line[0] - '0';
        if (previousIsCont && line.substr(1, 6) == " CONC " && level > previousLevel) return true;
        previousIsCont = line.substr(1, 6) == " CONT ";
        previousLevel = level;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    // One database, emptied for every input: opening one costs more than most reads.
    static const int dbid = ZuvGetDatabaseGroup().addDatabase("fuzz.ged");
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().getDatabase(dbid);
    const std::string first =
        importAndExport(database, std::string(reinterpret_cast<const char*>(data), size));
    if (hasUnstableFamily(first) || continuesTooDeep(first)) return 0;
    fuzzCheckSame("The exports", first, importAndExport(database, first));
    return 0;
}
