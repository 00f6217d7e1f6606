/*
 * Checks the Julian calendar singleton: its identity and the names it shares, Julian day
 * conversions, the every-fourth-year leap rule, golden numbers and epacts, and paschal full moons
 * and Easter, with Easter also carried into the Gregorian calendar.
 */
#include "dates/julian_calendar.h"

#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"
#include "dates/language_registry.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* julian() { return ZuvJulianCalendar::instance(); }

TEST(JulianCalendarTest, Identity) {
    EXPECT_EQ(julian()->getName(), "julian");
    EXPECT_EQ(julian()->getType(), 1);
    EXPECT_FALSE(julian()->isDefault());
    EXPECT_EQ(julian()->reservedQueryA(5), 0);
    EXPECT_EQ(julian()->getLabel(ZuvFrenchLanguageId), L"Julien");
    EXPECT_STREQ(julian()->getMonthName(7, ZuvFrenchLanguageId), "Aout");
    EXPECT_EQ(julian()->getWeekDayLabel(6, 0), L"sunday");
}

TEST(JulianCalendarTest, ConvertsKnownJulianDays) {
    // Julian 1 January 2000 falls 13 days after the Gregorian one, 2451545 + 13 = 2451558, and 4
    // October 1582 is the day before Gregorian 15 October.
    EXPECT_EQ(julian()->toJulianDay(dayOf(julian(), 2000, 1, 1)), 2451558);
    EXPECT_EQ(julian()->toJulianDay(dayOf(julian(), 1582, 10, 4)), 2299160);
    EXPECT_EQ(julian()->toJulianDay(dayOf(julian(), -4713, 1, 1)), 0);
    expectDay(julian()->fromJulianDay(0), julian(), -4713, 1, 1);
    expectDay(julian()->fromJulianDay(2914694), julian(), 3267, 12, 31);
}

TEST(JulianCalendarTest, LeapYearEveryFourthYear) {
    // Unlike the Gregorian rule, 1900 is leap, and so are -1 and -5, read as years 0 and -4.
    for (int year : {1900, 4, -1, -5}) {
        EXPECT_TRUE(julian()->isLeapYear(year)) << year;
    }
    EXPECT_FALSE(julian()->isLeapYear(1901));
}

TEST(JulianCalendarTest, GoldenNumbersAndEpacts) {
    // The cases fit year % 19 + 1 with C++'s truncating remainder and an epact of 11 × (golden −
    // 1) mod 30: 2024 gives 11 and 20, -19 gives 1, and -1 and -20 give 0.
    EXPECT_EQ(julian()->getGoldenNumber(2024), 11);
    EXPECT_EQ(julian()->getEpact(2024), 20);
    EXPECT_EQ(julian()->getGoldenNumber(-19), 1);
    EXPECT_EQ(julian()->getGoldenNumber(-1), 0);
    EXPECT_EQ(julian()->getGoldenNumber(-20), 0);
    // A golden number of 0 gives no full moon, whose precision is NONE, and no valid Easter.
    EXPECT_EQ(julian()->getPaschalFullMoon(-1).getPrecision(), ZuvTimePrecision::NONE);
    EXPECT_FALSE(julian()->getEasterSunday(-20).isValid());
}

TEST(JulianCalendarTest, FullMoonsAndEaster) {
    struct Case {
        int year;
        int fullMoonMonth, fullMoonDay;
        int easterMonth, easterDay;
        int gregorianMonth, gregorianDay;
    };
    const Case cases[] = {
        {2024, 4, 15, 4, 22, 5, 5},
        {2025, 4, 4, 4, 7, 4, 20},
        {2000, 4, 10, 4, 17, 4, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        expectDay(julian()->getPaschalFullMoon(c.year), julian(), c.year, c.fullMoonMonth,
                  c.fullMoonDay);
        const ZuvTime easter = julian()->getEasterSunday(c.year);
        expectDay(easter, julian(), c.year, c.easterMonth, c.easterDay);
        expectDay(julian()->toGregorian(easter), ZuvGregorianCalendar::instance(), c.year,
                  c.gregorianMonth, c.gregorianDay);
    }
}

TEST(JulianCalendarTest, FullMoonTableOfTheGoldenNumbers) {
    struct Case {
        int golden;
        int month, day;
    };
    const Case cases[] = {{1, 4, 5},  {2, 3, 25},  {5, 3, 22}, {8, 4, 18},
                          {12, 4, 4}, {16, 3, 21}, {19, 4, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // Consecutive years from 1900 run through golden numbers 1 to 19 in order.
        const int year = 1900 + c.golden - 1;  // 1900 has golden number 1
        ASSERT_EQ(julian()->getGoldenNumber(year), c.golden);
        expectDay(julian()->getPaschalFullMoon(year), julian(), year, c.month, c.day);
    }
}

}  // namespace
