/*
 * Tests ZuvTime arithmetic: adding units with carries and no year 0, rounding to period bounds,
 * differences and positions, spans built with operators, period-start checks, format guessing and
 * the built-in tables. Helpers build Gregorian day, month, time-of-day and century dates. added()
 * works on a copy, so each case starts from the same date. One test walks every registered
 * calendar around the year 0 and checks each step against that calendar's own day numbers. A
 * CapturingSink collects the errors logged by spans of mixed precision.
 */
#include "dates/time_value.h"

#include "calendar_test_support.h"
#include "dates/calendar_registry.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"
#include "dates/language_registry.h"
#include "support/capturing_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }

ZuvTime day(int year, int month, int dayOfMonth) {
    return dayOf(gregorian(), year, month, dayOfMonth);
}

ZuvTime month(int year, int monthOfYear) {
    // With false, the second argument is a month and the result is a DATE_MONTH date. With true,
    // as in the calendar-free test, it is a day of the year.
    return ZuvTime(year, monthOfYear, false, ZuvTimeModifier::MOD_NONE, gregorian());
}

// DATE_TIME dates keep their time as seconds from the start of the year, which ZuvGetSecondsInYear
// computes here.
ZuvTime timeOfDay(int year, int monthOfYear, int dayOfMonth, int hour, int minute, int second) {
    const auto seconds = static_cast<uint32_t>(
        ZuvGetSecondsInYear(year, monthOfYear, dayOfMonth, hour, minute, second, gregorian()));
    return ZuvTime(year, seconds, ZuvTimePrecision::DATE_TIME, ZuvTimeModifier::MOD_NONE,
                   gregorian());
}

ZuvTime century(int number) {
    return ZuvTime(number, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_NONE,
                   gregorian());
}

// Takes the date by value and returns the changed copy, so the caller's date is untouched.
ZuvTime added(ZuvTime date, ZuvTimeUnit unit, int count, bool refine = false) {
    date.add(unit, count, refine);
    return date;
}

