#include "gedcom_round_trip.h"

#include "gedcom_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>

namespace {

// Random databases exported, read back and exported again: the two exports
// are the same, and what the file carries of the persons, their births,
// deaths and titles, their couples and their children survives the first
// import. More seeds run in the round-trip fuzz target.
TEST(GedcomRoundTripTest, RandomDatabasesSurviveExportAndImport) {
    for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        std::cout << "seed " << seed << "\n";
        SCOPED_TRACE("seed " + std::to_string(seed));
        urdal::test::GedcomDatabase original("original");
        urdal::test::GedcomDatabase readBack("read-back");
        const std::vector<std::string> faults =
            urdal::test::gedcomRoundTripFaults(seed, original.database(), readBack.database());
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

}  // namespace
