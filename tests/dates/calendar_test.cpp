/*
 * Exercises the calendar base through the Gregorian and Julian singletons. It covers lookup by key
 * and code with their fallbacks, the list, month tables and second offsets, splitting a date into
 * day and month by its precision, week numbers, the Julian day variants and the two year
 * numberings.
 */
#include "dates/calendar.h"

#include "calendar_test_support.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

using urdal::test::dayOf;

const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }
const ZuvCalendar* julian() { return ZuvJulianCalendar::instance(); }

// With a null fallback, a wrong case or an empty key finds nothing. The one-argument form falls
// back to the Gregorian calendar, and an explicit fallback is returned as given.
TEST(CalendarTest, FindsCalendarsByExactKey) {
    EXPECT_EQ(ZuvCalendar::find("gregorian", nullptr), gregorian());
    EXPECT_EQ(ZuvCalendar::find("julian", nullptr), julian());
    EXPECT_EQ(ZuvCalendar::find("Gregorian", nullptr), nullptr);
    EXPECT_EQ(ZuvCalendar::find("", nullptr), nullptr);
    EXPECT_EQ(ZuvCalendar::find("Gregorian"), gregorian());
    EXPECT_EQ(ZuvCalendar::find("unknown", julian()), julian());
    EXPECT_EQ(ZuvGregorianCalendar::instance(), ZuvGregorianCalendar::instance());
}

TEST(CalendarTest, ReleasedCalendarIsMadeAnewOnNextUse) {
    ZuvJulianCalendar::release();
    ZuvJulianCalendar::release();
    const ZuvCalendar* calendar = ZuvJulianCalendar::instance();
    EXPECT_EQ(calendar->getName(), "julian");
    EXPECT_EQ(ZuvCalendar::find("julian", nullptr), calendar);
}

TEST(CalendarTest, ListsAndCodesStartWithGregorianAndJulian) {
    std::list<const ZuvCalendar*> calendars = {julian()};
    // The list starts out holding {julian} yet ends as exactly {gregorian, julian}, so the earlier
    // entry does not stay as an extra.
    ZuvCalendar::list(calendars, true);
    EXPECT_EQ(calendars, (std::list<const ZuvCalendar*>{gregorian(), julian()}));
    ZuvCalendar::list(calendars, false);
    ASSERT_GE(calendars.size(), 2u);
    EXPECT_EQ(calendars.front(), gregorian());
    EXPECT_EQ(ZuvCalendar::findByCode(1), julian());
    // 0 is the Gregorian code itself, while 5 and -1 lie outside the codes and fall back to it.
    for (int code : {0, 5, -1}) {
        EXPECT_EQ(ZuvCalendar::findByCode(code), gregorian()) << code;
    }
}

TEST(CalendarTest, MonthTablesOfTheBase) {
    struct Case {
        int year, month;
        int length, daysThrough;
    };
    // 2000 is leap as a multiple of 400, 1900 is not because it is a multiple of 100 only, and
    // 9999999 is odd. Months 0 and 13 give 0 for both values. Days through December equal the
    // year's length, 366 or 365.
    const Case cases[] = {{2000, 2, 29, 60},    {2000, 3, 31, 91},  {1900, 2, 28, 59},
                          {9999999, 2, 28, 59}, {2000, 13, 0, 0},   {2000, 0, 0, 0},
                          {2000, 12, 31, 366},  {2001, 12, 31, 365}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(gregorian()->getMonthLength(c.year, c.month), c.length);
        EXPECT_EQ(gregorian()->getDaysThroughMonth(c.year, c.month), c.daysThrough);
    }
    // The tables are indexed from 0, so [1] is February: 29 days in 2000, and 59 days through it
    // in 2001.
    EXPECT_EQ(gregorian()->getMonthLengths(2000)[1], 29);
    EXPECT_EQ(gregorian()->getCumulativeDays(2001)[1], 59);
    EXPECT_EQ(gregorian()->getSecondsBeforeMonth(2001, 1), 0);
    EXPECT_EQ(gregorian()->getSecondsBeforeMonth(2001, 0), 0);
    // 59 days lie before March 2001, so 59 × 86400 = 5097600 seconds; month 0 or 1 and day 0 or 1
    // all give 0.
    EXPECT_EQ(gregorian()->getSecondsBeforeMonth(2001, 3), 5097600);
    EXPECT_EQ(gregorian()->getSecondsBeforeDay(2001, 1, 0), 0);
    EXPECT_EQ(gregorian()->getSecondsBeforeDay(2001, 1, 1), 0);
    EXPECT_EQ(gregorian()->getSecondsBeforeDay(2001, 3, 2), 5097600 + 86400);
    EXPECT_EQ(gregorian()->getDaysPerWeek(), 7);
    EXPECT_STREQ(gregorian()->getDayName(1, 0), "");
}

