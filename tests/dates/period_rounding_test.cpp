#include "calendar_test_support.h"
#include "dates/calendar_registry.h"
#include "dates/time_order.h"
#include "dates/time_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A date rounded to its month, year, decade, fifty, century or millennium
// lies in the period that the rounding gives, in every calendar, around the
// year 0 and away from it. A calendar that counts a year 0 puts it in the
// period before the year 1, which then ends with it.

namespace {

using urdal::test::dayOf;

const ZuvTimeUnit kRoundingUnits[] = {ZuvTimeUnit::MONTH,   ZuvTimeUnit::YEAR,
                                      ZuvTimeUnit::DECADE,  ZuvTimeUnit::FIFTY,
                                      ZuvTimeUnit::CENTURY, ZuvTimeUnit::MILLENNIUM};

bool isNamedPeriod(ZuvTimeUnit unit) {
    return unit == ZuvTimeUnit::CENTURY || unit == ZuvTimeUnit::MILLENNIUM;
}

// Months, years and fifties end with the next period's start, the others
// with their last year.
bool endsAtNextStart(ZuvTimeUnit unit) {
    return unit == ZuvTimeUnit::MONTH || unit == ZuvTimeUnit::YEAR || unit == ZuvTimeUnit::FIFTY;
}

// What is wrong with the period of the unit that holds the date; empty when
// nothing is.
std::string periodFault(const ZuvTime& date, ZuvTimeUnit unit) {
    const ZuvTimeOrder earlier;
    const ZuvTime start = date.getPeriodStart(unit, false);
    const ZuvTime end = date.getPeriodEnd(unit, false);
    if (earlier(date, start)) return "starts after the date";
    if (endsAtNextStart(unit)
            ? !earlier(date, end)
            : ZuvEndsBefore(ZuvTime(end.getYear(), 0, ZuvTimePrecision::DATE_YEAR,
                                    ZuvTimeModifier::MOD_NONE, date.getCalendar()),
                            date)) {
        return "ends before the date, at the year " + std::to_string(end.getYear());
    }
    if (!isNamedPeriod(unit)) return "";
    const ZuvTime period = date.getPeriodStart(unit, true);
    if (earlier(date, period) || ZuvEndsBefore(period, date)) {
        return "is numbered " + std::to_string(period.getValue(unit)) + ", which does not hold it";
    }
    for (const ZuvTime& named : {period, date.getPeriodEnd(unit, true)}) {
        if (named.getValue(unit) != date.getValue(unit)) {
            return "is numbered " + std::to_string(named.getValue(unit)) + ", the date " +
                   std::to_string(date.getValue(unit));
        }
    }
    return "";
}

TEST(PeriodRoundingTest, AYearZeroEndsThePeriodBeforeTheYearOne) {
    struct Case {
        const char* calendar;
        int year;
        ZuvTimeUnit unit;
        int first, last;
    };
    const Case cases[] = {
        {"indian", -11, ZuvTimeUnit::DECADE, -20, -11},
        {"indian", -10, ZuvTimeUnit::DECADE, -10, 0},
        {"indian", -1, ZuvTimeUnit::DECADE, -10, 0},
        {"indian", 0, ZuvTimeUnit::DECADE, -10, 0},
        {"indian", 1, ZuvTimeUnit::DECADE, 1, 10},
        {"indian", 9, ZuvTimeUnit::DECADE, 1, 10},
        {"indian", 10, ZuvTimeUnit::DECADE, 1, 10},
        {"indian", 11, ZuvTimeUnit::DECADE, 11, 20},
        {"indian", -101, ZuvTimeUnit::CENTURY, -200, -101},
        {"indian", -100, ZuvTimeUnit::CENTURY, -100, 0},
        {"indian", 0, ZuvTimeUnit::CENTURY, -100, 0},
        {"indian", 100, ZuvTimeUnit::CENTURY, 1, 100},
        {"indian", 101, ZuvTimeUnit::CENTURY, 101, 200},
        {"indian", -1001, ZuvTimeUnit::MILLENNIUM, -2000, -1001},
        {"indian", -1000, ZuvTimeUnit::MILLENNIUM, -1000, 0},
        {"indian", 0, ZuvTimeUnit::MILLENNIUM, -1000, 0},
        {"indian", 1000, ZuvTimeUnit::MILLENNIUM, 1, 1000},
        {"indian", 1001, ZuvTimeUnit::MILLENNIUM, 1001, 2000},
        {"indian", -1, ZuvTimeUnit::FIFTY, -50, 0},
        {"indian", 0, ZuvTimeUnit::FIFTY, 0, 50},
        {"french", 0, ZuvTimeUnit::CENTURY, -100, 0},
        // Without a year 0 the same periods end with the year -1.
        {"gregorian", -1, ZuvTimeUnit::DECADE, -10, -1},
        {"gregorian", -10, ZuvTimeUnit::DECADE, -10, -1},
        {"gregorian", 1, ZuvTimeUnit::DECADE, 1, 10},
        {"gregorian", -1, ZuvTimeUnit::CENTURY, -100, -1},
        {"gregorian", -1, ZuvTimeUnit::MILLENNIUM, -1000, -1},
        {"islamic", -1, ZuvTimeUnit::CENTURY, -100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.calendar << " " << c.year << " " << ZuvGetUnitName(c.unit));
        const ZuvTime date = dayOf(ZuvCalendar::find(c.calendar), c.year, 1, 1);
        EXPECT_EQ(date.getPeriodStart(c.unit, false).getYear(), c.first);
        EXPECT_EQ(date.getPeriodEnd(c.unit, false).getYear(), c.last);
        EXPECT_EQ(periodFault(date, c.unit), "");
    }
}

TEST(PeriodRoundingTest, TheIndianYearZeroIsOfTheCenturyAndMillenniumBeforeTheYearOne) {
    const ZuvTime date = dayOf(ZuvCalendar::find("indian"), 0, 1, 1);
    for (ZuvTimeUnit unit : {ZuvTimeUnit::CENTURY, ZuvTimeUnit::MILLENNIUM}) {
        SCOPED_TRACE(ZuvGetUnitName(unit));
        const ZuvTime period = date.getPeriodStart(unit, true);
        EXPECT_EQ(period.getValue(unit), -1);
        EXPECT_EQ(date.getValue(unit), -1);
        EXPECT_EQ(period.getPeriodStart(ZuvTimeUnit::YEAR, true).getYear(),
                  unit == ZuvTimeUnit::CENTURY ? -100 : -1000);
        EXPECT_EQ(period.getPeriodEnd(ZuvTimeUnit::YEAR, true).getYear(), 0);
        EXPECT_EQ(ZuvLastMoment(period).getYear(), 0);
    }
}

// The days that the sweep rounds: every day of the years around the year 0
// and of a few years around 2000, and the first and last days of the years
// up to the millennia on either side of the year 1.
std::vector<ZuvTime> sweptDays(const ZuvCalendar* calendar) {
    std::vector<ZuvTime> days;
    const auto addYear = [&](int year, bool everyDay) {
        if (year == 0 && !calendar->countsYearZero()) return;
        const int months = calendar->getMonthCount();
        for (int month = 1; month <= months; ++month) {
            const int length = calendar->getMonthLength(year, month);
            for (int day = 1; day <= length; ++day) {
                const bool yearEnd = (month == 1 && day == 1) || (month == months && day == length);
                if (everyDay || yearEnd) days.push_back(dayOf(calendar, year, month, day));
            }
        }
    };
    for (int year = -1001; year <= 1001; ++year) addYear(year, year >= -11 && year <= 11);
    for (int year = 1999; year <= 2001; ++year) addYear(year, true);
    return days;
}

TEST(PeriodRoundingTest, EveryDayLiesInThePeriodsItRoundsTo) {
    for (const ZuvCalendarEntry& entry : ZuvCalendars()) {
        SCOPED_TRACE(entry.key);
        const std::vector<ZuvTime> days = sweptDays(entry.instance());
        ASSERT_GT(days.size(), 8000u);
        for (ZuvTimeUnit unit : kRoundingUnits) {
            for (const ZuvTime& day : days) {
                const std::string fault = periodFault(day, unit);
                if (!fault.empty()) {
                    ADD_FAILURE() << "the " << ZuvGetUnitName(unit) << " of " << day.getYear()
                                  << "-" << day.getMonth() << "-" << day.getDay() << " " << fault;
                    break;
                }
            }
        }
    }
}

}  // namespace
