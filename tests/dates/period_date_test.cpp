/*
 * Checks that century and millennium dates stand at the first day of their first year. Small
 * helpers build a period date from its number, map a year back to its period number, and test ties
 * under ZuvTimeOrder. describe() names a date and its calendar for failure traces. The first test
 * sweeps periods near the year 1 in every registered calendar, then converts each one into every
 * other calendar through ZuvTime and EventTime. The second test covers the second millennium: its
 * years, conversions, bounds, formatting and stepping.
 */
#include "calendar_test_support.h"
#include "dates/calendar_registry.h"
#include "dates/event_time.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"
#include "dates/time_order.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// A century or a millennium holds its number and stands at the first day of
// its first year: its conversions give that day, and the order of dates
// places it there.

namespace {

using urdal::test::dayOf;
using urdal::test::expectDay;

const ZuvCalendar* gregorian() { return ZuvGregorianCalendar::instance(); }
const ZuvCalendar* julian() { return ZuvJulianCalendar::instance(); }

// The period number goes where a year would go, with 0 seconds, and the precision marks it as a
// period. getYear() then gives the period's first year, for example 1001 for millennium 2.
ZuvTime periodDate(ZuvTimePrecision precision, int number, const ZuvCalendar* calendar) {
    return ZuvTime(number, 0, precision, ZuvTimeModifier::MOD_NONE, calendar);
}

ZuvTime millennium(int number, const ZuvCalendar* calendar = gregorian()) {
    return periodDate(ZuvTimePrecision::DATE_MILLENNIUM, number, calendar);
}

int periodOfYear(ZuvTimePrecision precision, int year) {
    return precision == ZuvTimePrecision::DATE_CENTURY ? ZuvGetCentury(year)
                                                       : ZuvGetMillennium(year);
}

// ZuvTimeOrder only answers "before", so two dates tie when neither comes before the other. A
// period date tied with a day stands exactly on that day.
bool tied(const ZuvTime& left, const ZuvTime& right) {
    return !ZuvTimeOrder()(left, right) && !ZuvTimeOrder()(right, left);
}

// Used in SCOPED_TRACE so that a failing assertion shows the date's dump and its calendar's name.
std::string describe(const ZuvTime& date) {
    std::ostringstream text;
    date.dump(text);
    return text.str() + " " + date.getCalendar()->getName();
}

// Every century and millennium around the year 1, of every calendar, into
// every calendar: the year it stands at is the first that it holds, and it
// is its first day wherever it goes.
TEST(PeriodDateTest, EveryCenturyAndMillenniumStandsAtItsFirstDay) {
    struct Sweep {
        ZuvTimePrecision precision;
        int numbers;
    };
    // Sweeps centuries -40 to 40 and millennia -4 to 4, skipping 0, in every calendar.
    const Sweep kSweeps[] = {{ZuvTimePrecision::DATE_CENTURY, 40},
                             {ZuvTimePrecision::DATE_MILLENNIUM, 4}};
    int converted = 0;
    for (const Sweep& sweep : kSweeps) {
        for (const ZuvCalendarEntry& entry : ZuvCalendars()) {
            const ZuvCalendar* calendar = entry.instance();
            for (int number = -sweep.numbers; number <= sweep.numbers; ++number) {
                // No period is numbered 0: period -1 is followed directly by period 1.
                if (number == 0) continue;
                const ZuvTime date = periodDate(sweep.precision, number, calendar);
                SCOPED_TRACE(describe(date));
                const int year = date.getYear();
                // The first year must map back to the number and the year before must not. For
                // example, century 20 stands at 1901, and ZuvGetCentury(1900) is 19. From the year
                // 1 the code steps back to -1.
                ASSERT_EQ(periodOfYear(sweep.precision, year), number);
                ASSERT_NE(periodOfYear(sweep.precision, year == 1 ? -1 : year - 1), number);
                // The calendar's own day number for the first day of month 1 of the period's first
                // year. Every check below compares against this day.
                const int64_t firstDay = calendar->dayNumberOf({year, 1, 1});
                EXPECT_TRUE(tied(date, dayOf(calendar, year, 1, 1)));
                // Reads a day number as a Gregorian date, so the neighbouring days can be compared
                // across calendars.
                const auto gregorianDay = [](int64_t day) {
                    return gregorian()->fromJulianDay(static_cast<double>(day));
                };
                // The period date falls after the previous day, ties with its first day and falls
                // before the next day. This places it at exactly one day.
                EXPECT_TRUE(ZuvTimeOrder()(gregorianDay(firstDay - 1), date));
                EXPECT_TRUE(tied(date, gregorianDay(firstDay)));
                EXPECT_TRUE(ZuvTimeOrder()(date, gregorianDay(firstDay + 1)));
                // Moving to any other calendar must give exactly what that calendar reads for the
                // first day's number. Both ZuvTime and EventTime must agree.
                for (const ZuvCalendarEntry& target : ZuvCalendars()) {
                    if (target.instance() == calendar) continue;
                    SCOPED_TRACE(target.key);
                    const ZuvTime expected = target.instance()->fromJulianDay(firstDay);
                    ZuvTime moved = date;
                    moved.setCalendar(target.instance(), true);
                    EXPECT_EQ(moved, expected) << describe(moved);
                    EventTime when(date);
                    when.setCalendar(target.instance(), true);
                    EXPECT_EQ(when, EventTime(expected));
                    // Only valid conversions are counted. Requiring more than 1000 of them keeps
                    // the sweep from passing on invalid dates alone.
                    converted += expected.isValid();
                }
            }
        }
    }
    EXPECT_GT(converted, 1000);
}

TEST(PeriodDateTest, TheSecondMillenniumIsTheYears1001To2000) {
    const ZuvTime second = millennium(2);
    EXPECT_EQ(second.getYear(), 1001);
    ZuvTime inJulian = second;
    inJulian.setCalendar(julian(), true);
    // Converted, the millennium is its first day. In the Julian calendar that day still lies in
    // the year 1000.
    expectDay(inJulian, julian(), 1000, 12, 26);
    ZuvTime third = millennium(3);
    // The third millennium's first day lies inside the French calendar's range, so the converted
    // date is valid.
    third.setCalendar(ZuvCalendar::find("french"), true);
    EXPECT_TRUE(third.isValid());
    EXPECT_TRUE(ZuvTimeOrder()(second, ZuvTime(1500, ZuvTimeModifier::MOD_NONE)));
    EXPECT_TRUE(ZuvTimeOrder()(ZuvTime(1000, ZuvTimeModifier::MOD_NONE), second));

    // With refining to days, the bounds are the first and last days that the millennium holds.
    expectDay(second.getPeriodStart(ZuvTimeUnit::DAY, true), gregorian(), 1001, 1, 1);
    expectDay(second.getPeriodEnd(ZuvTimeUnit::DAY, true), gregorian(), 2000, 12, 31);
    const auto century = [](int number) {
        return periodDate(ZuvTimePrecision::DATE_CENTURY, number, gregorian());
    };
    // Rounded to centuries, the bounds are the first and last centuries it holds, 11 and 20.
    EXPECT_EQ(second.getPeriodStart(ZuvTimeUnit::CENTURY, true), century(11));
    EXPECT_EQ(second.getPeriodEnd(ZuvTimeUnit::CENTURY, true), century(20));
    // 2000 is a Gregorian leap year, so its last second is 366 × 86400 − 1 = 31622399 seconds into
    // the year.
    EXPECT_EQ(ZuvLastMoment(second), ZuvTime(2000, 366 * 86400 - 1, ZuvTimePrecision::DATE_TIME,
                                             ZuvTimeModifier::MOD_NONE, gregorian()));
    // Any day inside the millennium, at its start, middle or end, rounds both ways to the
    // millennium date itself.
    for (const ZuvTime& day : {dayOf(gregorian(), 1001, 1, 1), dayOf(gregorian(), 1945, 3, 15),
                               dayOf(gregorian(), 2000, 12, 31)}) {
        SCOPED_TRACE(describe(day));
        EXPECT_EQ(day.getPeriodStart(ZuvTimeUnit::MILLENNIUM, true), second);
        EXPECT_EQ(day.getPeriodEnd(ZuvTimeUnit::MILLENNIUM, true), second);
    }
    EXPECT_EQ(second.format("MIL"), L"II");
    // A millennium date reports the first century it holds.
    EXPECT_EQ(second.getCentury(), 11);
    EXPECT_TRUE(second.isUnitStart(ZuvTimeUnit::MILLENNIUM));

    // Millennia step by millennia, with no millennium 0.
    struct Step {
        int from;
        ZuvTimeUnit unit;
        int count;
        int to;
    };
    // Each row steps millennium `from` by `count` units and expects millennium `to`. So 2 + 1
    // gives 3, and −1 + 1 gives 1 because there is no millennium 0. Likewise 1 − 2 gives −2. Five
    // centuries or seven years leave millennium 2 unchanged.
    const Step kSteps[] = {{2, ZuvTimeUnit::MILLENNIUM, 1, 3},
                           {-1, ZuvTimeUnit::MILLENNIUM, 1, 1},
                           {1, ZuvTimeUnit::MILLENNIUM, -2, -2},
                           {2, ZuvTimeUnit::CENTURY, 5, 2},
                           {2, ZuvTimeUnit::YEAR, 7, 2}};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(std::to_string(step.from) + " by " + ZuvGetUnitName(step.unit));
        ZuvTime date = millennium(step.from);
        date.add(step.unit, step.count, true);
        EXPECT_EQ(date, millennium(step.to));
    }
}

}  // namespace
