/*
 * Tests the ZuvTime value itself: its constructors and defaults, its small size and how it keeps
 * its calendar across a released instance, validity, equality and ordering across modifiers,
 * calendars and precisions, converting or relabelling the calendar, and the field queries derived
 * from a year and a count of seconds into that year. Values come from constructors or the dayOf
 * helper, counting 86400 seconds per day. Several checks fix behavior at edges such as year 0,
 * negative years, century precision and dates with no calendar.
 */
#include "dates/time_value.h"

#include "calendar_test_support.h"
#include "dates/calendar_registry.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }
const ZuvCalendar* julian() { return ZuvJulianCalendar::instance(); }

// Takes a copy, so the date passed in keeps its modifier.
ZuvTime withModifier(ZuvTime date, ZuvTimeModifier modifier) {
    date.setModifier(modifier);
    return date;
}

TEST(TimeValueTest, Constructors) {
    const ZuvTime empty;
    EXPECT_EQ(empty.getPrecision(), ZuvTimePrecision::NONE);
    EXPECT_EQ(empty.getSeconds(), 0u);
    EXPECT_EQ(empty.getModifier(), ZuvTimeModifier::MOD_NONE);
    EXPECT_EQ(empty.getCalendar(), gregorian());
    EXPECT_FALSE(empty.hasModifier());

    // This constructor turns a null calendar into Gregorian; the day-of-year constructor below
    // keeps null.
    const ZuvTime fields(5, 7, ZuvTimePrecision::DATE, ZuvTimeModifier::MOD_END, nullptr);
    EXPECT_EQ(fields.getCalendar(), gregorian());
    EXPECT_TRUE(fields.hasModifier());

    const ZuvTime year(1900, ZuvTimeModifier::MOD_AFTER);
    EXPECT_EQ(year.getPrecision(), ZuvTimePrecision::DATE_YEAR);
    EXPECT_EQ(year.getYear(), 1900);

    // true marks 32 as a day of the year: it starts after 31 days, 31*86400 seconds, and with no
    // calendar getWeekDay answers -1.
    const ZuvTime dayOfYear(2009, 32, true, ZuvTimeModifier::MOD_NONE, nullptr);
    EXPECT_EQ(dayOfYear.getPrecision(), ZuvTimePrecision::DATE);
    EXPECT_EQ(dayOfYear.getSeconds(), 31u * 86400);
    EXPECT_EQ(dayOfYear.getCalendar(), nullptr);
    EXPECT_EQ(dayOfYear.getWeekDay(), -1);
    // Day 0 gives 0 seconds, the same as day 1.
    EXPECT_EQ(ZuvTime(2009, 0, true, ZuvTimeModifier::MOD_NONE, julian()).getSeconds(), 0u);

    // false marks 3 as a month: March 2001 starts after 31+28 = 59 days, 5097600 seconds, since
    // 2001 is not a Julian leap year.
    const ZuvTime month(2001, 3, false, ZuvTimeModifier::MOD_NONE, julian());
    EXPECT_EQ(month.getPrecision(), ZuvTimePrecision::DATE_MONTH);
    EXPECT_EQ(month.getSeconds(), 5097600u);
    EXPECT_EQ(month.getCalendar(), julian());
}

// Dates are held by the million: a date is the size of three integers, and
// keeps its calendar by type, so that a calendar released and made again is
// the one it answers.
TEST(TimeValueTest, ADateIsSmallAndOutlivesItsCalendarInstance) {
    static_assert(sizeof(ZuvTime) <= 12);
    const ZuvTime date(1700, 3, false, ZuvTimeModifier::MOD_NONE, julian());
    // After release, julian() below hands out an instance made again, and the stored date must
    // still answer that one.
    ZuvJulianCalendar::release();
    EXPECT_EQ(date.getCalendar(), julian());
    EXPECT_EQ(date.getCalendar()->getName(), julian()->getName());
    EXPECT_EQ(date, ZuvTime(1700, 3, false, ZuvTimeModifier::MOD_NONE, julian()));
    EXPECT_EQ(
        ZuvTime(2, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_TO, nullptr).getModifier(),
        ZuvTimeModifier::MOD_TO);
}

