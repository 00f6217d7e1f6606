/*
 * Checks the Indian calendar singleton: its identity and lowest Julian day, the Julian days and
 * Gregorian dates on which its years begin, the mapping of Gregorian days into its months, its
 * leap rule and month tables, and its names. It has no golden number, epact or paschal full moon,
 * and its Easter query answers a date tagged with the Gregorian calendar.
 */
#include "dates/indian_calendar.h"

#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* indian() { return ZuvIndianCalendar::instance(); }
const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }

TEST(IndianCalendarTest, IdentityRangeAndNoEaster) {
    EXPECT_EQ(indian()->getName(), "indian");
    EXPECT_EQ(indian()->getType(), 3);
    EXPECT_FALSE(indian()->isDefault());
    // Julian day 1721506 is 1 Chaitra -77, which the start-of-year cases put on 22 March of
    // Gregorian year 1.
    EXPECT_EQ(indian()->getMinJulianDay(), 1721506);
    EXPECT_EQ(indian()->getMonthCount(), 12);
    EXPECT_EQ(indian()->getGoldenNumber(1945), -1);
    EXPECT_EQ(indian()->getEpact(1945), -1);
    EXPECT_FALSE(indian()->getPaschalFullMoon(1945).isValid());
    EXPECT_EQ(indian()->getEasterSunday(1945).getCalendar(), gregorian());
}

TEST(IndianCalendarTest, StartsOfYears) {
    struct Case {
        int year;
        long double julianDay;
        int gregorianYear, gregorianMonth, gregorianDay;
    };
    // Years begin on 22 March of the Gregorian year 78 later, or 21 March when that year is leap,
    // as 1946 does in 2024. Year 0 exists here, 365 days before year 1.
    const Case cases[] = {{1946, 2460391, 2024, 3, 21},
                          {1945, 2460026, 2023, 3, 22},
                          {1, 1749995, 79, 3, 22},
                          {0, 1749630, 78, 3, 22},
                          {-77, 1721506, 1, 3, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const ZuvTime first = dayOf(indian(), c.year, 1, 1);
        EXPECT_EQ(indian()->toJulianDay(first), c.julianDay);
        expectDay(indian()->toGregorian(first), gregorian(), c.gregorianYear, c.gregorianMonth,
                  c.gregorianDay);
    }
}

TEST(IndianCalendarTest, GregorianDaysInIndianMonths) {
    struct Case {
        int gregorianYear, gregorianMonth, gregorianDay;
        int year, month, day;
    };
    // Chaitra has 30 days, or 31 in a leap year: 20 April ends it in 2023 but is its 31st day in
    // 2024.
    const Case cases[] = {{2023, 4, 20, 1945, 1, 30}, {2023, 4, 21, 1945, 2, 1},
                          {2024, 4, 20, 1946, 1, 31}, {2024, 3, 20, 1945, 12, 30},
                          {2023, 9, 22, 1945, 6, 31}, {2023, 9, 23, 1945, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.gregorianYear << "-" << c.gregorianMonth << "-" << c.gregorianDay);
        const ZuvTime gregorianDate =
            dayOf(gregorian(), c.gregorianYear, c.gregorianMonth, c.gregorianDay);
        expectDay(indian()->fromGregorian(gregorianDate), indian(), c.year, c.month, c.day);
    }
    // One day before the lowest Julian day gives an invalid date that still names the Indian
    // calendar.
    EXPECT_FALSE(indian()->fromJulianDay(1721505).isValid());
    EXPECT_EQ(indian()->fromJulianDay(1721505).getCalendar(), indian());
    expectDay(indian()->fromJulianDay(1721506), indian(), -77, 1, 1);
    expectDay(indian()->fromJulianDay(2914694), indian(), 3189, 11, 2);
}

TEST(IndianCalendarTest, LeapYearsAndMonthTables) {
    // A year is leap when its Gregorian year, 78 later, is leap: 1946 goes with 2024 and -78 with
    // year 0. 2147483602 + 78 would pass INT_MAX, so these cases pin the rule at the top of the
    // int range.
    for (int year : {1922, 1946, -78, 2147483602}) {
        EXPECT_TRUE(indian()->isLeapYear(year)) << year;
    }
    for (int year : {1945, 2022, -77, 2147483645}) {
        EXPECT_FALSE(indian()->isLeapYear(year)) << year;
    }
    struct Case {
        int year, month, length, daysThrough;
    };
    // Months 2 to 6 have 31 days and months 7 to 12 have 30, so through month 6 a common year
    // holds 30 + 5 × 31 = 185 days. A whole year holds 365 or 366, and months outside 1 to 12 give
    // 0.
    const Case cases[] = {{1945, 1, 30, 30},  {1946, 1, 31, 31},   {1945, 6, 31, 185},
                          {1945, 7, 30, 215}, {1946, 12, 30, 366}, {1945, 12, 30, 365},
                          {1945, 13, 0, 0},   {1945, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(indian()->getMonthLength(c.year, c.month), c.length);
        EXPECT_EQ(indian()->getDaysThroughMonth(c.year, c.month), c.daysThrough);
    }
    EXPECT_EQ(indian()->getSecondsBeforeMonth(1945, 2), 30 * 86400);
    // A month past 12 answers -1 seconds, while month 1 answers 0.
    EXPECT_EQ(indian()->getSecondsBeforeMonth(1945, 13), -1);
    EXPECT_EQ(indian()->getSecondsBeforeMonth(1945, 1), 0);
}

TEST(IndianCalendarTest, NamesAndWeekdays) {
    EXPECT_STREQ(indian()->getMonthName(0, 0), "Chaitra");
    EXPECT_STREQ(indian()->getMonthName(11, 0), "Phalguna");
    // Out-of-range month indexes answer "Undefined", but an out-of-range weekday answers the empty
    // string.
    EXPECT_STREQ(indian()->getMonthName(12, 0), "Undefined");
    EXPECT_STREQ(indian()->getMonthName(-1, 0), "Undefined");
    EXPECT_EQ(indian()->getMonthLabel(8, 0), L"Agrahayana");
    EXPECT_STREQ(indian()->getWeekDayName(1, 0), "Mañgalvã");
    EXPECT_EQ(indian()->getWeekDayLabel(6, 0), L"Ravi\u00e3ra");
    EXPECT_STREQ(indian()->getWeekDayName(7, 0), "");
    EXPECT_STREQ(indian()->getWeekDayNames(0)[0], "Somavãra");
    // 1 Chaitra 1946 was Thursday 21 March 2024.
    const ZuvTime newYear = dayOf(indian(), 1946, 1, 1);
    // Weekday 3 is Thursday in the Monday-first numbering, whose names table starts with Somavãra.
    EXPECT_EQ(indian()->getWeekDay(newYear), 3);
    EXPECT_EQ(newYear.getWeekNumber(), 1);
}

}  // namespace
