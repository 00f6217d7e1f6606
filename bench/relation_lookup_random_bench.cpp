// Runs the relation lookup check of the tests over a range of seeds: in
// each seed's random model state, as made and as a native file of it reads
// back, the holder of every relation, and the tie that deleting each undoes
// first, must be those that a walk of every holder finds. Prints each fault
// found, then the seeds run and how many failed; fails when any did.
#include "timeline/support/relation_lookup_check.h"

#include "bench/seed_range.h"
#include "timeline/model/property_manager.h"

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "relation_lookup_random_bench FIRST_SEED COUNT", 2,
                                   2);
    long relations = 0;
    return runSeedRange(arguments,
                        {[&relations](uint64_t seed, const std::filesystem::path& folder) {
                             const urdal::test::RelationLookupCheck check =
                                 urdal::test::checkRelationLookups(seed, folder);
                             ZuvPropertyManager::releaseInstance();
                             relations += check.relations;
                             return check.faults;
                         },
                         [&relations] { return std::to_string(relations) + " relations"; }});
}
