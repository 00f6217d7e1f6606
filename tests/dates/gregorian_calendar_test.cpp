#include "dates/gregorian_calendar.h"

#include "dates/julian_calendar.h"

#include <gtest/gtest.h>

namespace {

const ZuvCalendar& gregorian() { return *ZuvGregorianCalendar::instance(); }

ZuvTime day(int year, int month, int dayOfMonth) {
    const ZuvCalendar* calendar = ZuvGregorianCalendar::instance();
    return ZuvTime(year, calendar->getSecondsBeforeDay(year, month, dayOfMonth),
                   ZuvTimePrecision::DATE, ZuvTimeModifier::MOD_NONE, calendar);
}

void expectDate(const ZuvTime& date, int year, int month, int dayOfMonth) {
    EXPECT_EQ(date.getPrecision(), ZuvTimePrecision::DATE);
    EXPECT_EQ(date.getYear(), year);
    EXPECT_EQ(date.getMonth(), month);
    EXPECT_EQ(date.getDay(), dayOfMonth);
}

TEST(GregorianCalendarTest, LeapYearsFollowTheGregorianRuleBefore1582Too) {
    struct Case {
        int year;
        bool leap;
    };
    const Case cases[] = {{2000, true}, {1600, true}, {1900, false}, {2024, true},
                          {-1, true},   {-5, true},   {-101, false}, {-401, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(gregorian().isLeapYear(c.year), c.leap);
    }
}

TEST(GregorianCalendarTest, ConvertsKnownJulianDays) {
    EXPECT_EQ(gregorian().toJulianDay(day(2000, 1, 1)), 2451545);
    EXPECT_EQ(gregorian().toJulianDay(day(1582, 10, 15)), 2299161);
    EXPECT_EQ(gregorian().toJulianDay(ZuvTime(2000, ZuvTimeModifier::MOD_NONE)), 2451545);
    EXPECT_EQ(gregorian().toJulianDay(day(-4714, 11, 24)), 0);
    expectDate(gregorian().fromJulianDay(2451545), 2000, 1, 1);
    expectDate(gregorian().fromJulianDay(0), -4714, 11, 24);
    expectDate(gregorian().fromJulianDay(2299160.9), 1582, 10, 14);
    expectDate(gregorian().fromJulianDay(2914694), 3268, 1, 22);
}

}  // namespace
