/*
 * Tests how ZuvTime reads text against a format pattern: the precision, year or century and
 * seconds into the year that each accepted text yields, which texts and field values leave the
 * date invalid, how year 0 depends on calendar and token, the range limits of Roman-numeral
 * centuries and millennia, Julian day numbers, and what parse returns. Most tests build dates
 * through the read helper and check them through getters such as getPrecision, getYear, getCentury
 * and getSeconds. The refusal cases also check that a failed read still keeps the calendar and
 * modifier it was given.
 */
#include "dates/time_parser.h"

#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using urdal::test::dayOf;

// Shortcuts to the calendar instances; the tests compare getCalendar against these pointers.
const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }
const ZuvCalendar* julian() { return ZuvJulianCalendar::instance(); }

// Fixes the modifier at MOD_NONE so only text, format and calendar vary, and defaults to
// Gregorian, which the first test's last check relies on.
ZuvTime read(const std::string& text, const std::string& format,
             const ZuvCalendar* calendar = gregorian()) {
    return ZuvTime(text, format, ZuvTimeModifier::MOD_NONE, calendar);
}

TEST(TimeParserTest, ReadsDatesOfEveryPrecision) {
    // n is the year, or the century when the precision is DATE_CENTURY; m is the seconds from the
    // start of that year, so 86400 means all of January 1 has passed.
    struct Case {
        const char* text;
        const char* format;
        ZuvTimePrecision precision;
        int n;
        uint32_t m;
    };
    const uint32_t secondsBeforeJanuary2 = 86400;
    // Worked values: "2009-03" gives 5097600, the 59 days of January and February times 86400, and
    // "10:20:30" adds 10*3600+20*60+30 = 37230. A slash matches a dash in the format, and leading
    // spaces and trailing text are accepted. YYYY reads 0 as -1 and -43 as -44, while ADYYYY keeps
    // 000000 as 0. DEC reads a decade number and yields its first year: 195 gives 1941 and -3
    // gives -21. MIL reads a millennium as the century ten times its number: II gives 20, -III
    // gives -30.
    const Case cases[] = {
        {"2009-01-02", "ADYYYY-MM-DD", ZuvTimePrecision::DATE, 2009, secondsBeforeJanuary2},
        {"2009/01/02", "ADYYYY-MM-DD", ZuvTimePrecision::DATE, 2009, secondsBeforeJanuary2},
        {"2009-01-02", "ADYYYY", ZuvTimePrecision::DATE_YEAR, 2009, 0},
        {"2009-03", "ADYYYY-MM", ZuvTimePrecision::DATE_MONTH, 2009, 5097600},
        {"  2009-01-01xyz", "ADYYYY-MM-DD", ZuvTimePrecision::DATE, 2009, 0},
        {"0000", "YYYY", ZuvTimePrecision::DATE_YEAR, -1, 0},
        {"0", "YYYY", ZuvTimePrecision::DATE_YEAR, -1, 0},
        {"000000", "ADYYYY", ZuvTimePrecision::DATE_YEAR, 0, 0},
        {"-43", "YYYY", ZuvTimePrecision::DATE_YEAR, -44, 0},
        {"195", "DEC", ZuvTimePrecision::DATE_YEAR, 1941, 0},
        {"-3", "DEC", ZuvTimePrecision::DATE_YEAR, -21, 0},
        {"XX", "CC", ZuvTimePrecision::DATE_CENTURY, 20, 0},
        {"-ii", "CC", ZuvTimePrecision::DATE_CENTURY, -2, 0},
        {"II", "MIL", ZuvTimePrecision::DATE_CENTURY, 20, 0},
        // The Roman numeral at the start of the word, as the French write centuries.
        {"XXe", "CC", ZuvTimePrecision::DATE_CENTURY, 20, 0},
        {"XXQ", "CC", ZuvTimePrecision::DATE_CENTURY, 20, 0},
        {"-IIIe", "MIL", ZuvTimePrecision::DATE_CENTURY, -30, 0},
        {"15 JAN 2009", "DD SM ADYYYY", ZuvTimePrecision::DATE, 2009, 14 * 86400},
        {"2009-01-02T10:20:30", "ADYYYY-MM-DDTHH24:MI:SS", ZuvTimePrecision::DATE_TIME, 2009,
         secondsBeforeJanuary2 + 37230},
        {"2009-01-02 10:20", "ADYYYY-MM-DD HH24:MI", ZuvTimePrecision::DATE_TIME_MINUTE, 2009,
         secondsBeforeJanuary2 + 37200},
        {"2009-01-02 23", "ADYYYY-MM-DD HH24", ZuvTimePrecision::DATE_TIME_HOUR, 2009,
         secondsBeforeJanuary2 + 23 * 3600},
        {"2009-01-01 23:59:59", "ADYYYY-MM-DD HH24:MI:SS", ZuvTimePrecision::DATE_TIME, 2009,
         86399},
        {"2008-02-29", "ADYYYY-MM-DD", ZuvTimePrecision::DATE, 2008, 59 * 86400},
        // No year stands for a year not read.
        {"9999999-12-31", "ADYYYY-MM-DD", ZuvTimePrecision::DATE, 9999999, 364 * 86400},
        {"9999999", "YYYY", ZuvTimePrecision::DATE_YEAR, 9999999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.format);
        const ZuvTime date = read(c.text, c.format);
        EXPECT_EQ(date.getPrecision(), c.precision);
        // At every precision, getValue(CENTURY) must agree with getCentury.
        EXPECT_EQ(date.getValue(ZuvTimeUnit::CENTURY), date.getCentury());
        EXPECT_EQ(date.getPrecision() == ZuvTimePrecision::DATE_CENTURY ? date.getCentury()
                                                                        : date.getYear(),
                  c.n);
        EXPECT_EQ(date.getSeconds(), c.m);
        EXPECT_EQ(date.getCalendar(), gregorian());
    }
}

