// Runs the native round trip of the tests over a range of seeds: each seed's
// random model state is saved, read back and saved again, and must come back
// with every object and reference, and give the same bytes twice. Prints
// each fault found, then the seeds run and how many failed; fails when any
// did.
#include "timeline/support/random_round_trip.h"

#include "bench/seed_range.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/overview_cache_repository.h"

int main(int argc, char** argv) {
    const BenchArguments arguments(
        argc, argv, "native_random_round_trip_bench FIRST_SEED COUNT [BATCHES]", 2, 3);
    urdal::test::RandomModelSize size;
    size.batches = arguments.wholeNumber(3, "BATCHES", size.batches);
    return runSeedRange(arguments, {[&size](uint64_t seed, const std::filesystem::path& folder) {
                                        std::string faults =
                                            urdal::test::nativeRoundTripFaults(seed, size, folder);
                                        ZuvOVCacheRepository::releaseInstance();
                                        ZuvPropertyManager::releaseInstance();
                                        return faults;
                                    },
                                    {}});
}
