/*
 * Checks the text, rank and parse helpers for time units, precisions and modifiers. Printing
 * writes the enumerator name, or "UNKNOWN (n)" with the raw value when there is none. Ranks grow
 * from finer to coarser units. Reading takes only certain upper-case names and leaves NONE for any
 * other word.
 */
#include "dates/time_codes.h"

#include "base/output_stream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TimeCodesTest, NamesOfUnitsAndPrecisions) {
    std::ostringstream text;
    text << ZuvTimeUnit::DECADE << " " << ZuvTimePrecision::DATE << " "
         << ZuvTimePrecision::DATE_MILLENNIUM << " " << static_cast<ZuvTimeUnit>(7);
    // DATE_MILLENNIUM and the cast value 7 have no printable name, so each gets the UNKNOWN form
    // with its number in parentheses.
    EXPECT_EQ(text.str(), "DECADE DATE UNKNOWN (14) UNKNOWN (7)");
    EXPECT_STREQ(ZuvGetUnitName(ZuvTimeUnit::MILLENNIUM), "millenium");
    // An out-of-range unit gets the name none instead of failing. The modifier text likewise falls
    // back to an empty string, both for MOD_OPEN and for the unknown value 40.
    EXPECT_STREQ(ZuvGetUnitName(static_cast<ZuvTimeUnit>(99)), "none");
    EXPECT_STREQ(ZuvGetModifierText(ZuvTimeModifier::MOD_AROUND), "ar.");
    EXPECT_STREQ(ZuvGetModifierText(ZuvTimeModifier::MOD_OPEN), "");
    EXPECT_STREQ(ZuvGetModifierText(ZuvTimeModifier::MOD_TO), "to.");
    EXPECT_STREQ(ZuvGetModifierText(static_cast<ZuvTimeModifier>(40)), "");
}

TEST(TimeCodesTest, TraceStreamsWriteNamesOnlyWhileActive) {
    std::ostringstream text;
    VwOstream stream;
    stream.setStream(&text);
    // This is written before activate, so it must leave no trace in the string. Only what is
    // streamed after activate is expected, and the check comes after vwflush.
    stream << ZuvTimeUnit::HOUR;
    stream.activate();
    stream << ZuvTimeUnit::MINUTE << " " << ZuvTimePrecision::DATE_TIME_MINUTE << vwflush;
    EXPECT_EQ(text.str(), "MINUTE DATE_TIME_MINUTE");
}

TEST(TimeCodesTest, RanksOrderUnitsFromFineToCoarse) {
    EXPECT_EQ(ZuvGetUnitRank(ZuvTimeUnit::SECOND), 18);
    EXPECT_EQ(ZuvGetUnitRank(ZuvTimeUnit::FIFTY), 350);
    // Plain integers are ranked too. Here 9 and 12 give 50 and 80, while 24 and -1 lie outside the
    // known units and rank 0.
    EXPECT_EQ(ZuvGetUnitRank(9), 50);
    EXPECT_EQ(ZuvGetUnitRank(12), 80);
    EXPECT_EQ(ZuvGetUnitRank(24), 0);
    EXPECT_EQ(ZuvGetUnitRank(-1), 0);
    // A month is finer than a year precision, so the check passes. A decade is coarser, so it
    // fails.
    EXPECT_TRUE(ZuvIsUnitFinerOrEqual(ZuvTimeUnit::MONTH, ZuvTimePrecision::DATE_YEAR));
    EXPECT_FALSE(ZuvIsUnitFinerOrEqual(ZuvTimeUnit::DECADE, ZuvTimePrecision::DATE_YEAR));
    // FIFTY maps down to the year precision, while HOUR maps to the date-time hour precision.
    EXPECT_EQ(ZuvUnitToPrecision(ZuvTimeUnit::FIFTY), ZuvTimePrecision::DATE_YEAR);
    EXPECT_EQ(ZuvUnitToPrecision(ZuvTimeUnit::HOUR), ZuvTimePrecision::DATE_TIME_HOUR);
}

TEST(TimeCodesTest, ReadsUpperCaseNames) {
    std::istringstream text("FIFTY MILLENNIUM NONE year DATE_TIME_MINUTE DATE_DECADE");
    ZuvTimeUnit unit = ZuvTimeUnit::DAY;
    text >> unit;
    EXPECT_EQ(unit, ZuvTimeUnit::FIFTY);
    // The three words MILLENNIUM, NONE and year each leave unit as NONE. This shows that a
    // lower-case name is not accepted.
    for (int word = 0; word < 3; ++word) {
        text >> unit;
        EXPECT_EQ(unit, ZuvTimeUnit::NONE);
    }
    ZuvTimePrecision precision = ZuvTimePrecision::DATE;
    text >> precision;
    EXPECT_EQ(precision, ZuvTimePrecision::DATE_TIME_MINUTE);
    // DATE_DECADE is not a readable precision name, so the read gives NONE.
    text >> precision;
    EXPECT_EQ(precision, ZuvTimePrecision::NONE);
}

}  // namespace
