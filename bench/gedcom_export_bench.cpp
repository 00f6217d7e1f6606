// Imports a GEDCOM file into a database and exports the database as GEDCOM
// again, as a user opens a file and saves it: prints the time of each, taken
// once in this fresh process, in milliseconds of wall time and of processor
// time (which a busy machine disturbs less), and the size of the export.
#include "stopwatch.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

double processorMillisecondsSince(std::clock_t start) {
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gedcom_export_bench IN.ged OUT.ged\n";
        return 2;
    }
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    ZuvDatabaseInstance& database = group.getDatabase(group.addDatabase("bench.ged"));
    BenchClock::time_point start = BenchClock::now();
    std::clock_t processor = std::clock();
    {
        ZuvGedcomImportHandler handler(database, false, nullptr);
        if (!ZuvReadGedcomFile(argv[1], &handler)) {
            std::cerr << "cannot read " << argv[1] << "\n";
            return 1;
        }
    }
    const double imported = millisecondsSince(start);
    const double importedProcessor = processorMillisecondsSince(processor);
    start = BenchClock::now();
    processor = std::clock();
    if (!ZuvExportGedcom(database, argv[2])) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    const double exported = millisecondsSince(start);
    const double exportedProcessor = processorMillisecondsSince(processor);
    std::printf("import %.0f %.0f\nexport %.0f %.0f\nbytes %ju\n", imported, importedProcessor,
                exported, exportedProcessor,
                static_cast<std::uintmax_t>(std::filesystem::file_size(argv[2])));
    return 0;
}