TEST(TimeValueTest, NumberConstructorBuildsGregorianMonths) {
    // 2009*12+2.5 counts months: the whole remainder 2 selects March and the fraction is dropped;
    // half a year past 2009 falls in July.
    const ZuvTime months(2009 * 12 + 2.5, ZuvTimePrecision::DATE_MONTH);
    EXPECT_EQ(months.getPrecision(), ZuvTimePrecision::DATE_MONTH);
    EXPECT_EQ(months.getYear(), 2009);
    EXPECT_EQ(months.getMonth(), 3);
    const ZuvTime years(2009.5, ZuvTimePrecision::DATE_YEAR);
    EXPECT_EQ(years.getYear(), 2009);
    EXPECT_EQ(years.getMonth(), 7);
    // A plain number cannot build a day-precision date, and the constructor throws an int.
    EXPECT_THROW(ZuvTime(1.0, ZuvTimePrecision::DATE), int);
}

TEST(TimeValueTest, ValidityNeedsAPrecisionUnlessOpenOrDeath) {
    EXPECT_FALSE(ZuvTime().isValid());
    EXPECT_TRUE(withModifier(ZuvTime(), ZuvTimeModifier::MOD_OPEN).isValid());
    EXPECT_TRUE(withModifier(ZuvTime(), ZuvTimeModifier::MOD_DEATH).isValid());
    EXPECT_FALSE(withModifier(ZuvTime(), ZuvTimeModifier::MOD_AROUND).isValid());
}

TEST(TimeValueTest, EqualityAndOrdering) {
    const ZuvTime earlier = dayOf(gregorian(), 2009, 1, 1);
    const ZuvTime later = dayOf(gregorian(), 2009, 1, 2);
    EXPECT_TRUE(earlier < later);
    EXPECT_TRUE(later > earlier);
    EXPECT_FALSE(later < earlier);
    EXPECT_TRUE(earlier <= earlier);
    EXPECT_TRUE(earlier >= earlier);
    // Equality ignores MOD_AROUND, and MOD_OPEN sorts a date after any closed date while open
    // dates keep their order among themselves.
    EXPECT_EQ(earlier, withModifier(earlier, ZuvTimeModifier::MOD_AROUND));

    const ZuvTime open = withModifier(earlier, ZuvTimeModifier::MOD_OPEN);
    EXPECT_TRUE(later < open);
    EXPECT_FALSE(later > open);
    EXPECT_TRUE(open < withModifier(later, ZuvTimeModifier::MOD_OPEN));

    // The same day in two calendars: neither equal nor ordered.
    const ZuvTime julianDay = dayOf(julian(), 2009, 12, 26);
    const ZuvTime gregorianDay = dayOf(gregorian(), 2010, 1, 8);
    EXPECT_NE(julianDay, gregorianDay);
    EXPECT_FALSE(julianDay < gregorianDay);
    EXPECT_FALSE(julianDay > gregorianDay);
    // Julian 25 December is one day before Gregorian 8 January 2010 and orders before it, so
    // ordering compares the real days even across calendars.
    EXPECT_TRUE(dayOf(julian(), 2009, 12, 25) < gregorianDay);

    // Precisions play no part in the order.
    const ZuvTime year(1900, ZuvTimeModifier::MOD_NONE);
    const ZuvTime firstDay = dayOf(gregorian(), 1900, 1, 1);
    EXPECT_FALSE(year < firstDay);
    EXPECT_FALSE(firstDay < year);
    // Equality does compare precision, so the year and its first day are unequal though neither is
    // less.
    EXPECT_NE(year, firstDay);
}

TEST(TimeValueTest, SetCalendarConvertsOrRelabels) {
    ZuvTime date = withModifier(dayOf(gregorian(), 2010, 1, 8), ZuvTimeModifier::MOD_AROUND);
    // true converts, so Gregorian 8 January 2010 becomes Julian 26 December 2009 and the modifier
    // is cleared; false only swaps the calendar and keeps the numbers.
    date.setCalendar(julian(), true);
    expectDay(date, julian(), 2009, 12, 26);
    EXPECT_EQ(date.getModifier(), ZuvTimeModifier::MOD_NONE);
    date.setCalendar(gregorian(), false);
    expectDay(date, gregorian(), 2009, 12, 26);
}

