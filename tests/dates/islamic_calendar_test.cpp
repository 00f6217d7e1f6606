/*
 * Checks the Islamic calendar singleton: its identity, Julian days that fall on half days, and
 * conversions to and from Julian and Gregorian dates. It also covers the leap rule for negative
 * years, month lengths and Sunday-first weekday names. It has no golden number and no Easter.
 */
#include "dates/islamic_calendar.h"

#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* islamic() { return ZuvIslamicCalendar::instance(); }
const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }

TEST(IslamicCalendarTest, IdentityAndNoEaster) {
    EXPECT_EQ(islamic()->getName(), "islamic");
    EXPECT_EQ(islamic()->getType(), 4);
    EXPECT_FALSE(islamic()->isDefault());
    EXPECT_EQ(islamic()->getMinJulianDay(), 0);
    EXPECT_EQ(islamic()->getGoldenNumber(1445), -1);
    EXPECT_FALSE(islamic()->getEasterSunday(1445).isValid());
}

TEST(IslamicCalendarTest, HalfDayJulianDays) {
    const ZuvTime first = dayOf(islamic(), 1, 1, 1);
    // Days begin at the half day: 1 Muharram 1 is 1948439.5, which the Julian calendar reads as 15
    // July 622 and the Gregorian as 18 July.
    EXPECT_EQ(islamic()->toJulianDay(first), 1948439.5L);
    expectDay(ZuvJulianCalendar::instance()->fromJulianDay(1948439.5),
              ZuvJulianCalendar::instance(), 622, 7, 15);
    expectDay(islamic()->toGregorian(first), gregorian(), 622, 7, 18);
    // Both 1948439 and 1948439.9 fall in 1 Muharram 1, and the whole day before is the last of
    // year -1, with no year 0 between.
    expectDay(islamic()->fromJulianDay(1948439), islamic(), 1, 1, 1);
    expectDay(islamic()->fromJulianDay(1948439.9), islamic(), 1, 1, 1);
    expectDay(islamic()->fromJulianDay(1948438), islamic(), -1, 12, 29);
    // Year -1 has 354 days: 1948439.5 − 354 = 1948085.5.
    EXPECT_EQ(islamic()->toJulianDay(dayOf(islamic(), -1, 1, 1)), 1948085.5L);

    expectDay(islamic()->fromGregorian(dayOf(gregorian(), 2024, 3, 11)), islamic(), 1445, 9, 2);
    // Ramadan starts 236 days into 1445, after eight months alternating 30 and 29 days: 2460144.5
    // + 236 = 2460380.5.
    EXPECT_EQ(islamic()->toJulianDay(dayOf(islamic(), 1445, 9, 1)), 2460380.5L);
    expectDay(islamic()->toGregorian(dayOf(islamic(), 1445, 9, 1)), gregorian(), 2024, 3, 10);
    expectDay(islamic()->fromJulianDay(2914694), islamic(), 2727, 9, 16);

    // A year or month date stands for its first day.
    EXPECT_EQ(islamic()->toJulianDay(ZuvTime(1445, 0, ZuvTimePrecision::DATE_YEAR,
                                             ZuvTimeModifier::MOD_NONE, islamic())),
              2460144.5L);
    EXPECT_EQ(islamic()->toJulianDay(ZuvTime(1445, 9, false, ZuvTimeModifier::MOD_NONE, islamic())),
              2460380.5L);
    // Days before Julian day 0 convert by the same formulas.
    EXPECT_TRUE(islamic()->fromJulianDay(-1000).isValid());
    // A Julian day as large as 1e300 gives an invalid date.
    EXPECT_FALSE(islamic()->fromJulianDay(1e300).isValid());
}

TEST(IslamicCalendarTest, LeapYearsAndMonthTables) {
    // Years before 1 follow the same rule, counted with a year 0 (the year -1 is 0).
    for (int year : {2, 5, 7, 10, 13, 16, 18, 21, 24, 26, 29, 32, -2, -29}) {
        EXPECT_TRUE(islamic()->isLeapYear(year)) << year;
    }
    for (int year : {1, 3, 4, 30, 1446, -1, -30}) {
        EXPECT_FALSE(islamic()->isLeapYear(year)) << year;
    }
    EXPECT_EQ(islamic()->toJulianDay(dayOf(islamic(), 2, 1, 1)) -
                  islamic()->toJulianDay(dayOf(islamic(), 1, 1, 1)),
              354);
    // A leap year has 355 days, the extra one in its twelfth month.
    EXPECT_EQ(islamic()->toJulianDay(dayOf(islamic(), 3, 1, 1)) -
                  islamic()->toJulianDay(dayOf(islamic(), 2, 1, 1)),
              355);
    EXPECT_EQ(islamic()->getMonthLength(2, 12), 30);
    EXPECT_EQ(islamic()->getMonthLength(1, 12), 29);
    EXPECT_EQ(islamic()->getMonthLength(1, 13), 0);
    EXPECT_EQ(islamic()->getMonthLength(1, 0), 0);
    EXPECT_EQ(islamic()->getDaysThroughMonth(1, 12), 354);
    EXPECT_EQ(islamic()->getDaysThroughMonth(2, 12), 355);
    // Months 1 and 2 hold 30 and 29 days, so month 3 starts 59 days in.
    EXPECT_EQ(islamic()->getSecondsBeforeMonth(1, 3), 59 * 86400);
    EXPECT_EQ(islamic()->getSecondsBeforeMonth(1, 13), -1);
}

TEST(IslamicCalendarTest, NamesAndWeekdays) {
    // Weekdays here start on Sunday at 0, unlike the Monday-first Gregorian numbering, so 4 is
    // Thursday, Yawm Al-Khamis.
    EXPECT_EQ(islamic()->getWeekDay(dayOf(islamic(), 1, 1, 1)), 4);
    EXPECT_STREQ(islamic()->getWeekDayName(4, 0), "Yawm Al-Khamis");
    EXPECT_STREQ(islamic()->getWeekDayName(0, 0), "Yawm Al-Ahad");
    EXPECT_EQ(islamic()->getWeekDayLabel(2, 0), L"Yawm Ath-Thulaathaa'");
    EXPECT_STREQ(islamic()->getWeekDayName(7, 0), "");
    EXPECT_STREQ(islamic()->getMonthName(8, 0), "Ramadan");
    EXPECT_STREQ(islamic()->getMonthName(11, 0), "Dhu al-Hijjah");
    EXPECT_STREQ(islamic()->getMonthName(12, 0), "Undefined");
    EXPECT_EQ(islamic()->getMonthLabel(2, 0), L"Rabi' al-awwal");
    EXPECT_STREQ(islamic()->getMonthNames(0)[7], "Sha'aban");
    // 2 Ramadan 1445 was a Monday.
    EXPECT_EQ(islamic()->getWeekDay(dayOf(islamic(), 1445, 9, 2)), 1);
}

}  // namespace
