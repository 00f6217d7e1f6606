// Random databases of the seed that the input's first eight bytes give, now
// and then of more persons than a batch of the export, exported as GEDCOM and
// read back: what the file carries survives, and the export of what was read
// back is stable. The tests run a few seeds; this runs many, with
// -max_len=9 (the bytes past the ninth are not read).
#include "fuzz/fuzz_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/support/gedcom_round_trip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

namespace {

// The byte past the seed asks one time in 256 for a family tree past two of
// the export's batch edges: one costs as much as 300 small databases, so the
// two kinds get about equal time. The byte is mixed with the seed so that any
// change to the input draws the size afresh. Alone, it would be kept by most
// mutations of a large tree's input; as each large tree brings new coverage
// into the corpus, they would soon be nearly all that the run does.
bool asksPastTwoBatches(uint64_t seed, const uint8_t* data, size_t size) {
    return size > sizeof seed && (std::mt19937_64(seed)() ^ data[sizeof seed]) % 256 == 0;
}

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
    const urdal::test::RandomDatabaseSize databaseSize = asksPastTwoBatches(seed, data, size)
                                                             ? urdal::test::gedcomPastTwoBatches()
                                                             : urdal::test::RandomDatabaseSize{};
    const std::vector<std::string> faults = urdal::test::gedcomRoundTripFaults(
        seed, emptyDatabase(original), emptyDatabase(readBack), databaseSize);
    if (faults.empty()) return 0;
    std::cerr << "seed " << seed << ", " << databaseSize.persons << " persons:\n";
    for (const std::string& fault : faults) std::cerr << fault << "\n";
    std::abort();
}
