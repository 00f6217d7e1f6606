#include "dates/stored_date.h"

#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/time_format.h"

#include <gtest/gtest.h>

namespace {

ZuvTime readStored(const char* text, const char* pattern, const char* calendar = "gregorian") {
    return ZuvReadStoredDate(text, ZuvCompiledFormat(pattern), ZuvTimeModifier::MOD_AROUND,
                             ZuvCalendar::find(calendar));
}

// A stored millennium reads as the millennium, at its first year, with the
// modifier and the calendar it was stored with; the date-text reader keeps
// its own rule, the century of ten times the numeral.
TEST(StoredDateTest, AMillenniumReadsBackAsItsMillennium) {
    struct Case {
        const char* text;
        int year;
    };
    const Case cases[] = {{"I", 1}, {"II", 1001}, {"III", 2001}, {"-I", -1000}, {"-II", -2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ZuvTime date = readStored(c.text, "MIL", "julian");
        EXPECT_EQ(date.getPrecision(), ZuvTimePrecision::DATE_MILLENNIUM);
        EXPECT_EQ(date.getYear(), c.year);
        EXPECT_EQ(date.getModifier(), ZuvTimeModifier::MOD_AROUND);
        EXPECT_EQ(date.getCalendar(), ZuvCalendar::find("julian"));
        EXPECT_EQ(date.format("MIL"), VwLocalToWide(c.text));
        // Rounded to its millennium's start, a year of it is that date.
        const ZuvTime yearOfIt(c.year + 500, 0, ZuvTimePrecision::DATE_YEAR,
                               ZuvTimeModifier::MOD_NONE, ZuvCalendar::find("julian"));
        EXPECT_EQ(yearOfIt.getPeriodStart(ZuvTimeUnit::MILLENNIUM, true), date);
    }
    const ZuvTime converted("II", "MIL", ZuvTimeModifier::MOD_NONE, nullptr);
    EXPECT_EQ(converted.getPrecision(), ZuvTimePrecision::DATE_CENTURY);
    EXPECT_EQ(converted.getCentury(), 20);
}

TEST(StoredDateTest, OtherPatternsReadAsTheDateTextReaderReadsThem) {
    EXPECT_EQ(readStored("XX", "CC").getCentury(), 20);
    EXPECT_EQ(readStored("XX", "CC").getPrecision(), ZuvTimePrecision::DATE_CENTURY);
    EXPECT_EQ(readStored("1914-07", "ADYYYY-MM"),
              ZuvTime("1914-07", "ADYYYY-MM", ZuvTimeModifier::MOD_NONE, nullptr));
    // No year 0 in the Gregorian calendar: no date, what it was stored with kept.
    for (const char* pattern : {"ADYYYY", "MIL"}) {
        SCOPED_TRACE(pattern);
        const ZuvTime none = readStored(pattern[0] == 'A' ? "0000" : "nothing", pattern);
        EXPECT_EQ(none.getPrecision(), ZuvTimePrecision::NONE);
        EXPECT_EQ(none.getModifier(), ZuvTimeModifier::MOD_AROUND);
    }
}

}  // namespace
