/*
 * Tests the French calendar singleton: its identity and Julian day range, conversion to and from
 * Julian days, leap years, the split of a year into twelve 30-day months and a thirteenth of
 * complementary days, ten-day weeks, the names of months, weekdays and days, the month tables,
 * Easter, and date arithmetic across the complementary days. Dates are built by year and day of
 * the year through dayOfYear, or by year, month and day through dayOf.
 */
#include "dates/french_calendar.h"

#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* french() { return ZuvFrenchCalendar::instance(); }

// Builds a French date from a year and its day of the year, the value the conversion tests read
// back with getDayOfYear.
ZuvTime dayOfYear(int year, int day) {
    return ZuvTime(year, day, true, ZuvTimeModifier::MOD_NONE, french());
}

TEST(FrenchCalendarTest, IdentityAndRange) {
    EXPECT_EQ(french()->getName(), "french");
    EXPECT_EQ(french()->getType(), 2);
    EXPECT_FALSE(french()->isDefault());
    // The first day, year 1 day 1, is Julian day 2375840, as the conversion cases show; the last
    // is year 1476 day 123.
    EXPECT_EQ(french()->getMinJulianDay(), 2375840);
    EXPECT_EQ(french()->getMaxJulianDay(), 2914694);
    EXPECT_EQ(french()->getMonthCount(), 13);
    EXPECT_EQ(french()->getDaysPerWeek(), 10);
}

