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
#include <sstream>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    // One database, emptied for every input: opening one costs more than most reads.
    static const int dbid = ZuvGetDatabaseGroup().addDatabase("fuzz.ged");
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().getDatabase(dbid);
    const std::string first =
        importAndExport(database, std::string(reinterpret_cast<const char*>(data), size));
    fuzzCheckSame("The exports", first, importAndExport(database, first));
    return 0;
}