TEST(CalendarTest, MonthAbbreviations) {
    EXPECT_STREQ(julian()->getMonthAbbreviation(0), "Jan");
    EXPECT_STREQ(julian()->getMonthAbbreviation(11), "Dec");
    EXPECT_STREQ(julian()->getMonthAbbreviation(12), "");
    EXPECT_STREQ(julian()->getMonthAbbreviation(-1), "");
}

TEST(CalendarTest, SplitsDayAndMonthByPrecision) {
    int day = -1;
    int month = -1;
    // With false the second number is a month, so this date has month 3 and day 0.
    const ZuvTime march(2009, 3, false, ZuvTimeModifier::MOD_NONE, gregorian());
    gregorian()->getDayAndMonth(march, day, month);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(month, 3);
    gregorian()->getDayAndMonth(ZuvTime(2009, ZuvTimeModifier::MOD_NONE), day, month);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(month, 0);
    gregorian()->getDayAndMonth(dayOf(gregorian(), 2008, 12, 31), day, month);
    EXPECT_EQ(day, 31);
    EXPECT_EQ(month, 12);
    // A day of the year beyond the table leaves both at 0.
    const ZuvTime beyond(2009, 367, true, ZuvTimeModifier::MOD_NONE, gregorian());
    gregorian()->getDayAndMonth(beyond, day, month);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(month, 0);
}

TEST(CalendarTest, WeekNumbers) {
    struct Case {
        int year, month, day;
        int week;
    };
    // 2021-01-01, a Friday before that year's first Monday on 4 January, still counts in week 53.
    // 2021-12-31 is week 52 and 2020-12-31 is week 53.
    const Case cases[] = {{2021, 1, 1, 53}, {2021, 1, 4, 1},    {2021, 12, 31, 52},
                          {2020, 1, 1, 1},  {2020, 12, 31, 53}, {2019, 12, 30, 53}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(gregorian()->getWeekNumber(dayOf(gregorian(), c.year, c.month, c.day)), c.week);
    }
}

TEST(CalendarTest, JulianDayVariants) {
    const ZuvTime mjdEpoch = dayOf(gregorian(), 1858, 11, 17);
    // The Modified Julian Day of its epoch is 0.5 and the Rata Die of 1-01-01 is 1.5, so both put
    // a date at the middle of its day. The Dublin and Lilian counts come out whole.
    EXPECT_EQ(gregorian()->toModifiedJulianDay(mjdEpoch), 0.5L);
    EXPECT_EQ(gregorian()->toRataDie(dayOf(gregorian(), 1, 1, 1)), 1.5L);
    EXPECT_EQ(gregorian()->toDublinJulianDay(dayOf(gregorian(), 1899, 12, 31)), 0);
    EXPECT_EQ(gregorian()->toLilianDay(dayOf(gregorian(), 1582, 10, 15)), 1);
    EXPECT_EQ(gregorian()->getMinJulianDay(), 0);
    EXPECT_EQ(gregorian()->getMaxJulianDay(), 2914694);
    EXPECT_EQ(gregorian()->reservedQueryB(3), 0);
}

TEST(CalendarTest, AstronomicalAndHistoricalYears) {
    // Year -1 is astronomical 0 and -44 is -43; the historical conversion undoes this, taking 0
    // back to -1.
    EXPECT_EQ(ZuvAstronomicalYear(-1), 0);
    EXPECT_EQ(ZuvAstronomicalYear(-44), -43);
    EXPECT_EQ(ZuvAstronomicalYear(0), 0);
    EXPECT_EQ(ZuvAstronomicalYear(2000), 2000);
    EXPECT_EQ(ZuvHistoricalYear(0), -1);
    EXPECT_EQ(ZuvHistoricalYear(-43), -44);
    EXPECT_EQ(ZuvHistoricalYear(1), 1);
}

}  // namespace