// A calendar numbers days: the time of day, at each precision that has one,
// comes through a conversion to every calendar and back to the same day.
TEST(TimeValueTest, SetCalendarKeepsTheTimeOfDay) {
    const ZuvTime day = dayOf(gregorian(), 1799, 11, 9);
    // 10:30:15 is 37815 seconds into the day.
    const uint32_t tenThirty = 10 * 3600 + 30 * 60 + 15;
    for (const ZuvTimePrecision precision :
         {ZuvTimePrecision::DATE_TIME_HOUR, ZuvTimePrecision::DATE_TIME_MINUTE,
          ZuvTimePrecision::DATE_TIME}) {
        const ZuvTime time(1799, day.getSeconds() + tenThirty, precision,
                           ZuvTimeModifier::MOD_NONE, gregorian());
        for (const ZuvCalendarType type :
             {ZuvCalendarType::Julian, ZuvCalendarType::French, ZuvCalendarType::Indian,
              ZuvCalendarType::Islamic}) {
            // Encodes calendar type and precision into one number to tell cases apart.
            SCOPED_TRACE(static_cast<int>(type) * 100 + static_cast<int>(precision));
            ZuvTime converted = time;
            converted.setCalendar(ZuvCalendarOfType(type), true);
            EXPECT_EQ(converted.getPrecision(), precision);
            // The remainder after whole days must still be 10:30:15 in each calendar, and
            // converting back must give the same value.
            EXPECT_EQ(converted.getSeconds() % 86400, tenThirty);
            converted.setCalendar(gregorian(), true);
            EXPECT_EQ(converted, time);
        }
    }
}

TEST(TimeValueTest, FieldQueries) {
    // 15 March 1941 is day 31+28+15 = 74 of its year, index 73, in century 20 and decade 195, the
    // fifth of its century.
    const ZuvTime date = dayOf(gregorian(), 1941, 3, 15);
    EXPECT_EQ(date.getMonth(), 3);
    EXPECT_EQ(date.getDay(), 15);
    EXPECT_EQ(date.getDayOfYear(), 74);
    EXPECT_EQ(date.getDayIndex(), 73);
    EXPECT_EQ(date.getCentury(), 20);
    EXPECT_EQ(date.getDecade(), 195);
    EXPECT_EQ(date.getDecadeOfCentury(), 5);
    EXPECT_EQ(date.getNextYear(), 1942);
    EXPECT_EQ(date.getJulianDay(), 2430069);
    EXPECT_EQ(date.getWeekDay(), 5);
    EXPECT_EQ(date.getChristianYear(), 1941);
    EXPECT_EQ(date.getMonthInitial(), "M");
    EXPECT_FALSE(date.isLeapYear());

    struct Case {
        ZuvTimeUnit unit;
        int value;
    };
    // DAY answers the zero-based index, and hour, minute and second answer -1 at day precision.
    const Case values[] = {
        {ZuvTimeUnit::YEAR, 1941},  {ZuvTimeUnit::MONTH, 3},    {ZuvTimeUnit::DAY, 73},
        {ZuvTimeUnit::DECADE, 195}, {ZuvTimeUnit::CENTURY, 20}, {ZuvTimeUnit::MILLENNIUM, 2},
        {ZuvTimeUnit::FIFTY, 38},   {ZuvTimeUnit::HOUR, -1},    {ZuvTimeUnit::MINUTE, -1},
        {ZuvTimeUnit::SECOND, -1},  {ZuvTimeUnit::NONE, 0}};
    for (const Case& c : values) {
        SCOPED_TRACE(ZuvGetUnitName(c.unit));
        EXPECT_EQ(date.getValue(c.unit), c.value);
    }
    // With false, YEAR answers 1942, the value getNextYear gives, instead of 1941.
    EXPECT_EQ(date.getValue(ZuvTimeUnit::YEAR, false), 1942);
}

TEST(TimeValueTest, TimeOfDayAndDayIndex) {
    // 86399 seconds is the last second of 1 January: 23:59:59, still day 1 and index 0.
    const ZuvTime lastSecond(2009, 86399, ZuvTimePrecision::DATE_TIME, ZuvTimeModifier::MOD_NONE,
                             nullptr);
    int hour = 0;
    int minute = 0;
    int second = 0;
    lastSecond.getTime(hour, minute, second);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(second, 59);
    EXPECT_EQ(lastSecond.getDayOfYear(), 1);
    int secondOfDay = 0;
    EXPECT_EQ(lastSecond.getDayIndex(secondOfDay), 0);
    EXPECT_EQ(secondOfDay, 86399);
    // At hour precision the minute reads as -1.
    ZuvTime(2009, 7200, ZuvTimePrecision::DATE_TIME_HOUR, ZuvTimeModifier::MOD_NONE, nullptr)
        .getTime(hour, minute, second);
    EXPECT_EQ(hour, 2);
    EXPECT_EQ(minute, -1);
    // Year precision holds no day, so the index is -1.
    EXPECT_EQ(ZuvTime(2009, ZuvTimeModifier::MOD_NONE).getDayIndex(), -1);
}

