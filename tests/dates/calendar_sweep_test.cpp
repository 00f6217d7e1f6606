/*
 * A reference stepper walks historical dates forward and backward from an anchor Julian day.
 * Historical years jump from -1 straight to 1. Each day is checked against fromJulianDay and
 * against toJulianDay of the same date. Far years are probed only at their year turns and end of
 * February, and Julian days beyond what a date can hold must give the empty date.
 */
#include "dates/calendar.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

// Every conversion is checked against the calendar's own definition (its leap
// rule and month lengths, no year 0) by walking day by day, independently of
// the conversion formulas.

namespace {

// A historical date, where year -1 is followed by year 1.
struct Day {
    int64_t year;
    int month;
    int day;
};

using LeapRule = std::function<bool(int64_t astronomicalYear)>;

// Both rules take astronomical years, in which 0 is the year before 1 and is divisible by 4, 100
// and 400.
bool gregorianLeap(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }
bool julianLeap(int64_t year) { return year % 4 == 0; }

int monthLength(int64_t year, int month, const LeapRule& leap) {
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Historical years become astronomical here: -1 becomes 0 and -5 becomes -4, so both are leap
    // under either rule. The month must be 1 to 12 to index the table.
    const int64_t astronomical = year < 0 ? year + 1 : year;
    return month == 2 && leap(astronomical) ? 29 : kLengths[month - 1];
}

void stepForward(Day& day, const LeapRule& leap) {
    if (++day.day <= monthLength(day.year, day.month, leap)) {
        return;
    }
    day.day = 1;
    if (++day.month > 12) {
        day.month = 1;
        // After 31 December of year -1 comes 1 January of year 1.
        day.year = day.year == -1 ? 1 : day.year + 1;
    }
}

void stepBackward(Day& day, const LeapRule& leap) {
    if (--day.day >= 1) {
        return;
    }
    // Month and year step back first, so the new month's length sets the day: 1 January of year 1
    // goes to 31 December of year -1.
    if (--day.month < 1) {
        day.month = 12;
        day.year = day.year == 1 ? -1 : day.year - 1;
    }
    day.day = monthLength(day.year, day.month, leap);
}

ZuvTime dateOf(const ZuvCalendar& calendar, const Day& day) {
    // Years in these tests stay within about ±2e9, inside the int range.
    const int year = static_cast<int>(day.year);
    return ZuvTime(year, calendar.getSecondsBeforeDay(year, day.month, day.day),
                   ZuvTimePrecision::DATE, ZuvTimeModifier::MOD_NONE, &calendar);
}

// Compares one day both ways; answers false at the first disagreement.
bool agrees(const ZuvCalendar& calendar, int64_t julianDay, const Day& day) {
    const ZuvTime date = calendar.fromJulianDay(static_cast<double>(julianDay));
    // The date must also keep the calendar it came from, and the way back must give exactly the
    // same whole day number.
    const bool same = date.getYear() == day.year && date.getMonth() == day.month &&
                      date.getDay() == day.day && date.getCalendar() == &calendar &&
                      calendar.toJulianDay(dateOf(calendar, day)) == julianDay;
    if (!same) {
        ADD_FAILURE() << calendar.getName() << " disagrees on Julian day " << julianDay << " with "
                      << day.year << "-" << day.month << "-" << day.day << ": got "
                      << date.getYear() << "-" << date.getMonth() << "-" << date.getDay();
    }
    // Stopping at the first disagreement keeps one fault from producing millions of failures.
    return same;
}

void sweep(const ZuvCalendar& calendar, const LeapRule& leap, int64_t anchorDay, Day anchor,
           int64_t span) {
    Day day = anchor;
    // 2.5 million days on each side span about 6800 years, so the backward walk goes below Julian
    // day 0 and across the turn from year 1 to year -1.
    for (int64_t julianDay = anchorDay; julianDay <= anchorDay + span; ++julianDay) {
        if (!agrees(calendar, julianDay, day)) {
            return;
        }
        stepForward(day, leap);
    }
    day = anchor;
    for (int64_t julianDay = anchorDay; julianDay >= anchorDay - span; --julianDay) {
        if (!agrees(calendar, julianDay, day)) {
            return;
        }
        stepBackward(day, leap);
    }
}

// Far from the anchor: the last day of a year and the first of the next are
// neighbours, and the year has its leap day exactly when the rule says so.
void checkYearTurns(const ZuvCalendar& calendar, const LeapRule& leap) {
    // A step of 7777777 years gives about 515 probes between -2e9 and 2e9. Year 0 has no
    // historical date and is skipped.
    for (int64_t year = -2000000000; year < 2000000000; year += 7777777) {
        if (year == 0) {
            continue;
        }
        SCOPED_TRACE(year);
        const Day lastDay{year, 12, 31};
        const int64_t julianDay =
            static_cast<int64_t>(calendar.toJulianDay(dateOf(calendar, lastDay)));
        Day next = lastDay;
        stepForward(next, leap);
        ASSERT_TRUE(agrees(calendar, julianDay, lastDay));
        ASSERT_TRUE(agrees(calendar, julianDay + 1, next));
        const int64_t marchFirst =
            static_cast<int64_t>(calendar.toJulianDay(dateOf(calendar, {year, 3, 1})));
        const int64_t februaryLast = static_cast<int64_t>(
            calendar.toJulianDay(dateOf(calendar, {year, 2, monthLength(year, 2, leap)})));
        // February's last day comes from the reference rule. If the calendar had a leap day that
        // the rule lacks, the gap to 1 March would be 2 instead of 1.
        EXPECT_EQ(marchFirst - februaryLast, 1);
    }
}

TEST(CalendarSweepTest, GregorianAgreesWithItsDefinitionDayByDay) {
    // Julian day 2451545 is Gregorian 2000-01-01, and the Julian calendar reaches its own
    // 2000-01-01 13 days later, at 2451558.
    sweep(*ZuvGregorianCalendar::instance(), gregorianLeap, 2451545, {2000, 1, 1}, 2500000);
}

TEST(CalendarSweepTest, JulianAgreesWithItsDefinitionDayByDay) {
    sweep(*ZuvJulianCalendar::instance(), julianLeap, 2451558, {2000, 1, 1}, 2500000);
}

TEST(CalendarSweepTest, FarYearsKeepTheirDefinition) {
    checkYearTurns(*ZuvGregorianCalendar::instance(), gregorianLeap);
    checkYearTurns(*ZuvJulianCalendar::instance(), julianLeap);
}

TEST(CalendarSweepTest, DaysThatNoDateCanHoldGiveTheEmptyDate) {
    for (const ZuvCalendar* calendar :
         {ZuvGregorianCalendar::instance(), ZuvJulianCalendar::instance()}) {
        SCOPED_TRACE(calendar->getName());
        for (double julianDay :
             {1e13, -1e13, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
              std::numeric_limits<double>::infinity()}) {
            EXPECT_EQ(calendar->fromJulianDay(julianDay).getPrecision(), ZuvTimePrecision::NONE);
        }
        // 7e11 days is roughly 1.9e9 years and still a valid date, while 1e13 days, about 2.7e10
        // years, is not.
        EXPECT_TRUE(calendar->fromJulianDay(7e11).isValid());
    }
}

}  // namespace
