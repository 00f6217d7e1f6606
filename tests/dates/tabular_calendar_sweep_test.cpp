#include "calendar_test_support.h"
#include "dates/french_calendar.h"
#include "dates/indian_calendar.h"
#include "dates/islamic_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

// Every day of each calendar's range is converted both ways and checked
// against the calendar's own definition (leap rule and month lengths), walked
// day by day independently of the conversion formulas.

namespace {

using urdal::test::dayOf;

struct Day {
    int year;
    int month;
    int day;
};

struct Definition {
    int monthCount;
    std::function<int(int year, int month)> monthLength;
    long double julianDayOffset;  // what toJulianDay adds to the day number
    bool hasYearZero;
};

bool gregorianLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool frenchLeap(int year) {
    if (year < 21) {
        return year == 3 || year == 7 || year == 11 || year == 15 || year == 20;
    }
    return year % 4000 != 0 && gregorianLeap(year);
}

const Definition kFrench = {
    13, [](int year, int month) { return month < 13         ? 30
                                         : frenchLeap(year) ? 6
                                                            : 5; }, 0, true};

const Definition kIndian = {12,
                            [](int year, int month) {
                                if (month == 1) {
                                    return gregorianLeap(year + 78) ? 31 : 30;
                                }
                                return month <= 6 ? 31 : 30;
                            },
                            0, true};

const Definition kIslamic = {12,
                             [](int year, int month) {
                                 // Years counted with a year 0, before 1 too.
                                 const int64_t counted = year < 0 ? year + 1 : year;
                                 const bool leap = ((11 * counted + 14) % 30 + 30) % 30 < 11;
                                 return month % 2 == 1 || (month == 12 && leap) ? 30 : 29;
                             },
                             0.5L, false};

void stepForward(Day& day, const Definition& definition) {
    if (++day.day <= definition.monthLength(day.year, day.month)) {
        return;
    }
    day.day = 1;
    if (++day.month > definition.monthCount) {
        day.month = 1;
        day.year = day.year == -1 && !definition.hasYearZero ? 1 : day.year + 1;
    }
}

// Compares one day both ways; answers false at the first disagreement.
bool agrees(const ZuvCalendar& calendar, const Definition& definition, int64_t julianDay,
            const Day& day) {
    const ZuvTime date = calendar.fromJulianDay(static_cast<double>(julianDay));
    const long double back = calendar.toJulianDay(dayOf(&calendar, day.year, day.month, day.day));
    const bool same = date.getPrecision() == ZuvTimePrecision::DATE &&
                      date.getCalendar() == &calendar && date.getYear() == day.year &&
                      date.getMonth() == day.month && date.getDay() == day.day &&
                      back == julianDay + definition.julianDayOffset;
    if (!same) {
        ADD_FAILURE() << calendar.getName() << " disagrees on Julian day " << julianDay << " with "
                      << day.year << "-" << day.month << "-" << day.day << ": got "
                      << date.getYear() << "-" << date.getMonth() << "-" << date.getDay();
    }
    return same;
}

void sweepForward(const ZuvCalendar& calendar, const Definition& definition, int64_t firstDay,
                  Day day, int64_t lastDay) {
    for (int64_t julianDay = firstDay; julianDay <= lastDay; ++julianDay) {
        if (!agrees(calendar, definition, julianDay, day)) {
            return;
        }
        stepForward(day, definition);
    }
}

const int64_t kLastDay = 2914694;

TEST(TabularCalendarSweepTest, FrenchAgreesWithItsDefinitionOverItsRange) {
    const ZuvCalendar* french = ZuvFrenchCalendar::instance();
    sweepForward(*french, kFrench, 2375840, {1, 1, 1}, kLastDay);
    EXPECT_EQ(french->fromJulianDay(2375839).getPrecision(), ZuvTimePrecision::NONE);
}

TEST(TabularCalendarSweepTest, IndianAgreesWithItsDefinitionOverItsRange) {
    const ZuvCalendar* indian = ZuvIndianCalendar::instance();
    sweepForward(*indian, kIndian, 1721506, {-77, 1, 1}, kLastDay);
    EXPECT_EQ(indian->fromJulianDay(1721505).getPrecision(), ZuvTimePrecision::NONE);
}

TEST(TabularCalendarSweepTest, IslamicAgreesWithItsDefinitionBeforeAndAfterYearOne) {
    // From 1 Muharram -6000, before Julian day 0, so that the leap rule, the
    // day count and the half day agree in years before 1 as well.
    const ZuvCalendar& islamic = *ZuvIslamicCalendar::instance();
    sweepForward(islamic, kIslamic, -177761, {-6000, 1, 1}, kLastDay);
    // The leap rule gives each year the length that the day count gives it.
    for (int year = -3000; year <= 3000; ++year) {
        if (year == 0) continue;
        const int next = year == -1 ? 1 : year + 1;
        EXPECT_EQ(islamic.toJulianDay(dayOf(&islamic, next, 1, 1)) -
                      islamic.toJulianDay(dayOf(&islamic, year, 1, 1)),
                  islamic.getDaysThroughMonth(year, 12))
            << year;
    }
}

}  // namespace