TEST(TimeValueTest, CenturiesDecadesAndMillennia) {
    struct Case {
        int year;
        int century, millennium, decade;
    };
    // Counting has no year 0 on either side: 100 is still century 1, 101 starts century 2, -101
    // starts century -2, and year 0 gives century and millennium 0 and decade -1.
    const Case cases[] = {{1, 1, 1, 1},        {100, 1, 1, 10},     {101, 2, 1, 11},
                          {2000, 20, 2, 200},  {2001, 21, 3, 201},  {-1, -1, -1, -1},
                          {-100, -1, -1, -10}, {-101, -2, -1, -11}, {0, 0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(ZuvGetCentury(c.year), c.century);
        EXPECT_EQ(ZuvGetMillennium(c.year), c.millennium);
        EXPECT_EQ(ZuvTime(c.year, ZuvTimeModifier::MOD_NONE).getDecade(), c.decade);
    }
    // A century date answers its first year, -200 here and 1901 for century 20, while getNextYear
    // answers -101.
    const ZuvTime century(-2, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE,
                          nullptr);
    EXPECT_EQ(century.getYear(), -200);
    EXPECT_EQ(century.getNextYear(), -101);
    EXPECT_EQ(century.getCentury(), -2);
    EXPECT_FALSE(century.isLeapYear());
    EXPECT_EQ(ZuvTime(20, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE, nullptr)
                  .getYear(),
              1901);
    // An empty date answers 0.
    EXPECT_EQ(ZuvTime().getNextYear(), 0);
}

TEST(TimeValueTest, YearsInOtherEras) {
    // The astronomical year counts 1 BC as 0, so 44 BC is -43.
    EXPECT_EQ(dayOf(julian(), -44, 3, 15).getAstronomicalYear(), -43);
    EXPECT_EQ(ZuvTime(-1, ZuvTimeModifier::MOD_NONE).getAstronomicalYear(), 0);
    EXPECT_EQ(dayOf(julian(), 1000, 1, 1).getChristianYear(), 1000);
}

TEST(TimeValueTest, Formats) {
    struct Case {
        ZuvTimePrecision precision;
        const char* format;
    };
    // The pattern each precision writes by default; a date with no precision has none.
    const Case defaults[] = {{ZuvTimePrecision::DATE_YEAR, "ADYYYY"},
                             {ZuvTimePrecision::DATE_MONTH, "ADYYYY-MM"},
                             {ZuvTimePrecision::DATE, "ADYYYY-MM-DD"},
                             {ZuvTimePrecision::DATE_CENTURY, "CC"},
                             {ZuvTimePrecision::DATE_MILLENNIUM, "MIL"},
                             {ZuvTimePrecision::DATE_TIME_HOUR, "ADYYYY-MM-DDTHH24"},
                             {ZuvTimePrecision::DATE_TIME_MINUTE, "ADYYYY-MM-DDTHH24:MI"},
                             {ZuvTimePrecision::DATE_TIME, "ADYYYY-MM-DDTHH24:MI:SS"},
                             {ZuvTimePrecision::NONE, ""}};
    for (const Case& c : defaults) {
        EXPECT_EQ(ZuvTime(1, 0, c.precision, ZuvTimeModifier::MOD_NONE, nullptr).getDefaultFormat(),
                  c.format);
    }
    // true gives a year-first slashed pattern, false a day-first one, and FIFTY has no display
    // pattern.
    EXPECT_EQ(ZuvTime::getDisplayFormat(ZuvTimeUnit::MINUTE, false), "DD/MM/ADYYYY HH24:MI");
    EXPECT_EQ(ZuvTime::getDisplayFormat(ZuvTimeUnit::SECOND, true), "ADYYYY/MM/DD HH24:MI:SS");
    EXPECT_EQ(ZuvTime::getDisplayFormat(ZuvTimeUnit::MONTH, true), "ADYYYY/MM");
    EXPECT_EQ(ZuvTime::getDisplayFormat(ZuvTimeUnit::DECADE, true), "DEC");
    EXPECT_EQ(ZuvTime::getDisplayFormat(ZuvTimeUnit::FIFTY, true), "");
}

}  // namespace
