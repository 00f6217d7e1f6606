#include "timeline/support/gedcom_round_trip.h"

#include "gedcom_fixture.h"
#include "support/capturing_sink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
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

// The value of a DATE line as other programs write it: each letter in
// either case, and a full stop after some abbreviations ("Abt. 1880"). A
// calendar escape ("@#DFRENCH R@") keeps its capitals.
std::string inOtherProgramsCase(const std::string& value, std::mt19937_64& random) {
    static const std::vector<std::string> kAbbreviations = {"ABT", "CAL", "EST", "BEF",
                                                            "AFT", "BET", "INT"};
    std::istringstream words(value);
    std::string changed;
    for (std::string word; words >> word;) {
        if (!changed.empty()) changed += ' ';
        const bool abbreviation =
            std::find(kAbbreviations.begin(), kAbbreviations.end(), word) != kAbbreviations.end();
        if (word.find('@') == std::string::npos) {
            for (char& c : word) {
                if (c >= 'A' && c <= 'Z' && random() % 2 == 0) c = static_cast<char>(c - 'A' + 'a');
            }
        }
        changed += word;
        if (abbreviation && random() % 2 == 0) changed += '.';
    }
    return changed;
}

// The file with the value of each DATE line so written.
std::string withDatesInOtherProgramsCase(const std::string& text, std::mt19937_64& random) {
    std::istringstream lines(text);
    std::string changed;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t date = line.find(" DATE ");
        if (date != std::string::npos) {
            const std::size_t value = date + 6;
            line = line.substr(0, value) + inOtherProgramsCase(line.substr(value), random);
        }
        changed += line + '\n';
    }
    return changed;
}

// Random databases exported, their dates then written with their words and
// months in random case as other programs write them: read, they give the
// same export, and nothing is told.
TEST(GedcomRoundTripTest, DatesWrittenInAnyCaseReadAsTheExportWroteThem) {
    for (const std::uint64_t seed : {1, 2, 3}) {
        std::cout << "seed " << seed << "\n";
        SCOPED_TRACE("seed " + std::to_string(seed));
        urdal::test::GedcomDatabase original("original");
        urdal::test::GedcomDatabase readBack("read-back");
        urdal::test::fillRandomDatabase(original.database(), seed,
                                        urdal::test::gedcomPastTwoBatches());
        urdal::test::giveGedcomEvents(original.database(), seed);
        urdal::test::gedcomImport(readBack.database(),
                                  urdal::test::gedcomExport(original.database()));
        const std::string own = urdal::test::gedcomExport(readBack.database());
        for (const char* word : {" DATE ABT ", " DATE BET ", " AND ", " DATE BEF ", " B.C."}) {
            EXPECT_NE(own.find(word), std::string::npos) << word;
        }
        std::mt19937_64 random(seed);
        const std::string changed = withDatesInOtherProgramsCase(own, random);
        ASSERT_NE(changed, own);
        urdal::test::CapturingSink sink;
        urdal::test::gedcomImport(readBack.database(), changed);
        EXPECT_EQ(urdal::test::gedcomExport(readBack.database()), own);
        EXPECT_EQ(sink.warnings, std::vector<std::string>{});
    }
}

}  // namespace
