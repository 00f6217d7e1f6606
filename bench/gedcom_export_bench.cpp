// Imports a GEDCOM file into a database and exports the database as GEDCOM
// again, as a user opens a file and saves it: prints the time of each, taken
// once in this fresh process, in milliseconds, and the size of the export.
#include "stopwatch.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gedcom_export_bench IN.ged OUT.ged\n";
        return 2;
    }
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    ZuvDatabaseInstance& database = group.getDatabase(group.addDatabase("bench.ged"));
    BenchClock::time_point start = BenchClock::now();
    {
        ZuvGedcomImportHandler handler(database, false, nullptr);
        if (!ZuvReadGedcomFile(argv[1], &handler)) {
            std::cerr << "cannot read " << argv[1] << "\n";
            return 1;
        }
    }
    const double imported = millisecondsSince(start);
    start = BenchClock::now();
    if (!ZuvExportGedcom(database, argv[2])) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    const double exported = millisecondsSince(start);
    std::printf("import %.0f\nexport %.0f\nbytes %ju\n", imported, exported,
                static_cast<std::uintmax_t>(std::filesystem::file_size(argv[2])));
    return 0;
}