TEST(FrenchCalendarTest, ConvertsToAndFromJulianDays) {
    struct Case {
        int year, dayOfYear;
        long double julianDay;
        int gregorianYear, gregorianMonth, gregorianDay;
    };
    // The last case is the highest Julian day, for which no Gregorian date is checked, so its
    // Gregorian fields are zero.
    const Case cases[] = {{1, 1, 2375840, 1792, 9, 22},
                          {8, 48, 2378444, 1799, 11, 9},
                          {14, 101, 2380688, 1806, 1, 1},
                          {1476, 123, 2914694, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(french()->toJulianDay(dayOfYear(c.year, c.dayOfYear)), c.julianDay);
        const ZuvTime date = french()->fromJulianDay(static_cast<double>(c.julianDay));
        EXPECT_EQ(date.getPrecision(), ZuvTimePrecision::DATE);
        EXPECT_EQ(date.getYear(), c.year);
        EXPECT_EQ(date.getDayOfYear(), c.dayOfYear);
        EXPECT_EQ(date.getModifier(), ZuvTimeModifier::MOD_NONE);
        if (c.year < 1476) {
            expectDay(french()->toGregorian(date), ZuvGregorianCalendar::instance(),
                      c.gregorianYear, c.gregorianMonth, c.gregorianDay);
        }
    }
    // The day before the first is invalid yet keeps the French calendar.
    const ZuvTime before = french()->fromJulianDay(2375839);
    EXPECT_FALSE(before.isValid());
    EXPECT_EQ(before.getCalendar(), french());
    EXPECT_FALSE(french()->fromJulianDay(0).isValid());
    // A year date stands for its first day.
    EXPECT_EQ(french()->toJulianDay(
                  ZuvTime(8, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE, french())),
              french()->toJulianDay(dayOfYear(8, 1)));
}

TEST(FrenchCalendarTest, LeapYears) {
    for (int year : {3, 7, 11, 15, 20, 24, 28, 400}) {
        EXPECT_TRUE(french()->isLeapYear(year)) << year;
    }
    // Year 0 and negative years are never leap, matching the 365-day count before year 1.
    for (int year : {4, 8, 16, 19, 21, 100, 4000, 0, -1, -4, -2000000000}) {
        EXPECT_FALSE(french()->isLeapYear(year)) << year;
    }
    // Year 3 lasts 366 days and year 4000 lasts 365.
    EXPECT_EQ(french()->toJulianDay(dayOfYear(4, 1)) - french()->toJulianDay(dayOfYear(3, 1)), 366);
    EXPECT_EQ(french()->toJulianDay(dayOfYear(4001, 1)) - french()->toJulianDay(dayOfYear(4000, 1)),
              365);
}

TEST(FrenchCalendarTest, YearsBeforeTheFirstHaveCommonLength) {
    // Years before the calendar began are counted back at 365 days each.
    EXPECT_EQ(french()->toJulianDay(dayOfYear(0, 1)), 2375840 - 365);
    // Year -5 is six years before year 1, counting year 0.
    EXPECT_EQ(french()->toJulianDay(dayOfYear(-5, 1)), 2375840 - 6 * 365);
    // 2000000001 * 365 needs the long long literal, as it exceeds the 32-bit range.
    EXPECT_EQ(french()->toJulianDay(dayOfYear(-2000000000, 1)), 2375840 - 2000000001LL * 365);
}

TEST(FrenchCalendarTest, DaysMonthsWeekdaysAndDecades) {
    struct Case {
        int dayOfYear, day, month, weekDay, week;
    };
    // Days 1 to 360 fall in twelve 30-day months and weeks of ten days, weekdays 0 to 9; day 31 is
    // month 2 day 1, weekday 0, week 4. Days 361 to 366 are month 13, with weekdays 10 to 15 and
    // week 37.
    const Case cases[] = {{1, 1, 1, 0, 1},     {10, 10, 1, 9, 1},    {30, 30, 1, 9, 3},
                          {31, 1, 2, 0, 4},    {360, 30, 12, 9, 36}, {361, 1, 13, 10, 37},
                          {366, 6, 13, 15, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayOfYear);
        const ZuvTime date = dayOfYear(3, c.dayOfYear);
        int day = 0;
        int month = 0;
        french()->getDayAndMonth(date, day, month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(french()->getWeekDay(date), c.weekDay);
        EXPECT_EQ(french()->getWeekNumber(date), c.week);
    }
    // Precision plays no part: a year date is on the first day of the first month.
    int day = 0;
    int month = 0;
    french()->getDayAndMonth(
        ZuvTime(8, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE, french()), day,
        month);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(month, 1);
}

// Month and weekday indexes start at 0; out-of-range months give Undefined and out-of-range
// weekdays and days an empty string. Day names are indexed by day of the year, 1 to 366.
TEST(FrenchCalendarTest, NamesOfMonthsWeekdaysAndDays) {
    EXPECT_STREQ(french()->getMonthName(0, 0), "Vendémiaire");
    EXPECT_STREQ(french()->getMonthName(3, 0), "Nivôse");
    EXPECT_STREQ(french()->getMonthName(12, 0), "Sanculotides");
    EXPECT_STREQ(french()->getMonthName(13, 0), "Undefined");
    EXPECT_STREQ(french()->getMonthName(-1, 0), "Undefined");
    EXPECT_EQ(french()->getMonthLabel(1, 7), L"Brumaire");
    EXPECT_EQ(french()->getMonthLabel(4, 0), L"Pluvi\u00f4se");
    EXPECT_STREQ(french()->getMonthNames(0)[13], "Undefined");

    EXPECT_STREQ(french()->getWeekDayName(0, 0), "Primidi");
    EXPECT_STREQ(french()->getWeekDayName(9, 0), "Decadi");
    EXPECT_STREQ(french()->getWeekDayName(10, 0), "Fête de la vertu");
    EXPECT_STREQ(french()->getWeekDayName(15, 0), "Jour de la révolution");
    EXPECT_STREQ(french()->getWeekDayName(16, 0), "");
    EXPECT_STREQ(french()->getWeekDayName(-1, 0), "");
    EXPECT_EQ(french()->getWeekDayLabel(13, 0), L"F\u00eate de l'opinion");
    EXPECT_STREQ(french()->getWeekDayNames(0)[14], "Fête des récompenses");

    struct Case {
        int dayOfYear;
        const char* name;
    };
    const Case cases[] = {{1, "Raisin"},
                          {15, "Âne"},
                          {25, "Bœuf"},
                          {48, "Dentelaire"},
                          {91, "Tourbe"},
                          {101, "Granit"},
                          {125, "taureau"},
                          {225, "Ver à soie"},
                          {297, "ail"},
                          {360, "Panier"},
                          {361, "Fête de la vertu"},
                          {366, "Jour de la révolution"},
                          {367, ""},
                          {0, ""},
                          {-5, ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(french()->getDayName(c.dayOfYear, 0), c.name) << c.dayOfYear;
    }
}

TEST(FrenchCalendarTest, MonthTables) {
    // 31104000 is 360 days of 86400 seconds: month 13 starts after twelve 30-day months in leap
    // and common years alike; month 14 gives -1, months 0 and 1 give 0.
    EXPECT_EQ(french()->getSecondsBeforeMonth(8, 13), 31104000);
    EXPECT_EQ(french()->getSecondsBeforeMonth(3, 13), 31104000);
    EXPECT_EQ(french()->getSecondsBeforeMonth(3, 14), -1);
    EXPECT_EQ(french()->getSecondsBeforeMonth(3, 1), 0);
    EXPECT_EQ(french()->getSecondsBeforeMonth(3, 0), 0);
    // Day 5 of month 2 follows the 30 days of month 1 and 4 days of its own month.
    EXPECT_EQ(french()->getSecondsBeforeDay(3, 2, 5), (30 + 4) * 86400);
    // The leap year 3 has six complementary days and year 4 five; lengths outside months 1 to 13
    // are 0, and the arrays are indexed from 0, so index 12 is month 13.
    EXPECT_EQ(french()->getMonthLength(3, 13), 6);
    EXPECT_EQ(french()->getMonthLength(4, 13), 5);
    EXPECT_EQ(french()->getMonthLength(4, 12), 30);
    EXPECT_EQ(french()->getMonthLength(4, 14), 0);
    EXPECT_EQ(french()->getMonthLength(4, 0), 0);
    EXPECT_EQ(french()->getDaysThroughMonth(3, 13), 366);
    EXPECT_EQ(french()->getDaysThroughMonth(4, 13), 365);
    EXPECT_EQ(french()->getDaysThroughMonth(4, 5), 150);
    EXPECT_EQ(french()->getMonthLengths(3)[12], 6);
    EXPECT_EQ(french()->getCumulativeDays(4)[12], 365);
}

TEST(FrenchCalendarTest, EasterFollowsTheJulianFullMoons) {
    // Golden number 1 gives April 5 in the Julian table: day 5 of Nivôse.
    EXPECT_EQ(french()->getGoldenNumber(19), 1);
    EXPECT_EQ(french()->getEpact(20), 11);
    const ZuvTime fullMoon = french()->getPaschalFullMoon(19);
    EXPECT_EQ(fullMoon, dayOf(french(), 19, 4, 5));
    const ZuvTime easter = french()->getEasterSunday(19);
    EXPECT_EQ(easter, dayOf(french(), 19, 4, 8));
    EXPECT_EQ(french()->getWeekDay(easter), 7);
    // A negative year gives invalid dates, and the full moon then reports the Gregorian calendar,
    // not the French one.
    EXPECT_FALSE(french()->getPaschalFullMoon(-5).isValid());
    EXPECT_EQ(french()->getPaschalFullMoon(-5).getCalendar(), ZuvGregorianCalendar::instance());
    EXPECT_FALSE(french()->getEasterSunday(-5).isValid());
}

TEST(FrenchCalendarTest, ArithmeticReachesTheComplementaryDays) {
    // A month after Fructidor 30 of year 8 is day 5 of month 13, as the common year has five
    // complementary days; the day stays 5 into year 9, and 14 months back reaches month 13 of year
    // 7.
    const ZuvTime fructidor = dayOf(french(), 8, 12, 30);
    ZuvTime next = fructidor;
    next.add(ZuvTimeUnit::MONTH, 1, false);
    EXPECT_EQ(next, dayOf(french(), 8, 13, 5));
    next.add(ZuvTimeUnit::MONTH, 1, false);
    EXPECT_EQ(next, dayOf(french(), 9, 1, 5));
    next.add(ZuvTimeUnit::MONTH, -14, false);
    EXPECT_EQ(next, dayOf(french(), 7, 13, 5));

    // Year 3 has six complementary days, so six days after its first lands on year 4 day 1, and
    // one day back returns to the sixth.
    ZuvTime days = dayOf(french(), 3, 13, 1);
    days.add(ZuvTimeUnit::DAY, 6, false);
    EXPECT_EQ(days, dayOf(french(), 4, 1, 1));
    days.add(ZuvTimeUnit::DAY, -1, false);
    EXPECT_EQ(days, dayOf(french(), 3, 13, 6));

    // Rounding up to a month from a complementary day moves to the first month of the next year.
    ZuvTime month = dayOf(french(), 8, 13, 2);
    month.round(ZuvTimeUnit::MONTH, false, true);
    EXPECT_EQ(month, ZuvTime(9, 1, false, ZuvTimeModifier::MOD_NONE, french()));
    // Year 9 starts 13 months after year 8, counting month 13.
    EXPECT_EQ(static_cast<double>(
                  dayOf(french(), 9, 1, 1)
                      .getDifference(dayOf(french(), 8, 1, 1), ZuvTimeUnit::MONTH, false)),
              13.0);
    // Across two billion years the day difference from year 1 must still equal the Julian day of
    // year 2000000000 less 2375840, the Julian day of year 1.
    EXPECT_EQ(
        static_cast<double>(dayOf(french(), 2000000000, 1, 1)
                                .getDifference(dayOf(french(), 1, 1, 1), ZuvTimeUnit::DAY, false)),
        static_cast<double>(french()->toJulianDay(dayOf(french(), 2000000000, 1, 1)) - 2375840));
}

}  // namespace
