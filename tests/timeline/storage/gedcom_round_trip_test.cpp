#include "timeline/support/gedcom_round_trip.h"

#include "gedcom_fixture.h"
#include "support/capturing_sink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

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

// Random databases exported, their dates then written with their words and
// months in random case as other programs write them: read, they give the
// same export, and nothing is told. Every round trip above reads its dates
// so; here a family tree shows that the dates so written hold the words.
TEST(GedcomRoundTripTest, DatesWrittenInAnyCaseReadAsTheExportWroteThem) {
    constexpr std::uint64_t kSeed = 1;
    std::cout << "seed " << kSeed << "\n";
    urdal::test::GedcomDatabase original("original");
    urdal::test::GedcomDatabase readBack("read-back");
    urdal::test::fillRandomDatabase(original.database(), kSeed,
                                    urdal::test::gedcomPastTwoBatches());
    urdal::test::giveGedcomEvents(original.database(), kSeed);
    urdal::test::gedcomImport(readBack.database(), urdal::test::gedcomExport(original.database()));
    const std::string own = urdal::test::gedcomExport(readBack.database());
    for (const char* word : {" DATE ABT ", " DATE BET ", " AND ", " DATE BEF ", " B.C."}) {
        EXPECT_NE(own.find(word), std::string::npos) << word;
    }
    const std::string changed = urdal::test::gedcomDatesInAnyCase(own, kSeed);
    ASSERT_NE(changed, own);
    urdal::test::CapturingSink sink;
    urdal::test::gedcomImport(readBack.database(), changed);
    EXPECT_EQ(urdal::test::gedcomExport(readBack.database()), own);
    EXPECT_EQ(sink.warnings, std::vector<std::string>{});
}

}  // namespace
