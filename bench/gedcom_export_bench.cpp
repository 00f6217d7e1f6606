// Imports a GEDCOM file into a database and exports the database as GEDCOM
// again, as a user opens a file and saves it: prints the time of each, taken
// once in this fresh process, in milliseconds of wall time and of processor
// time (which a busy machine disturbs less), and the size of the export.
#include "arguments.h"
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
    const BenchArguments arguments(argc, argv, "gedcom_export_bench IN.ged OUT.ged", 2, 2);
    const char* in = arguments.operand(1, "IN.ged");
    const char* out = arguments.operand(2, "OUT.ged");
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    ZuvDatabaseInstance& database = group.getDatabase(group.addDatabase("bench.ged"));
    BenchClock::time_point start = BenchClock::now();
    std::clock_t processor = std::clock();
    {
        ZuvGedcomImportHandler handler(database, false, nullptr);
        if (!ZuvReadGedcomFile(in, &handler)) {
            std::cerr << "cannot read " << in << "\n";
            return 1;
        }
    }
    const double imported = millisecondsSince(start);
    const double importedProcessor = processorMillisecondsSince(processor);
    start = BenchClock::now();
    processor = std::clock();
    if (!ZuvExportGedcom(database, out)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    const double exported = millisecondsSince(start);
    const double exportedProcessor = processorMillisecondsSince(processor);
    std::printf("import %.0f %.0f\nexport %.0f %.0f\nbytes %ju\n", imported, importedProcessor,
                exported, exportedProcessor,
                static_cast<std::uintmax_t>(std::filesystem::file_size(out)));
    return 0;
}
