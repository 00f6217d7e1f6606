/*
 * Gives ZuvCalendar its default behaviour for calendars of twelve months with Julian or Gregorian
 * lengths: month tables, day and month from the day of the year, week numbers, and the offset in
 * seconds within the year from which makeDate builds a date. The other day counts are found by
 * subtracting fixed offsets from toJulianDay. Conversions between calendars go through the Julian
 * day: fromJulianDay floors it with toDayNumber and asks the calendar's dateOfDayNumber for year,
 * month and day.
 */
#include "dates/calendar.h"

#include "dates/calendar_registry.h"
#include "dates/day_arithmetic.h"

#include <cmath>

namespace {

constexpr int kMonthLengths[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
// Entry i is the number of days through month i + 1, so the last entry is the length of the year;
// as in kMonthLengths, row 1 is for leap years.
constexpr int kCumulativeDays[2][12] = {
    {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isMonthOfYear(int month) { return month >= 1 && month <= 12; }

}  // namespace

long double ZuvCalendar::getMinJulianDay() const { return 0; }

long double ZuvCalendar::getMaxJulianDay() const { return 2914694; }

int ZuvCalendar::reservedQueryA(int) const { return 0; }

int ZuvCalendar::reservedQueryB(int) const { return 0; }

long double ZuvCalendar::toModifiedJulianDay(const ZuvTime& date) const {
    return toJulianDay(date) - 2400000.5L;
}

long double ZuvCalendar::toDublinJulianDay(const ZuvTime& date) const {
    return toJulianDay(date) - 2415020;
}

long double ZuvCalendar::toLilianDay(const ZuvTime& date) const {
    return toJulianDay(date) - 2299160;
}

long double ZuvCalendar::toRataDie(const ZuvTime& date) const {
    return toJulianDay(date) - 1721424.5L;
}

// Returns the empty date of this calendar when either step fails, for example for a NaN day or a
// day number that dateOfDayNumber rejects.
ZuvTime ZuvCalendar::fromJulianDay(double julianDay) const {
    int64_t dayNumber = 0;
    ZuvDayDate date{};
    if (!toDayNumber(julianDay, dayNumber) || !dateOfDayNumber(dayNumber, date)) {
        return emptyDate();
    }
    return makeDate(date.year, date.month, date.day);
}

bool ZuvCalendar::isBeforeFirstDay(int64_t) const { return false; }

bool ZuvCalendar::countsYearZero() const { return false; }

int64_t ZuvCalendar::getChristianYear(const ZuvTime& date) const {
    return ZuvCalendarOfType(ZuvCalendarType::Julian)
        ->fromJulianDay(static_cast<double>(date.getJulianDay()))
        .getYear();
}

ZuvTime ZuvCalendar::toGregorian(const ZuvTime& date) const {
    return ZuvCalendarOfType(ZuvCalendarType::Gregorian)
        ->fromJulianDay(static_cast<double>(toJulianDay(date)));
}

// Reads the Julian day through the calendar that the date carries, so a date of any calendar is
// accepted, not only a Gregorian one.
ZuvTime ZuvCalendar::fromGregorian(const ZuvTime& date) const {
    return fromJulianDay(static_cast<double>(date.getCalendar()->toJulianDay(date)));
}

void ZuvCalendar::getDayAndMonth(const ZuvTime& date, int& day, int& month) const {
    day = 0;
    month = 0;
    const ZuvTimePrecision precision = date.getPrecision();
    if (precision == ZuvTimePrecision::NONE || precision == ZuvTimePrecision::DATE_YEAR ||
        precision == ZuvTimePrecision::DATE_CENTURY) {
        return;
    }
    // Finds the first month whose running total reaches the day of the year. In a common year, day
    // 60 passes 31 and 59 and stops at 90, giving month 3 and day 60 - 59 = 1. A day beyond the
    // last total leaves both values at 0.
    const int* daysThrough = getCumulativeDays(date.getYear());
    const int dayOfYear = date.getDayOfYear();
    const int monthCount = getMonthCount();
    for (int index = 0; index < monthCount; ++index) {
        if (daysThrough[index] >= dayOfYear) {
            month = index + 1;
            if (precision != ZuvTimePrecision::DATE_MONTH) {
                day = index == 0 ? dayOfYear : dayOfYear - daysThrough[index - 1];
            }
            return;
        }
    }
}

int ZuvCalendar::getWeekNumber(const ZuvTime& date) const {
    // Week 1 holds the fourth day of the year; the days before it belong to week 53.
    ZuvTime firstDay(date.getYear(), ZuvTimeModifier::MOD_NONE);
    firstDay.setCalendar(this, false);
    const int firstWeekDay = getWeekDay(firstDay);
    // With index 0 for Monday, a year that starts on Thursday (3) uses offset 6, so day 1 gives (1
    // + 3 + 6) / 7 = 1. A year that starts on Friday (4) uses -1, so days 1 to 3 give 0, reported
    // as week 53, and day 4, a Monday, gives 1.
    const int offset = firstWeekDay < 4 ? 6 : -1;
    const int week = (date.getDayOfYear() + firstWeekDay + offset) / 7;
    return week == 0 ? 53 : week;
}

const char* ZuvCalendar::getDayName(int, int) const { return ""; }

const int* ZuvCalendar::getMonthLengths(int year) const {
    return kMonthLengths[isLeapYear(year) ? 1 : 0];
}

int ZuvCalendar::getMonthLength(int year, int month) const {
    if (!isMonthOfYear(month)) {
        return 0;
    }
    const bool leap = month == 2 && isLeapYear(year);
    return kMonthLengths[leap ? 1 : 0][month - 1];
}

const int* ZuvCalendar::getCumulativeDays(int year) const {
    return kCumulativeDays[isLeapYear(year) ? 1 : 0];
}

int ZuvCalendar::getDaysThroughMonth(int year, int month) const {
    if (!isMonthOfYear(month)) {
        return 0;
    }
    const bool leap = isLeapYear(year);
    return kCumulativeDays[leap ? 1 : 0][month - 1];
}

int ZuvCalendar::getDaysPerWeek() const { return 7; }

int ZuvCalendar::getSecondsBeforeMonth(int year, int month) const {
    // Month 0 and month 1 both start at second 0; in the same way, day 0 counts as day 1 in
    // getSecondsBeforeDay.
    if (month == 0 || month == 1) {
        return 0;
    }
    return getDaysThroughMonth(year, month - 1) * ZuvSecondsPerDay;
}

int ZuvCalendar::getSecondsBeforeDay(int year, int month, int day) const {
    const int dayIndex = day == 0 ? 0 : day - 1;
    return getSecondsBeforeMonth(year, month) + dayIndex * ZuvSecondsPerDay;
}

const char* ZuvCalendar::getMonthAbbreviation(int index) const {
    return index >= 0 && index < 12 ? kMonthAbbreviations[index] : "";
}

ZuvTime ZuvCalendar::makeDate(int64_t year, int month, int day) const {
    if (!ZuvIsHoldableYear(year)) {
        return ZuvTime();
    }
    // In a common year, month 3 day 2 gives (59 + 1) * 86400 = 5184000 seconds.
    const auto seconds = static_cast<uint32_t>(getSecondsBeforeDay(year, month, day));
    return ZuvTime(static_cast<int32_t>(year), seconds, ZuvTimePrecision::DATE,
                   ZuvTimeModifier::MOD_NONE, this);
}

ZuvDayDate ZuvCalendar::dayDateOf(const ZuvTime& date) const {
    int day = 0;
    int month = 0;
    getDayAndMonth(date, day, month);
    return {date.getYear(), month == 0 ? 1 : month, day == 0 ? 1 : day};
}

ZuvTime ZuvCalendar::emptyDate() const {
    ZuvTime empty;
    empty.setCalendar(this, false);
    return empty;
}

ZuvTime ZuvCalendar::shiftDays(const ZuvTime& date, int days) const {
    // An invalid date comes back unchanged instead of being sent through a Julian day.
    if (!date.isValid()) {
        return date;
    }
    return fromJulianDay(static_cast<double>(toJulianDay(date) + days));
}

bool ZuvCalendar::toDayNumber(double julianDay, int64_t& dayNumber) {
    // Far enough to hold every year of a date, near enough to count in 64 bits.
    constexpr double kFarthestDay = 1e15;
    if (!std::isfinite(julianDay) || std::fabs(julianDay) >= kFarthestDay) {
        return false;
    }
    // Down to the day that holds it, before day 0 too: a half day (as the
    // Islamic calendar counts its days from noon) belongs to one day only.
    dayNumber = static_cast<int64_t>(std::floor(julianDay));
    return true;
}

// Floors first, so a fractional day such as 7.5 takes the index of day 7, which is 0.
int ZuvCalendar::mondayBasedWeekDay(long double julianDay) {
    // Julian day 0 was a Monday.
    return static_cast<int>(ZuvFloorMod(static_cast<int64_t>(std::floor(julianDay)), 7));
}