// No century stands for a century not read either: the numeral of 9999999.
TEST(TimeParserTest, ReadsTheLargestCenturies) {
    // 9999 M's make 9,999,000 and CMXCIX adds 999, so the numeral is 9,999,999 and the text runs
    // to over ten thousand letters.
    const ZuvTime date = read(std::string(9999, 'M') + "CMXCIX", "CC");
    EXPECT_EQ(date.getPrecision(), ZuvTimePrecision::DATE_CENTURY);
    EXPECT_EQ(date.getCentury(), 9999999);
}

TEST(TimeParserTest, RefusesTextsThatDoNotFit) {
    struct Case {
        const char* text;
        const char* format;
    };
    // These cover text that ends before the format, separators and letter case that do not match,
    // month, day, hour, minute and second values out of range, numbers too large for 32 bits, and
    // century words with no leading numeral.
    const Case cases[] = {
        {"2009-01", "ADYYYY-MM-DD"},
        {"0", "ADYYYY"},
        // A 0 shorter than the token is read again, and nothing follows it.
        {"0000", "ADYYYY"},
        {"15-JAN-2009", "DD-SM-ADYYYY"},
        {"15 jan 2009", "DD SM ADYYYY"},
        {"2009-01-02 10", "ADYYYY-MM-DD HH12"},
        {"", "ADYYYY"},
        {"abc", "ADYYYY"},
        {"2009", "ADYYYY CC"},
        // Fields that the calendar does not hold would shift the date silently.
        {"2009-13-01", "ADYYYY-MM-DD"},
        {"2009-00-10", "ADYYYY-MM-DD"},
        {"2009-02-29", "ADYYYY-MM-DD"},
        {"2009-04-31", "ADYYYY-MM-DD"},
        {"2009-01-45", "ADYYYY-MM-DD"},
        {"2009-01-00", "ADYYYY-MM-DD"},
        {"2009--1-10", "ADYYYY-MM-DD"},
        {"2009-01-02 24:00", "ADYYYY-MM-DD HH24:MI"},
        {"2009-01-02 10:60", "ADYYYY-MM-DD HH24:MI"},
        {"2009-01-02 10:20:60", "ADYYYY-MM-DD HH24:MI:SS"},
        // Numbers beyond 32 bits and words that start with no Roman numeral.
        {"99999999999", "ADYYYY"},
        {"QXX", "CC"},
        {"NA", "CC"},
        {"-", "CC"},
        {"-e", "MIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.format);
        // Each read uses MOD_AROUND and the Julian calendar, so the checks below show both survive
        // a failed read; 2009 is not a Julian leap year, so 29 February is refused here too.
        const ZuvTime date(c.text, c.format, ZuvTimeModifier::MOD_AROUND, julian());
        EXPECT_FALSE(date.isValid());
        EXPECT_EQ(date.getCalendar(), julian());
        EXPECT_EQ(date.getModifier(), ZuvTimeModifier::MOD_AROUND);
    }
}

// A year 0 that the calendar or the token counts reads as the printer
// writes it, "0": the Indian year 0, and 1 BC of "YYYY". The Gregorian
// calendar has no year 0 that "ADYYYY" could name.
TEST(TimeParserTest, AYearZeroReadsAsItIsWritten) {
    // Found by name; the trace line dereferences each case's calendar, so this lookup has to
    // succeed.
    const ZuvCalendar* indian = ZuvCalendar::find("indian");
    struct Case {
        const char* text;
        const char* format;
        const ZuvCalendar* calendar;
        bool valid;
        int year, month, day;
    };
    const Case cases[] = {
        {"0-01-01", "ADYYYY-MM-DD", indian, true, 0, 1, 1},
        {"0000-12-30", "ADYYYY-MM-DD", indian, true, 0, 12, 30},
        {"000000-01-01", "ADYYYY-MM-DD", indian, true, 0, 1, 1},
        {"05/01/0", "DD/MM/ADYYYY", indian, true, 0, 1, 5},
        {"-1-12-30", "ADYYYY-MM-DD", indian, true, -1, 12, 30},
        // Once the "-01" after the 0 was read as the year, and the day after.
        {"0-01-01-05", "ADYYYY-MM-DD", indian, true, 0, 1, 1},
        {"0-12-31", "YYYY-MM-DD", gregorian(), true, -1, 12, 31},
        {"31/12/0", "DD/MM/YYYY", julian(), true, -1, 12, 31},
        {"0-01-01", "ADYYYY-MM-DD", gregorian(), false, 0, 0, 0},
        {"0000-01-01", "ADYYYY-MM-DD", gregorian(), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.text << " / " << c.format << " " << c.calendar->getName());
        const ZuvTime date = read(c.text, c.format, c.calendar);
        // ASSERT ends a case on a validity mismatch, so expectDay never runs on a date that failed
        // to read.
        ASSERT_EQ(date.isValid(), c.valid);
        if (c.valid) {
            urdal::test::expectDay(date, c.calendar, c.year, c.month, c.day);
        }
    }
}

TEST(TimeParserTest, CenturiesAndMillenniaMustHoldTheirYears) {
    // 21,474,836 centuries end with the year 2,147,483,600; one more would not fit.
    const std::string lastCentury = std::string(21474, 'M') + "DCCCXXXVI";
    // firstYear is the first year of the century read, which getYear answers at century precision.
    struct Case {
        std::string text;
        const char* format;
        bool valid;
        int firstYear;
    };
    // 21,474,836 centuries start at (21,474,836-1)*100+1 = 2,147,483,501; the negative one starts
    // at -2,147,483,600. MIL stores ten centuries per millennium, so 2,147,483 millennia become
    // century 21,474,830, which starts at year 2,147,482,901, while 2,147,484 would need century
    // 21,474,840, past the limit.
    const Case cases[] = {
        {lastCentury, "CC", true, 2147483501},
        {"-" + lastCentury, "CC", true, -2147483600},
        {std::string(21474, 'M') + "DCCCXXXVII", "CC", false, 0},
        {std::string(21475, 'M'), "CC", false, 0},
        {std::string(2147, 'M') + "CDLXXXIII", "MIL", true, 2147482901},
        {std::string(2147, 'M') + "CDLXXXIV", "MIL", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " letters / " << c.format);
        const ZuvTime date = read(c.text, c.format);
        ASSERT_EQ(date.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(date.getYear(), c.firstYear);
        }
    }
}

TEST(TimeParserTest, LeapDayFollowsTheInputCalendar) {
    // 1900 is not a Gregorian leap year but is a Julian one, so the same text is valid only with
    // the Julian calendar.
    EXPECT_FALSE(read("1900-02-29", "ADYYYY-MM-DD").isValid());
    EXPECT_TRUE(read("1900-02-29", "ADYYYY-MM-DD", julian()).isValid());
}

TEST(TimeParserTest, ReadsJulianDayNumbersIntoTheTargetCalendar) {
    // JDN 2451545 is 1 January 2000 in the Gregorian calendar; the Julian 1 January 2000 comes 13
    // days later, at 2451558. A leading space is accepted.
    const ZuvTime date = read("2451545", "JDN");
    EXPECT_EQ(date, dayOf(gregorian(), 2000, 1, 1));
    EXPECT_EQ(read(" 2451558", "JDN", julian()), dayOf(julian(), 2000, 1, 1));
    // Negative day numbers are accepted, not refused.
    EXPECT_EQ(read("-1", "JDN").getDay(), 23);
    // A text that is no number is not Julian day 0.
    for (const char* text : {"abc", "", "-", "99999999999"}) {
        EXPECT_FALSE(read(text, "JDN").isValid()) << text;
    }
}

TEST(TimeParserTest, ModifierOfTheCallerIsKeptButJulianDaysHaveNone) {
    // Text read as JDN drops the caller's modifier, and a null calendar falls back to Gregorian.
    EXPECT_EQ(ZuvTime("2009", "ADYYYY", ZuvTimeModifier::MOD_BEFORE, nullptr).getModifier(),
              ZuvTimeModifier::MOD_BEFORE);
    EXPECT_EQ(ZuvTime("2451545", "JDN", ZuvTimeModifier::MOD_BEFORE, nullptr).getModifier(),
              ZuvTimeModifier::MOD_NONE);
    EXPECT_EQ(ZuvTime("2009", "ADYYYY", ZuvTimeModifier::MOD_NONE, nullptr).getCalendar(),
              gregorian());
}

TEST(TimeParserTest, ParseAnswersTheReadPositionMinusThree) {
    ZuvTime date;
    // The same object is reused for each parse; the expected values count the trailing separator
    // as read, and the last parse leaves the date valid.
    EXPECT_EQ(date.parse("2009-01-02", "ADYYYY-MM-DD", ZuvTimeModifier::MOD_NONE, nullptr), -4);
    // The final empty separator reads one more character.
    EXPECT_EQ(date.parse("2009-01-02 2010", "ADYYYY-MM-DD", ZuvTimeModifier::MOD_NONE, nullptr), 9);
    EXPECT_EQ(date.parse("2009 - 2010", "ADYYYY", ZuvTimeModifier::MOD_NONE, nullptr), 3);
    EXPECT_TRUE(date.isValid());
}

TEST(TimeParserTest, DayOfYearWithoutMonthStaysWithinTheYear) {
    // DD with no MM is read as a day of the year, so 365 is the last day of 2009 and 366 is
    // refused.
    EXPECT_EQ(read("2009 365", "ADYYYY DD").getDayOfYear(), 365);
    EXPECT_FALSE(read("2009 366", "ADYYYY DD").isValid());
}

}  // namespace
