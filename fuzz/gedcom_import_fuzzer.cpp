// GEDCOM files come from other genealogy programs, often damaged or cut short:
// whatever they hold is imported as far as it reads, and the database that
// results can be written back.
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_import.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One database, emptied for every input: opening one costs more than most reads.
    static const int dbid = ZuvGetDatabaseGroup().addDatabase("fuzz.ged");
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().getDatabase(dbid);
    database.clear();
    database.setUri("fuzz.ged");
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    ZuvGedcomImportHandler handler(database, false, nullptr);
    ZuvGedcomReader(handler, input, "fuzz.ged").read();
    ZuvGedcomWriter writer("unused.ged");
    ZuvWriteGedcom(database, writer);
    return 0;
}