TEST(TimeArithmeticTest, YearsSkipTheYearZero) {
    struct Case {
        int year, count, expected;
    };
    // Steps never land on or count a year 0. So 3 − 5 runs 2, 1, −1, −2, −3, and −1 + 2 gives 2.
    const Case cases[] = {{-1, 1, 1},  {1, -1, -1}, {-1, 2, 2},
                          {-5, 3, -2}, {3, -5, -3}, {1500, 0, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " + " << c.count);
        EXPECT_EQ(
            added(ZuvTime(c.year, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::YEAR, c.count).getYear(),
            c.expected);
    }
    EXPECT_EQ(added(ZuvTime(1500, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::MILLENNIUM, 1).getYear(),
              2500);
    EXPECT_EQ(added(ZuvTime(1945, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::FIFTY, -1).getYear(),
              1895);
    EXPECT_EQ(added(ZuvTime(1945, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::DECADE, 2).getYear(),
              1965);
    // The last day of a leap year lands on the last day of a common year.
    expectDay(added(day(2000, 12, 31), ZuvTimeUnit::YEAR, 1), gregorian(), 2001, 12, 31);
}

TEST(TimeArithmeticTest, MonthsCarryIntoYearsAndCutTheDay) {
    struct Case {
        ZuvTime date;
        int count;
        int year, month, day;
    };
    // The day is cut to the target month's length, so 31 January 2009 + 1 month gives 28 February.
    // Counts carry through years: 2000-01-31 + 25 months gives 2002-02-28. From year 1, one month
    // back lands in December of −1.
    const Case cases[] = {
        {day(2009, 1, 31), 1, 2009, 2, 28},   {day(2009, 3, 15), -2, 2009, 1, 15},
        {day(2009, 2, 10), -3, 2008, 11, 10}, {day(1, 1, 5), -1, -1, 12, 5},
        {day(-1, 12, 31), 1, 1, 1, 31},       {day(2008, 12, 31), 2, 2009, 2, 28},
        {day(2000, 1, 31), 25, 2002, 2, 28},  {day(2000, 1, 1), -24, 1998, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        expectDay(added(c.date, ZuvTimeUnit::MONTH, c.count), gregorian(), c.year, c.month, c.day);
    }
    // Adding months to a month date keeps its precision.
    const ZuvTime march = added(month(2009, 3), ZuvTimeUnit::MONTH, -2);
    EXPECT_EQ(march.getPrecision(), ZuvTimePrecision::DATE_MONTH);
    EXPECT_EQ(march.getYear(), 2009);
    EXPECT_EQ(march.getMonth(), 1);
}

TEST(TimeArithmeticTest, DaysHoursAndSecondsCarry) {
    expectDay(added(day(2009, 12, 31), ZuvTimeUnit::DAY, 1), gregorian(), 2010, 1, 1);
    expectDay(added(day(2010, 1, 1), ZuvTimeUnit::DAY, -1), gregorian(), 2009, 12, 31);
    expectDay(added(day(2000, 2, 28), ZuvTimeUnit::DAY, 1), gregorian(), 2000, 2, 29);
    expectDay(added(day(1, 1, 1), ZuvTimeUnit::DAY, -1), gregorian(), -1, 12, 31);
    // 2000 has 366 days and 2001 has 365, so 731 days land on 2002-01-01.
    expectDay(added(day(2000, 1, 1), ZuvTimeUnit::DAY, 366 + 365), gregorian(), 2002, 1, 1);
    // Ten years back from 2000-03-01 pass the leap days of 1992, 1996 and 2000, so 10 × 365 + 3
    // days reach 1990-03-01.
    expectDay(added(day(2000, 3, 1), ZuvTimeUnit::DAY, -10 * 365 - 3), gregorian(), 1990, 3, 1);

    // 23:59:50 + 30 s carries into the next year, leaving 20 seconds into 2010.
    const ZuvTime seconds = added(timeOfDay(2009, 12, 31, 23, 59, 50), ZuvTimeUnit::SECOND, 30);
    EXPECT_EQ(seconds.getYear(), 2010);
    EXPECT_EQ(seconds.getSeconds(), 20u);

    // 01:30 − 3 h is 22:30 the day before. From there, +50 h reaches 00:30 on the 3rd, and +90 min
    // reaches midnight.
    const ZuvTime hours = added(timeOfDay(2010, 1, 1, 1, 30, 0), ZuvTimeUnit::HOUR, -3);
    EXPECT_EQ(hours, timeOfDay(2009, 12, 31, 22, 30, 0));
    EXPECT_EQ(added(hours, ZuvTimeUnit::HOUR, 50), timeOfDay(2010, 1, 3, 0, 30, 0));
    EXPECT_EQ(added(hours, ZuvTimeUnit::MINUTE, 90), timeOfDay(2010, 1, 1, 0, 0, 0));

    // Refining makes a day date an hour date.
    const ZuvTime refined = added(day(2009, 5, 1), ZuvTimeUnit::HOUR, 5, true);
    EXPECT_EQ(refined.getPrecision(), ZuvTimePrecision::DATE_TIME_HOUR);
    EXPECT_EQ(refined.getValue(ZuvTimeUnit::HOUR), 5);
    EXPECT_EQ(added(day(2009, 5, 1), ZuvTimeUnit::YEAR, 1, true).getPrecision(),
              ZuvTimePrecision::DATE);
}

TEST(TimeArithmeticTest, DatesWithoutCalendarCountGregorianDays) {
    // With no calendar, day 365 of 2009 is the last day of a common Gregorian year, so one more
    // day gives day 1 of 2010.
    ZuvTime date(2009, 365, true, ZuvTimeModifier::MOD_NONE, nullptr);
    date.add(ZuvTimeUnit::DAY, 1, false);
    EXPECT_EQ(date.getYear(), 2010);
    EXPECT_EQ(date.getDayOfYear(), 1);
    date.add(ZuvTimeUnit::MONTH, 1, false);
    date.round(ZuvTimeUnit::MONTH, false, true);
    EXPECT_EQ(date.getPrecision(), ZuvTimePrecision::DATE_MONTH);
}

// The day number of the date's first day.
int64_t dayNumber(const ZuvTime& date) {
    // getJulianDay may carry a fraction of a day. Flooring gives the whole day number the date
    // starts in, so calendars with different offsets compare alike.
    return static_cast<int64_t>(std::floor(date.getJulianDay()));
}

// Around the year 0, which some calendars count and others skip, every step
// by days, seconds, months and years, and every end of a month or a year,
// lands on the day that the calendar's own day numbers give.
TEST(TimeArithmeticTest, StepsAroundTheYearZeroFollowTheCalendarsDays) {
    for (const ZuvCalendarEntry& entry : ZuvCalendars()) {
        const ZuvCalendar* calendar = entry.instance();
        SCOPED_TRACE(entry.key);
        int checked = 0;
        for (int year = -2; year <= 2; ++year) {
            // Calendars without a year 0 walk −2, −1, 1, 2; the others also walk 0.
            if (year == 0 && !calendar->countsYearZero()) continue;
            SCOPED_TRACE(year);
            const int64_t yearStart = calendar->dayNumberOf({year, 1, 1});
            // The days through the last month are the whole year, so the next year starts at
            // yearStart + yearLength.
            const int yearLength = calendar->getDaysThroughMonth(year, calendar->getMonthCount());
            const ZuvTime yearDate(year, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE,
                                   calendar);
            EXPECT_EQ(dayNumber(added(yearDate, ZuvTimeUnit::YEAR, 1)), yearStart + yearLength);
            // Rounding a day to its year's end with refine gives the next year's start. Rounding a
            // year date's end to days gives its last day, one less.
            EXPECT_EQ(dayNumber(dayOf(calendar, year, 1, 1).getPeriodEnd(ZuvTimeUnit::YEAR, true)),
                      yearStart + yearLength);
            EXPECT_EQ(dayNumber(yearDate.getPeriodEnd(ZuvTimeUnit::DAY, true)),
                      yearStart + yearLength - 1);
            for (int month = 1; month <= calendar->getMonthCount(); ++month) {
                SCOPED_TRACE(month);
                const int length = calendar->getMonthLength(year, month);
                const ZuvTime monthDate(year, month, false, ZuvTimeModifier::MOD_NONE, calendar);
                const int64_t monthStart = dayNumber(monthDate);
                EXPECT_EQ(dayNumber(monthDate.getPeriodEnd(ZuvTimeUnit::DAY, true)),
                          monthStart + length - 1);
                EXPECT_EQ(dayNumber(added(monthDate, ZuvTimeUnit::MONTH, 1)), monthStart + length);
                for (int day = 1; day <= length; ++day) {
                    const ZuvTime date = dayOf(calendar, year, month, day);
                    const int64_t number = dayNumber(date);
                    // Each day number follows from the month start, so a month has no gaps or
                    // repeats. Steps of ±1 day, +86400 s or −1 s must each move exactly one day,
                    // including across the year 0 or across its absence.
                    ASSERT_EQ(number, monthStart + day - 1);
                    ASSERT_EQ(dayNumber(added(date, ZuvTimeUnit::DAY, 1)), number + 1) << day;
                    ASSERT_EQ(dayNumber(added(date, ZuvTimeUnit::DAY, -1)), number - 1) << day;
                    ASSERT_EQ(dayNumber(added(date, ZuvTimeUnit::SECOND, 86400)), number + 1)
                        << day;
                    ASSERT_EQ(dayNumber(added(date, ZuvTimeUnit::SECOND, -1)), number - 1) << day;
                    ++checked;
                }
            }
        }
        // Requiring over 1000 days per calendar keeps the loop from passing with nothing checked.
        EXPECT_GT(checked, 1000);
    }
    // The tenth month of the Indian year 0 ends on 20 January 79.
    const ZuvCalendar* indian = ZuvCalendar::find("indian");
    const ZuvTime pausa = ZuvTime(0, 10, false, ZuvTimeModifier::MOD_NONE, indian)
                              .getPeriodEnd(ZuvTimeUnit::DAY, true);
    expectDay(indian->toGregorian(pausa), gregorian(), 79, 1, 20);
}

TEST(TimeArithmeticTest, CenturyDatesMoveByCenturies) {
    // Centuries skip 0, so −1 + 1 gives 1. A millennium adds ten centuries, and seven years leave
    // the century unchanged.
    EXPECT_EQ(added(century(-1), ZuvTimeUnit::CENTURY, 1).getCentury(), 1);
    EXPECT_EQ(added(century(1), ZuvTimeUnit::CENTURY, -1).getCentury(), -1);
    EXPECT_EQ(added(century(15), ZuvTimeUnit::MILLENNIUM, 1).getCentury(), 25);
    EXPECT_EQ(added(century(15), ZuvTimeUnit::YEAR, 7).getCentury(), 15);
}

TEST(TimeArithmeticTest, RoundsToPeriods) {
    const ZuvTime date = day(1945, 3, 15);
    struct Case {
        ZuvTimeUnit unit;
        int startYear, endYear;
    };
    // For 1945, the decade runs 1941–1950 and the century 1901–2000. The fifty runs 1900–1950 and
    // the year 1945–1946, because those ends are the next period's start.
    const Case cases[] = {{ZuvTimeUnit::DECADE, 1941, 1950},
                          {ZuvTimeUnit::FIFTY, 1900, 1950},
                          {ZuvTimeUnit::CENTURY, 1901, 2000},
                          {ZuvTimeUnit::MILLENNIUM, 1001, 2000},
                          {ZuvTimeUnit::YEAR, 1945, 1946}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ZuvGetUnitName(c.unit));
        const ZuvTime start = date.getPeriodStart(c.unit, false);
        const ZuvTime end = date.getPeriodEnd(c.unit, false);
        EXPECT_EQ(start.getYear(), c.startYear);
        EXPECT_EQ(end.getYear(), c.endYear);
        EXPECT_EQ(start.getSeconds(), 0u);
        EXPECT_EQ(start.getPrecision(), ZuvTimePrecision::DATE);
    }
    // Year −5 lies in the decade −10 to −1.
    EXPECT_EQ(day(-5, 6, 1).getPeriodStart(ZuvTimeUnit::DECADE, false).getYear(), -10);
    EXPECT_EQ(day(-5, 6, 1).getPeriodEnd(ZuvTimeUnit::DECADE, false).getYear(), -1);

    const ZuvTime monthStart = date.getPeriodStart(ZuvTimeUnit::MONTH, true);
    // Rounded with refine, a month's start is its month date and its end is the next month. So
    // December's end carries to January of the following year.
    EXPECT_EQ(monthStart, month(1945, 3));
    EXPECT_EQ(date.getPeriodEnd(ZuvTimeUnit::MONTH, true), month(1945, 4));
    EXPECT_EQ(day(1945, 12, 5).getPeriodEnd(ZuvTimeUnit::MONTH, true), month(1946, 1));

    const ZuvTime centuryDate = date.getPeriodStart(ZuvTimeUnit::CENTURY, true);
    EXPECT_EQ(centuryDate.getPrecision(), ZuvTimePrecision::DATE_CENTURY);
    EXPECT_EQ(centuryDate.getCentury(), 20);
    EXPECT_EQ(date.getPeriodStart(ZuvTimeUnit::YEAR, true).getPrecision(),
              ZuvTimePrecision::DATE_YEAR);
}

TEST(TimeArithmeticTest, RoundingNeverNamesTheYearZero) {
    // Every period holds its date and starts no later than it; years and
    // fifties end with the next period's start, longer periods with their
    // last year. None of these years is the year 0.
    const ZuvTimeUnit units[] = {ZuvTimeUnit::YEAR, ZuvTimeUnit::DECADE, ZuvTimeUnit::FIFTY,
                                 ZuvTimeUnit::CENTURY, ZuvTimeUnit::MILLENNIUM};
    for (ZuvTimeUnit unit : units) {
        // For years and fifties the end is the next period's start, so the date's year must lie
        // strictly before it. For example, 1945 lies in the fifty 1900 to 1950. Each unit stops at
        // its first unsound year, so one fault does not flood the output.
        const bool endIsNextStart = unit == ZuvTimeUnit::YEAR || unit == ZuvTimeUnit::FIFTY;
        for (int year = -3000; year <= 3000; ++year) {
            if (year == 0) continue;
            const ZuvTime date = day(year, 6, 15);
            const int first = date.getPeriodStart(unit, false).getYear();
            const int last = date.getPeriodEnd(unit, false).getYear();
            const bool sound = first != 0 && last != 0 && first <= year &&
                               (endIsNextStart ? year < last : year <= last);
            if (!sound) {
                ADD_FAILURE() << ZuvGetUnitName(unit) << " of " << year << ": " << first << " to "
                              << last;
                break;
            }
        }
    }
    // The start of a year 1-49 date and the end of a year -1 date.
    EXPECT_EQ(day(20, 1, 1).getPeriodStart(ZuvTimeUnit::FIFTY, false).getYear(), 1);
    EXPECT_EQ(day(-70, 1, 1).getPeriodStart(ZuvTimeUnit::FIFTY, false).getYear(), -100);
    EXPECT_EQ(day(-1, 12, 31).getPeriodEnd(ZuvTimeUnit::YEAR, false).getYear(), 1);
}

TEST(TimeArithmeticTest, RoundsWithinTheDayAndToFinerUnits) {
    const ZuvTime time = timeOfDay(2009, 12, 31, 14, 35, 20);
    // The hour start drops minutes and seconds to 14:00. The minute end is the next minute, 14:36.
    EXPECT_EQ(time.getPeriodStart(ZuvTimeUnit::HOUR, false), timeOfDay(2009, 12, 31, 14, 0, 0));
    EXPECT_EQ(time.getPeriodEnd(ZuvTimeUnit::MINUTE, false), timeOfDay(2009, 12, 31, 14, 36, 0));
    const ZuvTime nextDay = time.getPeriodEnd(ZuvTimeUnit::DAY, true);
    expectDay(nextDay, gregorian(), 2010, 1, 1);

    // The end of a year in days is its last day; of a century, its last moment.
    expectDay(ZuvTime(1945, ZuvTimeModifier::MOD_NONE).getPeriodEnd(ZuvTimeUnit::DAY, true),
              gregorian(), 1945, 12, 31);
    const ZuvTime centuryEnd = century(20).getPeriodEnd(ZuvTimeUnit::DAY, true);
    expectDay(centuryEnd, gregorian(), 2000, 12, 31);
    EXPECT_EQ(century(20).getPeriodStart(ZuvTimeUnit::YEAR, true).getYear(), 1901);
    // Without refine, a century rounded to millennia stays a century date. Century 15 gets
    // centuries 11 and 21, the end being the next millennium's first century. Century −3 ends at
    // century 1 because there is no century 0.
    EXPECT_EQ(century(15).getPeriodStart(ZuvTimeUnit::MILLENNIUM, false).getCentury(), 11);
    EXPECT_EQ(century(15).getPeriodEnd(ZuvTimeUnit::MILLENNIUM, false).getCentury(), 21);
    EXPECT_EQ(century(-3).getPeriodEnd(ZuvTimeUnit::MILLENNIUM, false).getCentury(), 1);

    ZuvTime unchanged = day(1945, 3, 15);
    // Rounding a day date to days leaves it as it was.
    unchanged.round(ZuvTimeUnit::DAY, false, true);
    EXPECT_EQ(unchanged, day(1945, 3, 15));
}

TEST(TimeArithmeticTest, Differences) {
    EXPECT_DOUBLE_EQ(static_cast<double>(
                         day(2009, 7, 1).getDifference(day(2009, 1, 1), ZuvTimeUnit::YEAR, false)),
                     0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(
                         day(2010, 1, 1).getDifference(day(2009, 1, 1), ZuvTimeUnit::YEAR, false)),
                     1.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(
                         day(2010, 1, 1).getDifference(day(2009, 12, 31), ZuvTimeUnit::DAY, false)),
                     1.0);
    // The difference is this date minus the argument, so swapping the dates flips the sign.
    EXPECT_DOUBLE_EQ(static_cast<double>(
                         day(2009, 12, 31).getDifference(day(2010, 1, 1), ZuvTimeUnit::DAY, false)),
                     -1.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(
                         day(2009, 7, 1).getDifference(day(2009, 1, 1), ZuvTimeUnit::MONTH, false)),
                     6.0);
    // No year 0 lies between −1-12-31 and 1-1-1, so they are one day apart.
    EXPECT_DOUBLE_EQ(
        static_cast<double>(day(1, 1, 1).getDifference(day(-1, 12, 31), ZuvTimeUnit::DAY, false)),
        1.0);
    // From 23:00 to 01:30 the next day is 150 minutes.
    EXPECT_DOUBLE_EQ(static_cast<double>(timeOfDay(2010, 1, 1, 1, 30, 0)
                                             .getDifference(timeOfDay(2009, 12, 31, 23, 0, 0),
                                                            ZuvTimeUnit::MINUTE, false)),
                     150.0);
    EXPECT_DOUBLE_EQ(
        static_cast<double>(
            day(2000, 1, 1).getDifference(day(1900, 1, 1), ZuvTimeUnit::CENTURY, false)),
        1.0);
    // The same day in another calendar is no day apart.
    const ZuvTime julianDay = gregorian()->fromJulianDay(2455205);
    ZuvTime sameDay = julianDay;
    sameDay.setCalendar(ZuvJulianCalendar::instance(), true);
    EXPECT_DOUBLE_EQ(static_cast<double>(julianDay.getDifference(sameDay, ZuvTimeUnit::DAY, false)),
                     0.0);
}

TEST(TimeArithmeticTest, DifferenceBetweenFarYearsIsImmediate) {
    // A year read from a file can be anything a date holds.
    const ZuvTime far = day(2000000000, 1, 1);
    const ZuvTime farBack = day(-2000000000, 1, 1);
    // Far years must give the plain Julian-day difference. The hours in the other direction are
    // −24 times that.
    const long double days = far.getDifference(farBack, ZuvTimeUnit::DAY, false);
    EXPECT_EQ(static_cast<double>(days), static_cast<double>(gregorian()->toJulianDay(far) -
                                                             gregorian()->toJulianDay(farBack)));
    EXPECT_EQ(static_cast<double>(farBack.getDifference(far, ZuvTimeUnit::HOUR, false)),
              static_cast<double>(-days * 24));
}

TEST(TimeArithmeticTest, ExtremeYearsStayWithinTheYearsADateHolds) {
    // At the extreme years, rounding and stepping stay at the extreme year instead of moving past
    // it.
    const ZuvTime last(2147483645, ZuvTimeModifier::MOD_NONE);
    EXPECT_EQ(last.getPeriodEnd(ZuvTimeUnit::MILLENNIUM, false).getYear(), 2147483645);
    EXPECT_EQ(added(last, ZuvTimeUnit::MILLENNIUM, 5).getYear(), 2147483645);
    const ZuvTime first(-2147483646, ZuvTimeModifier::MOD_NONE);
    EXPECT_EQ(first.getPeriodStart(ZuvTimeUnit::CENTURY, false).getYear(), -2147483646);
    EXPECT_EQ(added(first, ZuvTimeUnit::YEAR, -1).getYear(), -2147483646);
    EXPECT_EQ(day(1, 1, 1).getWholeDifference(day(2000000000, 1, 1), ZuvTimeUnit::DAY),
              static_cast<int>(static_cast<int64_t>(1999999999 * 365.25L)));
}

TEST(TimeArithmeticTest, WholeDifferencesPositionsAndFractions) {
    // These match differences of year and month numbers: 2011 − 2009 = 2 years and 24 − 2 = 22
    // months, though fewer than two full years lie between. The days are 365 + 10 = 375.
    EXPECT_EQ(day(2009, 3, 1).getWholeDifference(day(2011, 1, 1), ZuvTimeUnit::YEAR), 2);
    EXPECT_EQ(day(2009, 3, 1).getWholeDifference(day(2011, 1, 1), ZuvTimeUnit::MONTH), 22);
    EXPECT_EQ(day(2009, 1, 1).getWholeDifference(day(2010, 1, 11), ZuvTimeUnit::DAY), 375);
    EXPECT_EQ(day(2009, 1, 1).getWholeDifference(day(2010, 1, 11), ZuvTimeUnit::HOUR), 0);
    EXPECT_DOUBLE_EQ(
        static_cast<double>(day(2009, 1, 16).getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::MONTH)),
        0.5);
    // 3 February is 31 + 2 = 33 days after the year's start, and 2 days after its month's start.
    EXPECT_DOUBLE_EQ(
        static_cast<double>(day(2009, 2, 3).getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::DAY)),
        33.0);
    EXPECT_DOUBLE_EQ(
        static_cast<double>(day(2009, 2, 3).getPosition(ZuvTimeUnit::MONTH, ZuvTimeUnit::DAY)),
        2.0);
    // 2008 is a leap year, and 2 July is 183 of its 366 days in, so the year reads 2008.5.
    EXPECT_DOUBLE_EQ(
        static_cast<double>(day(2008, 7, 2).getFractionalValue(ZuvTimeUnit::YEAR, true)), 2008.5);
    EXPECT_DOUBLE_EQ(
        static_cast<double>(day(2009, 7, 2).getFractionalValue(ZuvTimeUnit::MONTH, true)),
        2009.0 * 12);
}

TEST(TimeArithmeticTest, SpansOfOnePrecision) {
    urdal::test::CapturingSink sink;
    // A difference of day dates is a span with year 0 and seconds. 1 March 2009 has 59 days before
    // it, so 365 − 59 days to the year's end plus 4 days into 2010 give 310 days.
    const ZuvTime span = day(2010, 1, 5) - day(2009, 3, 1);
    EXPECT_EQ(span.getYear(), 0);
    EXPECT_EQ(span.getSeconds(), (365u - 59u + 4u) * 86400u);
    // A sum adds years and in-year seconds: 2009 + 3 years, and 1 + 2 days of seconds.
    const ZuvTime sum = day(2009, 1, 2) + day(3, 1, 3);
    EXPECT_EQ(sum.getYear(), 2012);
    EXPECT_EQ(sum.getSeconds(), 3u * 86400u);
    // An empty ZuvTime on either side of a span gives the other date, and no error is logged.
    EXPECT_EQ(ZuvTime() - day(2009, 1, 2), day(2009, 1, 2));
    EXPECT_EQ(day(2009, 1, 2) - ZuvTime(), day(2009, 1, 2));
    EXPECT_TRUE(sink.errors.empty());

    // Mixing a month date with a day date logs an error and gives the right-hand day.
    EXPECT_EQ(month(2009, 2) - day(2009, 1, 2), day(2009, 1, 2));
    EXPECT_EQ(month(2009, 2) + day(2009, 1, 2), day(2009, 1, 2));
    EXPECT_EQ(sink.errors, (std::vector<std::string>{
                               "ZuvTime operator-: left and right of two different type.",
                               "ZuvTime operator+: left and right of two different type."}));
}

TEST(TimeArithmeticTest, PeriodStarts) {
    struct Case {
        ZuvTime date;
        ZuvTimeUnit unit;
        bool expected;
    };
    // 1901 starts a century and 1900 does not, while −100 starts century −1. Century 21 starts the
    // third millennium, and century −10 starts millennium −1, which runs from −1000. 1 January
    // does not start a day here.
    const Case cases[] = {
        {ZuvTime(1901, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::CENTURY, true},
        {ZuvTime(1900, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::CENTURY, false},
        {ZuvTime(-100, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::CENTURY, true},
        {ZuvTime(1950, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::FIFTY, true},
        {ZuvTime(1941, ZuvTimeModifier::MOD_NONE), ZuvTimeUnit::DECADE, true},
        {day(1941, 1, 2), ZuvTimeUnit::YEAR, false},
        {day(1941, 1, 1), ZuvTimeUnit::MONTH, true},
        {day(1941, 2, 1), ZuvTimeUnit::MONTH, false},
        {day(1941, 1, 1), ZuvTimeUnit::DAY, false},
        {century(21), ZuvTimeUnit::MILLENNIUM, true},
        {century(-10), ZuvTimeUnit::MILLENNIUM, true},
        {century(20), ZuvTimeUnit::MILLENNIUM, false},
        {century(20), ZuvTimeUnit::CENTURY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.getYear() << " " << ZuvGetUnitName(c.unit));
        EXPECT_EQ(c.date.isUnitStart(c.unit), c.expected);
    }
}

TEST(TimeArithmeticTest, FormatsAndBuiltinTables) {
    // The separators passed in are those for dates and times. Only the parts present in the text
    // appear in the guessed format.
    EXPECT_EQ(ZuvTime::guessFormat("12/05/2009 14:30", false, '/', ':'), "DD/MM/ADYYYY HH24:MI");
    EXPECT_EQ(ZuvTime::guessFormat("2009-05-12 14:30:10", true, '-', ':'),
              "ADYYYY-MM-DD HH24:MI:SS");
    EXPECT_EQ(ZuvTime::guessFormat("12/05/2009 14", false, '/', ':'), "DD/MM/ADYYYY HH24");
    EXPECT_EQ(ZuvTime::guessFormat("05/2009", false, '/', ':'), "MM/ADYYYY");
    EXPECT_EQ(ZuvTime::guessFormat("2009", false, '/', ':'), "ADYYYY");

    // The year 2000 is the last of century 20, while 2000 read as hundreds gives 21.
    EXPECT_EQ(ZuvGetCenturyFromHundreds(2000), 21);
    EXPECT_EQ(ZuvGetCentury(2000), 20);
    EXPECT_EQ(ZuvGetCenturyFromHundreds(-150), -2);
    EXPECT_EQ(ZuvGetCenturyFromHundreds(0), 0);
    // 1 March is day 31 + 29 + 1 = 61 of a leap year. Month 13 gives 0.
    EXPECT_EQ(ZuvGetDayOfYear(3, 1, true), 61);
    EXPECT_EQ(ZuvGetDayOfYear(3, 0, false), 60);
    EXPECT_EQ(ZuvGetDayOfYear(13, 1, false), 0);
    // 5097600 is 59 days of seconds before 1 March 2001, plus 2 hours. With an hour of −1, only
    // the 5 minutes are added.
    EXPECT_EQ(ZuvGetSecondsInYear(2001, 3, 1, 2, gregorian()), 5097600 + 7200);
    EXPECT_EQ(ZuvGetSecondsInYear(2001, 3, 1, -1, 5, gregorian()), 5097600 + 300);
    EXPECT_EQ(ZuvGetSecondsInYear(0), 0);
    EXPECT_EQ(ZuvGetSecondsInYear(2), 86400);
    EXPECT_EQ(ZuvTime::getMonthLength(2000, 2, nullptr), 29);
    EXPECT_EQ(ZuvTime::getDaysThroughMonth(2001, 2, gregorian()), 59);

    const int french = ZuvLanguageRegistry::instance()->getId("fr");
    EXPECT_STREQ(ZuvGetBuiltinName(7, ZuvTimeUnit::MONTH, 0), "Jully");
    EXPECT_STREQ(ZuvGetBuiltinName(0, ZuvTimeUnit::MONTH, 0), "Not defined date");
    EXPECT_STREQ(ZuvGetBuiltinName(0, ZuvTimeUnit::MONTH, french), "Date non définie");
    // Day numbers −3 and 99 fall outside the week and both give Sunday's name.
    EXPECT_STREQ(ZuvGetBuiltinName(-3, ZuvTimeUnit::DAY, french), "Dimanche");
    EXPECT_STREQ(ZuvGetBuiltinName(6, ZuvTimeUnit::DAY, 0), "Saturday");
    EXPECT_STREQ(ZuvGetBuiltinName(99, ZuvTimeUnit::DAY, 0), "Sunday");
    EXPECT_STREQ(ZuvGetBuiltinName(1, ZuvTimeUnit::YEAR, 0), "<undefined>");
}

TEST(TimeArithmeticTest, NowAtEachPrecision) {
    ZuvTime now;
    now.setNow(ZuvTimeUnit::SECOND);
    EXPECT_EQ(now.getPrecision(), ZuvTimePrecision::DATE_TIME);
    EXPECT_GE(now.getYear(), 2024);
    ZuvTime century;
    century.setNow(ZuvTimeUnit::CENTURY);
    EXPECT_EQ(century.getPrecision(), ZuvTimePrecision::DATE_CENTURY);
    // The century is read from the current year as year / 100 + 1, so 1945 would give 20.
    EXPECT_EQ(century.getCentury(), now.getYear() / 100 + 1);
    ZuvTime year;
    year.setNow(ZuvTimeUnit::YEAR);
    // A year date set to now keeps no seconds into the year.
    EXPECT_EQ(year.getSeconds(), 0u);
    EXPECT_EQ(year.getPrecision(), ZuvTimePrecision::DATE_YEAR);
}

}  // namespace
