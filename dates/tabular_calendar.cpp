/*
 * Fills in the month tables, month and weekday names, and conversions between dates and day
 * numbers for calendars that give only the first day of each year and an estimate of the year
 * holding a day. Every conversion passes a counted year, one with a year 0, to firstDayOfYear. A
 * calendar without a year 0 maps its years forward with ZuvAstronomicalYear and back with
 * ZuvHistoricalYear. Going from a day to a date steps whole years from the estimate, then walks
 * the cumulative month table. The calendars without Easter answer -1 or an empty time to every
 * Easter query.
 */
#include "dates/tabular_calendar.h"

#include "base/text_transcoding.h"

#include <algorithm>
#include <climits>

namespace {

// The years that a date holds, with room for the step to the next year.
constexpr int64_t kLowestCountedYear = int64_t{INT32_MIN} + 3;
constexpr int64_t kHighestCountedYear = int64_t{INT32_MAX} - 3;

}  // namespace

long double ZuvTabularCalendar::toJulianDay(const ZuvTime& date) const {
    return static_cast<long double>(firstDayOfYear(countedYear(date.getYear())) +
                                    date.getDayOfYear() - 1);
}

int64_t ZuvTabularCalendar::dayNumberOf(const ZuvDayDate& date) const {
    // The first day of the year, plus the days of the full months before, plus the days before
    // this day. For month 1, getDaysThroughMonth(year, 0) falls outside the range and gives 0.
    return firstDayOfYear(countedYear(date.year)) + getDaysThroughMonth(date.year, date.month - 1) +
           date.day - 1;
}

const int* ZuvTabularCalendar::getMonthLengths(int year) const {
    return tables.monthLengths[isLeapYear(year) ? 1 : 0];
}

int ZuvTabularCalendar::getMonthLength(int year, int month) const {
    return month >= 1 && month <= tables.monthCount ? getMonthLengths(year)[month - 1] : 0;
}

const int* ZuvTabularCalendar::getCumulativeDays(int year) const {
    return tables.cumulativeDays[isLeapYear(year) ? 1 : 0];
}

int ZuvTabularCalendar::getDaysThroughMonth(int year, int month) const {
    return month >= 1 && month <= tables.monthCount ? getCumulativeDays(year)[month - 1] : 0;
}

int ZuvTabularCalendar::getSecondsBeforeMonth(int year, int month) const {
    // Only a number above the months is caught here; zero and negative numbers go to the base
    // calendar.
    return month > tables.monthCount ? -1 : ZuvNamedCalendar::getSecondsBeforeMonth(year, month);
}

const char* ZuvTabularCalendar::getWeekDayName(int index, int) const {
    return index >= 0 && index < tables.weekDayCount ? tables.weekDayNames[index] : "";
}

std::wstring ZuvTabularCalendar::getWeekDayLabel(int index, int languageId) const {
    return VwLocalToWide(getWeekDayName(index, languageId));
}

const char* const* ZuvTabularCalendar::getWeekDayNames(int) const { return tables.weekDayNames; }

const char* ZuvTabularCalendar::getMonthName(int index, int) const {
    const bool known = index >= 0 && index < tables.monthCount;
    // An index outside the months picks the extra last name, which is why the tables hold
    // monthCount + 1 names.
    return tables.monthNames[known ? index : tables.monthCount];
}

std::wstring ZuvTabularCalendar::getMonthLabel(int index, int languageId) const {
    return VwLocalToWide(getMonthName(index, languageId));
}

const char* const* ZuvTabularCalendar::getMonthNames(int) const { return tables.monthNames; }

int ZuvTabularCalendar::getMonthCount() const { return tables.monthCount; }

bool ZuvTabularCalendar::countsYearZero() const { return tables.hasYearZero; }

int64_t ZuvTabularCalendar::countedYear(int year) const {
    // Without a year 0 the year moves to the count with a year 0 that firstDayOfYear expects.
    return tables.hasYearZero ? year : ZuvAstronomicalYear(year);
}

bool ZuvTabularCalendar::dateOfDayNumber(int64_t dayNumber, ZuvDayDate& date) const {
    // The estimate is a few years off at most; the day numbers are far from
    // overflowing their 64 bits however far the estimate lies.
    constexpr int64_t kMargin = 8;
    int64_t year = estimatedYear(dayNumber);
    // A day before the calendar's first day, or an estimate beyond the holdable years plus the
    // margin, gives no date and leaves `date` untouched.
    if (isBeforeFirstDay(dayNumber) || year < kLowestCountedYear - kMargin ||
        year > kHighestCountedYear + kMargin) {
        return false;
    }
    // The first days of the years rise with the years: the last year that
    // starts on or before the day holds it.
    while (firstDayOfYear(year) > dayNumber) {
        --year;
    }
    while (firstDayOfYear(year + 1) <= dayNumber) {
        ++year;
    }
    // The corrected year must itself fit the years a date holds; the margin only bounds the
    // search.
    if (year < kLowestCountedYear || year > kHighestCountedYear) {
        return false;
    }
    // The result and the month tables use the calendar's own year numbering, as the other table
    // methods take it.
    date.year = static_cast<int32_t>(tables.hasYearZero ? year : ZuvHistoricalYear(year));
    date.day = static_cast<int>(dayNumber - firstDayOfYear(year) + 1);
    const int* daysThrough = getCumulativeDays(date.year);
    date.month = 1;
    // Example with month sums 31, 59: day 40 passes month 1 (31 < 40) and stops at month 2 (59 >=
    // 40), then becomes day 40 - 31 = 9. The loop stops at the last month, so that month takes the
    // rest of the year.
    while (date.month < tables.monthCount && daysThrough[date.month - 1] < date.day) {
        ++date.month;
    }
    if (date.month > 1) {
        date.day -= daysThrough[date.month - 2];
    }
    return true;
}

int ZuvCalendarWithoutEaster::getGoldenNumber(int) const { return -1; }

int ZuvCalendarWithoutEaster::getEpact(int) const { return -1; }

ZuvTime ZuvCalendarWithoutEaster::getPaschalFullMoon(int) const { return ZuvTime(); }

ZuvTime ZuvCalendarWithoutEaster::getEasterSunday(int) const { return ZuvTime(); }
