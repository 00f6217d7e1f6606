/*
 * Checks the Gregorian calendar singleton against fixed values: its identity, the leap rule
 * carried back before 1582 and into negative years, conversions to and from Julian day numbers,
 * Monday-first weekdays, epacts, paschal full moons, Easter, and month and weekday names by
 * language. Easter is also compared with an independent formula for 1583 to 5000. Before 1583 it
 * is checked against its own full moon instead. Dates are built with dayOf and compared with
 * expectDay.
 */
#include "dates/gregorian_calendar.h"

#include "calendar_test_support.h"
#include "dates/julian_calendar.h"
#include "dates/language_registry.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }

TEST(GregorianCalendarTest, Identity) {
    EXPECT_EQ(gregorian()->getName(), "gregorian");
    EXPECT_EQ(gregorian()->getType(), 0);
    EXPECT_TRUE(gregorian()->isDefault());
    EXPECT_EQ(gregorian()->getMonthCount(), 12);
    EXPECT_EQ(gregorian()->getGoldenNumber(2024), -1);
    EXPECT_EQ(gregorian()->getLabel(ZuvFrenchLanguageId), L"Grégorien");
}

TEST(GregorianCalendarTest, LeapYearsFollowTheGregorianRuleBefore1582Too) {
    struct Case {
        int year;
        bool leap;
    };
    // The negative cases fit a count with no year 0, where -1 stands for astronomical year 0: -1
    // and -401 fall on multiples of 4 and 400, while -101 is astronomical -100, a century not
    // divisible by 400.
    const Case cases[] = {{2000, true}, {1600, true}, {1900, false}, {2024, true},
                          {-1, true},   {-5, true},   {-101, false}, {-401, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(gregorian()->isLeapYear(c.year), c.leap);
    }
}

TEST(GregorianCalendarTest, ConvertsKnownJulianDays) {
    EXPECT_EQ(gregorian()->toJulianDay(dayOf(gregorian(), 2000, 1, 1)), 2451545);
    EXPECT_EQ(gregorian()->toJulianDay(dayOf(gregorian(), 1582, 10, 15)), 2299161);
    // A date holding only a year converts as 1 January of that year.
    EXPECT_EQ(gregorian()->toJulianDay(ZuvTime(2000, ZuvTimeModifier::MOD_NONE)), 2451545);
    // Julian day 0 is 24 November 4714 BC, written -4714 here. For the month date below, March
    // 2000 gives 2451545 + 31 + 29 = 2451605, with February's 29 days in the leap year 2000.
    EXPECT_EQ(gregorian()->toJulianDay(dayOf(gregorian(), -4714, 11, 24)), 0);
    // A month date stands for the first day of its month.
    EXPECT_EQ(
        gregorian()->toJulianDay(ZuvTime(2000, 3, false, ZuvTimeModifier::MOD_NONE, gregorian())),
        2451605);
    expectDay(gregorian()->fromJulianDay(2451545), gregorian(), 2000, 1, 1);
    expectDay(gregorian()->fromJulianDay(0), gregorian(), -4714, 11, 24);
    // A fraction stays on the day of its whole part: 2299160.9 lands on 14 October 1582, the day
    // before Julian day 2299161.
    expectDay(gregorian()->fromJulianDay(2299160.9), gregorian(), 1582, 10, 14);
    expectDay(gregorian()->fromJulianDay(2914694), gregorian(), 3268, 1, 22);
    EXPECT_EQ(gregorian()->fromJulianDay(2451545).getModifier(), ZuvTimeModifier::MOD_NONE);
}

TEST(GregorianCalendarTest, WeekDaysStartOnMondayAndNeverGoNegative) {
    // Weekdays run from Monday 0 to Sunday 6, so Saturday 1 January 2000 gives 5.
    EXPECT_EQ(gregorian()->getWeekDay(dayOf(gregorian(), 2000, 1, 1)), 5);
    EXPECT_EQ(gregorian()->getWeekDay(dayOf(gregorian(), 2024, 3, 24)), 6);
    // Julian day -1 was a Sunday, before the start of the Julian day count.
    EXPECT_EQ(gregorian()->getWeekDay(gregorian()->fromJulianDay(-1)), 6);
}

TEST(GregorianCalendarTest, EpactsFullMoonsAndEaster) {
    struct Case {
        int year;
        int epact;
        int fullMoonMonth, fullMoonDay;
        int easterMonth, easterDay;
    };
    const Case cases[] = {
        {2024, 19, 3, 25, 3, 31},
        {2025, 30, 4, 13, 4, 20},
        {2000, 24, 4, 18, 4, 23},
        {2011, 25, 4, 17, 4, 24},
        {1954, 25, 4, 17, 4, 18},
        {1818, 23, 3, 21, 3, 22},
        // The century term of the reform makes 1700 a year of epact 9.
        {1700, 9, 4, 4, 4, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(gregorian()->getEpact(c.year), c.epact);
        expectDay(gregorian()->getPaschalFullMoon(c.year), gregorian(), c.year, c.fullMoonMonth,
                  c.fullMoonDay);
        expectDay(gregorian()->getEasterSunday(c.year), gregorian(), c.year, c.easterMonth,
                  c.easterDay);
    }
}

// Easter by the anonymous Gregorian algorithm (Meeus, Jones, Butcher), which
// shares no step with the epact reckoning.
int easterDayOfMarch(int year) {
    // Worked for 2024: a = 10, b = 20, c = 24, h = 4, l = 5 and m = 0, so the result is 4 + 5 + 22
    // = 31, 31 March, as in the epact table above.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // The result counts days from 1 March, so values above 31 fall in April: 2025 gives 51, which
    // is 20 April.
    return h + l - 7 * m + 22;
}

TEST(GregorianCalendarTest, EasterIsTheTrueGregorianEasterInEveryYear) {
    // ASSERT ends the test at the first wrong year, which SCOPED_TRACE names, so one fault does
    // not report thousands of years.
    for (int year = 1583; year <= 5000; ++year) {
        SCOPED_TRACE(year);
        const int dayOfMarch = easterDayOfMarch(year);
        const ZuvTime easter = gregorian()->getEasterSunday(year);
        ASSERT_EQ(easter.getMonth(), dayOfMarch > 31 ? 4 : 3);
        ASSERT_EQ(easter.getDay(), dayOfMarch > 31 ? dayOfMarch - 31 : dayOfMarch);
    }
}

TEST(GregorianCalendarTest, ProlepticEasterIsASundaySoonAfterTheFullMoon) {
    for (int year = -3000; year < 1583; ++year) {
        // Year 0 is left out; the leap cases treat -1 as the year before 1.
        if (year == 0) {
            continue;
        }
        SCOPED_TRACE(year);
        const ZuvTime easter = gregorian()->getEasterSunday(year);
        ASSERT_EQ(gregorian()->getWeekDay(easter), 6);
        const long double days = gregorian()->toJulianDay(easter) -
                                 gregorian()->toJulianDay(gregorian()->getPaschalFullMoon(year));
        // Bounds of 1 and 7 days make Easter the Sunday strictly after the full moon, so a full
        // moon on a Sunday puts Easter a week later.
        ASSERT_GE(days, 1);
        ASSERT_LE(days, 7);
    }
}

TEST(GregorianCalendarTest, NamesByLanguageAndOutOfRangeIndexes) {
    EXPECT_STREQ(gregorian()->getMonthName(7, ZuvFrenchLanguageId), "Aout");
    EXPECT_STREQ(gregorian()->getMonthName(1, ZuvFrenchLanguageId), "Février");
    // An id 100 past French's answers the English tables.
    EXPECT_STREQ(gregorian()->getMonthName(0, ZuvFrenchLanguageId + 100), "January");
    EXPECT_STREQ(gregorian()->getWeekDayName(6, ZuvFrenchLanguageId + 100), "Sunday");
    EXPECT_STREQ(gregorian()->getWeekDayName(0, ZuvFrenchLanguageId), "Lundi");
    EXPECT_EQ(gregorian()->getWeekDayLabel(0, 0), L"monday");
    EXPECT_EQ(gregorian()->getMonthLabel(0, 0), L"");
    EXPECT_STREQ(gregorian()->getWeekDayNames(ZuvFrenchLanguageId)[6], "Dimanche");
    EXPECT_STREQ(gregorian()->getMonthNames(ZuvFrenchLanguageId)[11], "Décembre");
    // Indexes outside the tables answer the empty entry instead of reading beyond them.
    EXPECT_STREQ(gregorian()->getMonthName(12, 0), "");
    EXPECT_STREQ(gregorian()->getMonthName(-1, 0), "");
    EXPECT_STREQ(gregorian()->getWeekDayName(7, 0), "");
    EXPECT_EQ(gregorian()->getWeekDayLabel(-1, 0), L"");
    EXPECT_EQ(gregorian()->getMonthLabel(12, 0), L"");
}

TEST(GregorianCalendarTest, FromGregorianKeepsTheDateAndToGregorianConverts) {
    const ZuvCalendar* julian = ZuvJulianCalendar::instance();
    const ZuvTime julianDate = dayOf(julian, 2010, 1, 1);
    // fromGregorian on this calendar returns its argument unchanged, even a date of another
    // calendar.
    EXPECT_EQ(gregorian()->fromGregorian(julianDate), julianDate);
    // The calendars stand 13 days apart in 2010: Julian 1 January is Gregorian 14 January, and
    // Gregorian 8 January is Julian 26 December 2009.
    expectDay(julian->toGregorian(julianDate), gregorian(), 2010, 1, 14);
    expectDay(julian->fromGregorian(dayOf(gregorian(), 2010, 1, 8)), julian, 2009, 12, 26);
}

}  // namespace
