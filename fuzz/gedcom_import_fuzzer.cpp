// GEDCOM files come from other genealogy programs, often damaged or cut short:
// whatever they hold is imported as far as it reads. The first import
// normalises the file; from then on an export read back and exported again
// gives the same file, and its import has nothing to tell: the export is
// whole and every date that it writes is read.
#include "fuzz/fuzz_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps the warnings, which the first import may give and no later one.
class WarningSink : public SilentSink {
  public:
    void warning(const std::string& message, int) override { warnings.push_back(message); }

    std::vector<std::string> warnings;
};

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WarningSink sink;
    VwSetMessageSink(&sink);
    // One database, emptied for every input: opening one costs more than most reads.
    static const int dbid = ZuvGetDatabaseGroup().addDatabase("fuzz.ged");
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().getDatabase(dbid);
    const std::string first =
        importAndExport(database, std::string(reinterpret_cast<const char*>(data), size));
    sink.warnings.clear();
    fuzzCheckSame("The exports", first, importAndExport(database, first));
    if (!sink.warnings.empty()) {
        std::cerr << "The import of an export told:\n"
                  << sink.warnings.front() << "\n--- export\n"
                  << first << "\n";
        std::abort();
    }
    return 0;
}
