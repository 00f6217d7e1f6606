#include "timeline/support/gedcom_round_trip.h"

#include "gedcom_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>

namespace {

void expectRoundTrip(std::uint64_t seed, const urdal::test::RandomDatabaseSize& size) {
    std::cout << "seed " << seed << ", " << size.persons << " persons\n";
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(size.persons) + " persons");
    urdal::test::GedcomDatabase original("original");
    urdal::test::GedcomDatabase readBack("read-back");
    const std::vector<std::string> faults =
        urdal::test::gedcomRoundTripFaults(seed, original.database(), readBack.database(), size);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// Random databases exported, read back and exported again: the two exports
// are the same, and what the file carries of the persons, their births,
// deaths and titles, their couples and their children survives the first
// import. More seeds run in the round-trip fuzz target.
TEST(GedcomRoundTripTest, RandomDatabasesSurviveExportAndImport) {
    for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) expectRoundTrip(seed, {});
}

// The export handles its persons a batch at a time: a family tree past two
// batch edges.
TEST(GedcomRoundTripTest, AFamilyTreePastTwoBatchesSurvives) {
    expectRoundTrip(11, urdal::test::gedcomPastTwoBatches());
}

}  // namespace
