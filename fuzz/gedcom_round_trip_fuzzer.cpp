// Random databases of the seed that the input's first bytes give, now and
// then of more persons than a batch of the export, exported as GEDCOM and
// read back: what the file carries survives, and the export of what was read
// back is stable. The tests run a few seeds; this runs many.
#include "fuzz/fuzz_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/gedcom_round_trip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

ZuvDatabaseInstance& emptyDatabase(int dbid) {
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().getDatabase(dbid);
    const std::string uri = database.getUri();
    database.clear();
    database.setUri(uri);
    return database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    static const int original = ZuvGetDatabaseGroup().addDatabase("original.udx");
    static const int readBack = ZuvGetDatabaseGroup().addDatabase("read-back.ged");
    uint64_t seed = 0;
    std::memcpy(&seed, data, std::min(size, sizeof seed));
    // A byte past the seed asks now and then for a family tree past two of
    // the export's batch edges: one costs as much as fifty small databases,
    // and one input in 64 of them gives the two kinds about equal time.
    const bool pastTwoBatches = size > sizeof seed && data[sizeof seed] % 64 == 0;
    const urdal::test::RandomDatabaseSize databaseSize =
        pastTwoBatches ? urdal::test::gedcomPastTwoBatches() : urdal::test::RandomDatabaseSize{};
    const std::vector<std::string> faults = urdal::test::gedcomRoundTripFaults(
        seed, emptyDatabase(original), emptyDatabase(readBack), databaseSize);
    if (faults.empty()) return 0;
    std::cerr << "seed " << seed << ", " << databaseSize.persons << " persons:\n";
    for (const std::string& fault : faults) std::cerr << fault << "\n";
    std::abort();
}
