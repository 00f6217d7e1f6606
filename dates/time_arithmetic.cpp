/*
 * Steps a ZuvTime by units, rounds it to the start or end of a unit's span, and measures the
 * distance between two dates. A date is a year `n` plus the seconds `m` into that year, read
 * through its calendar or, when it has none, the Gregorian one. Each change of year goes through
 * yearsLater, periodBoundaryYear or yearOrNext, so a calendar without a year 0 skips that year.
 * The add methods turn each unit into years, days or seconds and carry over year lengths. round
 * chooses a branch by precision and unit. The difference methods take each date's position within
 * its year and add the years between.
 */
#include "dates/time_value.h"

#include "base/message_sink.h"
#include "dates/calendar.h"
#include "dates/day_arithmetic.h"
#include "dates/gregorian_calendar.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kHoursPerDay = 24;

// A part given as -1 counts as 0 seconds, and an unset day or month (0) counts as the first.
int unsetAsZero(int part) { return part == -1 ? 0 : part; }
int zeroAsOne(int value) { return value == 0 ? 1 : value; }

// Units without years of their own step by whole years.
int yearsPerUnit(ZuvTimeUnit unit) { return std::max(1, ZuvGetYearsPerUnit(unit)); }

// Seconds in one step of a unit below a year; any other unit counts as one second.
int secondsPerUnit(ZuvTimeUnit unit) {
    switch (unit) {
        case ZuvTimeUnit::DAY:
            return ZuvSecondsPerDay;
        case ZuvTimeUnit::HOUR:
            return kSecondsPerHour;
        case ZuvTimeUnit::MINUTE:
            return 60;
        default:
            return 1;
    }
}

// The units that round accepts; round leaves the date as it is for any other unit.
bool isRoundingUnit(ZuvTimeUnit unit) {
    switch (unit) {
        case ZuvTimeUnit::YEAR:
        case ZuvTimeUnit::MONTH:
        case ZuvTimeUnit::DAY:
        case ZuvTimeUnit::DECADE:
        case ZuvTimeUnit::CENTURY:
        case ZuvTimeUnit::MILLENNIUM:
        case ZuvTimeUnit::FIFTY:
        case ZuvTimeUnit::HOUR:
        case ZuvTimeUnit::MINUTE:
        case ZuvTimeUnit::SECOND:
            return true;
        default:
            return false;
    }
}

bool isFinerThan(ZuvTimeUnit unit, ZuvTimePrecision precision) {
    return ZuvGetUnitRank(unit) < ZuvGetUnitRank(precision);
}

}  // namespace

// The two enums are cast value for value, so a precision reads as the unit with the same number.
ZuvTimeUnit ZuvTime::ownUnit() const { return static_cast<ZuvTimeUnit>(getPrecision()); }

int32_t ZuvTime::yearsLater(int64_t count) const {
    // Example without a year 0: a step of 1 from year -1 reaches 0, so ZuvYearsLater decides the
    // result instead of the plain sum 0.
    const int64_t year = int64_t{n} + count;
    // Only a step that reaches the year 0 or passes it asks the calendar
    // whether it counts that year.
    if ((n > 0 && year > 0) || (n < 0 && year < 0)) {
        return ZuvHoldableYear(year);
    }
    return ZuvHoldableYear(calendarOrDefault()->countsYearZero() ? year : ZuvYearsLater(n, count));
}

// Periods count from the year 1 both ways, as years do where there is no
// year 0: 1 to 10, 11 to 20, and -10 to -1, -20 to -11. A calendar that counts
// a year 0 puts it in the period before the year 1, which ends with it (-10
// to 0, -100 to 0, -1000 to 0) and is one year longer than the others: so
// every year lies in one period, and every period keeps the first year and
// the number that it has in the other calendars, and a stored century or
// millennium stands where it stood.
int32_t ZuvTime::periodBoundaryYear(int64_t firstYear, int64_t step, bool start) const {
    // Example: the decade that starts at -10 ends at -10 + 10 - 1 = -1, which becomes 0 when the
    // calendar counts a year 0 and stays -1 otherwise.
    if (start) return ZuvHoldableYear(firstYear);
    const int64_t last = firstYear + step - 1;
    return ZuvHoldableYear(last == -1 && calendarOrDefault()->countsYearZero() ? 0 : last);
}

int32_t ZuvTime::yearOrNext(int64_t year) const {
    // Only the year 0 of a calendar that has none is moved, by ZuvYearOrNext; any other year is
    // kept as long as it can be held.
    const bool noYearZero = year == 0 && !calendarOrDefault()->countsYearZero();
    return ZuvHoldableYear(noYearZero ? ZuvYearOrNext(year) : year);
}

const ZuvCalendar* ZuvTime::calendarOrDefault() const {
    return calendar != nullptr ? calendar.get() : ZuvGregorianCalendar::instance();
}

int64_t ZuvTime::daysInYear() const {
    const ZuvCalendar* reading = calendarOrDefault();
    // A year's length is the running sum of days through its last month.
    return reading->getDaysThroughMonth(n, reading->getMonthCount());
}

int64_t ZuvTime::secondsInYear() const { return daysInYear() * ZuvSecondsPerDay; }

ZuvTime ZuvTime::operator-(const ZuvTime& right) const {
    // An empty date on either side leaves the other unchanged; any other mix of precisions is
    // reported and answers `right`.
    if (dtype != right.dtype) {
        if (dtype == ZuvTimePrecision::NONE) {
            return right;
        }
        if (right.dtype == ZuvTimePrecision::NONE) {
            return *this;
        }
        VwGetMessageSink()->error("ZuvTime operator-: left and right of two different type.", 0);
        return right;
    }
    // Example: year 5 at second 100 minus year 3 at second 200 borrows a year, which gives 1 year
    // and 100 - 200 plus the seconds of year 3. The span keeps no calendar or modifier.
    int64_t years = int64_t{n} - right.n;
    int64_t seconds = int64_t{m} - right.m;
    if (seconds < 0) {
        --years;
        seconds += right.secondsInYear();
    }
    return ZuvTime(ZuvHoldableYear(years), static_cast<uint32_t>(seconds), dtype,
                   ZuvTimeModifier::MOD_NONE, nullptr);
}

ZuvTime ZuvTime::operator+(const ZuvTime& right) const {
    if (dtype != right.dtype) {
        VwGetMessageSink()->error("ZuvTime operator+: left and right of two different type.", 0);
        return right;
    }
    // Years and seconds add part by part, and the sum keeps no calendar or modifier.
    return ZuvTime(ZuvHoldableYear(int64_t{n} + right.n), m + right.m, dtype,
                   ZuvTimeModifier::MOD_NONE, nullptr);
}

void ZuvTime::add(ZuvTimeUnit unit, int count, bool refine) {
    // A century or millennium date holds a period number, so it moves by whole periods and its
    // precision never changes.
    if (ZuvIsPeriodPrecision(dtype)) {
        addPeriods(unit, count);
        return;
    }
    // With `refine`, a finer unit first makes the date that precise, so adding a day to a year
    // date gives a day date.
    if (refine && isFinerThan(unit, dtype)) {
        dtype = ZuvUnitToPrecision(unit);
    }
    switch (unit) {
        case ZuvTimeUnit::MONTH:
            addMonths(count);
            break;
        case ZuvTimeUnit::DAY:
            addDays(count);
            break;
        case ZuvTimeUnit::HOUR:
            addHours(count);
            break;
        case ZuvTimeUnit::MINUTE:
            addSeconds(int64_t{count} * 60);
            break;
        case ZuvTimeUnit::SECOND:
            addSeconds(count);
            break;
        default:
            // Every other unit steps by its years, at least one year per unit.
            addYears(int64_t{count} * yearsPerUnit(unit));
            break;
    }
}

void ZuvTime::addPeriods(ZuvTimeUnit unit, int count) {
    // A century moves by centuries and millennia, a millennium by millennia;
    // a shorter unit is no whole number of them and changes nothing.
    const int64_t periods = ZuvGetYearsPerUnit(unit) / ZuvGetYearsPerUnit(ownUnit());
    if (periods != 0) {
        n = ZuvHoldableYear(ZuvYearsLater(n, periods * count));
    }
}

void ZuvTime::addYears(int64_t count) {
    n = yearsLater(count);
    // The last day of a leap year has no twin in a common year.
    const int64_t length = secondsInYear();
    // Example: 29 February plus one Gregorian year leaves `m` past 365 days, so it moves to the
    // last day of the common year at the same time of day.
    if (m >= length && length > 0) {
        m = static_cast<uint32_t>(length - ZuvSecondsPerDay + m % ZuvSecondsPerDay);
    }
}

void ZuvTime::addSeconds(int64_t count) {
    int64_t seconds = int64_t{m} + count;
    // Forward, whole years carry one at a time, and each year's length is read again because it
    // changes. A zero-length year stops the carry.
    for (int64_t length = secondsInYear(); seconds >= length && length > 0;
         length = secondsInYear()) {
        seconds -= length;
        n = yearsLater(1);
    }
    // Backward, each borrowed year adds its length; a zero-length year stops at the start of the
    // year.
    while (seconds < 0) {
        n = yearsLater(-1);
        const int64_t length = secondsInYear();
        if (length <= 0) {
            seconds = 0;
            break;
        }
        seconds += length;
    }
    m = static_cast<uint32_t>(seconds);
}

void ZuvTime::addMonths(int count) {
    int day = 0;
    int month = 0;
    getDayAndMonth(day, month);
    int hour = 0;
    int minute = 0;
    int second = 0;
    getTime(hour, minute, second);
    // Every month of the calendar counts, the French complementary days included.
    const int months = calendarOrDefault()->getMonthCount();
    const int64_t monthIndex = int64_t{zeroAsOne(month)} - 1 + count;
    // Example: 31 January plus 1 month gives index 0 + 1 = 1, so the year is unchanged and the
    // month is 2. The day becomes the smaller of 31 and February's length, so a long month never
    // runs into the next one.
    n = yearsLater(ZuvFloorDiv(monthIndex, months));
    month = static_cast<int>(ZuvFloorMod(monthIndex, months)) + 1;
    day = std::min(zeroAsOne(day), calendarOrDefault()->getMonthLength(n, month));
    m = ZuvGetSecondsInYear(n, month, day, unsetAsZero(hour), unsetAsZero(minute),
                            unsetAsZero(second), calendar);
}

void ZuvTime::addDays(int64_t count) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    getTime(hour, minute, second);
    // The time of day is set aside and put back once the day has moved.
    const int64_t timeOfDay = int64_t{unsetAsZero(hour)} * kSecondsPerHour +
                              unsetAsZero(minute) * 60 + unsetAsZero(second);
    // A month or year date stands for its first day. Whole years are stepped
    // over at once; the calendar's months then split the day of the year.
    int64_t dayOfYear = getDayOfYear() + count;
    // Example: day 360 of a 365-day year plus 10 gives 370, so one year is stepped and day 5
    // remains.
    for (int64_t length = daysInYear(); dayOfYear > length && length > 0; length = daysInYear()) {
        dayOfYear -= length;
        n = yearsLater(1);
    }
    while (dayOfYear < 1) {
        n = yearsLater(-1);
        const int64_t length = daysInYear();
        if (length <= 0) {
            dayOfYear = 1;
            break;
        }
        dayOfYear += length;
    }
    m = static_cast<uint32_t>((dayOfYear - 1) * ZuvSecondsPerDay + timeOfDay);
}

void ZuvTime::addHours(int64_t count) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    getTime(hour, minute, second);
    hour = unsetAsZero(hour);
    // Hours move as whole days plus a shift within the day. Example: hour 22 plus 5 gives target
    // 27, so one day ahead, then 3 - 22 hours of seconds, landing at 3 o'clock. A negative target
    // truncates toward zero and lets addSeconds borrow from the previous day.
    const int64_t target = hour + count;
    addDays(target / kHoursPerDay);
    addSeconds((target % kHoursPerDay - hour) * kSecondsPerHour);
}

void ZuvTime::round(ZuvTimeUnit unit, bool start, bool setPrecision) {
    if (dtype == ZuvTimePrecision::NONE || unit == ZuvTimeUnit::NONE ||
        static_cast<int32_t>(unit) == static_cast<int32_t>(getPrecision()) ||
        !isRoundingUnit(unit)) {
        return;
    }
    // For a unit finer than the date, the start is the date itself, and the end is one own unit
    // on, minus one of the finer unit.
    if (isFinerThan(unit, dtype)) {
        if (ZuvIsPeriodPrecision(dtype)) {
            roundPeriodWithin(unit, start);
        } else if (!start) {
            // Example: a March month date rounded to its end by day goes to 1 April, then back one
            // day to 31 March.
            add(ownUnit(), 1, false);
            add(unit, -1, false);
        }
    } else if (dtype == ZuvTimePrecision::DATE_CENTURY) {
        roundMillenniumOfCentury(start);
        return;
    } else if (unit == ZuvTimeUnit::MONTH) {
        roundMonth(start);
        if (setPrecision) {
            dtype = ZuvTimePrecision::DATE_MONTH;
        }
        return;
    } else if (unit == ZuvTimeUnit::YEAR || unit == ZuvTimeUnit::FIFTY) {
        // Spans start at multiples of the step; the end is the next span's start.
        const int step = yearsPerUnit(unit);
        // Example with FIFTY: year 1937 has floor 38, so the span starts at 1900 and ends at 1950.
        // Year -30 gives -50 and 0, and yearOrNext moves 0 when the calendar has no year 0.
        n = yearOrNext((ZuvFloorDiv(n, step) + (start ? 0 : 1)) * step);
        m = 0;
    } else if (const int years = yearsPerUnit(unit); years > 1) {
        // Decades, centuries and millennia use the periods counted from the year 1 described
        // above.
        const int64_t first = ZuvFirstYearOfPeriod(ZuvPeriodHoldingYear(getYear(), years), years);
        n = periodBoundaryYear(first, years, start);
        m = 0;
    } else {
        const int step = secondsPerUnit(unit);
        // Example with hours: 7 h 20 min gives 7 * 3600 at the start and 8 * 3600 at the end.
        // Going through addSeconds lets an end past the year's last second carry into the next
        // year.
        const int64_t rounded = (int64_t{m} / step + (start ? 0 : 1)) * step;
        m = 0;
        addSeconds(rounded);
    }
    if (!setPrecision) {
        return;
    }
    if (unit == ZuvTimeUnit::CENTURY || unit == ZuvTimeUnit::MILLENNIUM) {
        // The numbers name a year so far; a century or a millennium holds its
        // own number. A year 0 here ends the period before the year 1.
        const bool century = unit == ZuvTimeUnit::CENTURY;
        // Example: 1950 lies in 1901 to 2000, so it becomes century 20.
        n = static_cast<int32_t>(ZuvPeriodHoldingYear(n, century ? 100 : 1000));
        m = 0;
        dtype = century ? ZuvTimePrecision::DATE_CENTURY : ZuvTimePrecision::DATE_MILLENNIUM;
    } else {
        dtype = ZuvUnitToPrecision(unit);
    }
}

void ZuvTime::roundPeriodWithin(ZuvTimeUnit unit, bool start) {
    // The boundary year replaces the period number, so from here on `n` holds a year.
    n = periodBoundaryYear(getYear(), ZuvGetYearsPerUnit(ownUnit()), start);
    m = 0;
    if (start) {
        return;
    }
    // Each part takes its last value when the unit reaches down to it.
    const auto lastWhenFine = [unit](ZuvTimeUnit part, int last, int unset) {
        return ZuvGetUnitRank(unit) <= ZuvGetUnitRank(part) ? last : unset;
    };
    // Example: a century's end by day takes the last month and its length, while hour, minute and
    // second stay -1 because a day does not reach down to them.
    const int month = lastWhenFine(ZuvTimeUnit::MONTH, calendarOrDefault()->getMonthCount(), 0);
    const int lastDay = month != 0 ? calendarOrDefault()->getMonthLength(n, month) : 0;
    m = ZuvGetSecondsInYear(n, month, lastWhenFine(ZuvTimeUnit::DAY, lastDay, 0),
                            lastWhenFine(ZuvTimeUnit::HOUR, 23, -1),
                            lastWhenFine(ZuvTimeUnit::MINUTE, 59, -1),
                            lastWhenFine(ZuvTimeUnit::SECOND, 59, -1), calendar);
}

void ZuvTime::roundMillenniumOfCentury(bool start) {
    // Ten centuries make a millennium; the end is the next millennium's first
    // century, with no century 0.
    const int64_t century = n;
    // Example: century 15 gives (14 / 10) * 10 + 1 = 11 and an end at 21. Century -5 gives 0 * 10
    // - 10 = -10, and its end, -10 + 10 = 0, is moved off 0.
    int64_t first = century >= 1 ? (century - 1) / 10 * 10 + 1 : (century + 1) / 10 * 10 - 10;
    n = ZuvHoldableYear(start ? first : ZuvYearOrNext(first + 10));
}

void ZuvTime::roundMonth(bool start) {
    // The end is the next month's start; after the last month it is month 1 of the next year.
    int month = getMonth() + (start ? 0 : 1);
    if (month < 1 || month > calendarOrDefault()->getMonthCount()) {
        n = yearsLater(1);
        month = 1;
    }
    m = calendarOrDefault()->getSecondsBeforeMonth(n, month);
}

ZuvTime ZuvTime::getPeriodStart(ZuvTimeUnit unit, bool setPrecision) const {
    ZuvTime start(*this);
    start.round(unit, true, setPrecision);
    return start;
}

ZuvTime ZuvTime::getPeriodEnd(ZuvTimeUnit unit, bool setPrecision) const {
    ZuvTime end(*this);
    end.round(unit, false, setPrecision);
    return end;
}

long double ZuvTime::getPosition(ZuvTimeUnit outer, ZuvTimeUnit inner) const {
    int day = 0;
    int month = 0;
    getDayAndMonth(day, month);
    // An unset day or month counts as the first one.
    day = zeroAsOne(day);
    month = zeroAsOne(month);
    if (inner == ZuvTimeUnit::MONTH) {
        const int length = calendarOrDefault()->getMonthLength(getYear(), month);
        // Day 1 gives 0 and the last day gives 1. Example: day 16 of a 31-day month gives month -
        // 1 + 15 / 30.
        const long double throughMonth =
            length > 1 ? static_cast<long double>(day - 1) / (length - 1) : 0;
        return month - 1 + throughMonth;
    }
    if (inner != ZuvTimeUnit::DAY) {
        return 0;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    getTime(hour, minute, second);
    // Days count from the start of the month, or of the year when `outer` is YEAR, with the hour
    // as a fraction; minutes and seconds do not enter.
    long double position = day - 1 + static_cast<long double>(unsetAsZero(hour)) / kHoursPerDay;
    if (outer == ZuvTimeUnit::YEAR) {
        position += calendarOrDefault()->getDaysThroughMonth(getYear(), month - 1);
    }
    return position;
}

long double ZuvTime::getDifference(const ZuvTime& other, ZuvTimeUnit unit, bool inclusive) const {
    ZuvTime from(other);
    // The other date is given this date's calendar, so both read through the same tables.
    if (from.calendar != calendar) {
        from.setCalendar(calendar, true);
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    getTime(hour, minute, second);
    int fromHour = 0;
    int fromMinute = 0;
    int fromSecond = 0;
    from.getTime(fromHour, fromMinute, fromSecond);
    switch (unit) {
        case ZuvTimeUnit::YEAR:
            return getYearDifference(from, inclusive);
        case ZuvTimeUnit::MONTH:
            return getMonthDifference(from);
        case ZuvTimeUnit::DAY:
            return getDayDifference(from);
        case ZuvTimeUnit::DECADE:
            return getDecadeDifference(from, inclusive);
        case ZuvTimeUnit::CENTURY:
            return static_cast<long double>(getYear() - int64_t{from.getYear()}) / 100;
        case ZuvTimeUnit::HOUR:
            // The day difference already holds hours as fractions; minutes add here, and seconds
            // at the MINUTE level.
            return getDayDifference(from) * kHoursPerDay +
                   static_cast<long double>(minute - fromMinute) / 60;
        case ZuvTimeUnit::MINUTE:
            return getDifference(from, ZuvTimeUnit::HOUR, false) * 60 +
                   static_cast<long double>(second - fromSecond) / 60;
        case ZuvTimeUnit::SECOND:
            return getDifference(from, ZuvTimeUnit::MINUTE, false) * 60;
        default:
            return 0;
    }
}

long double ZuvTime::getYearDifference(const ZuvTime& other, bool inclusive) const {
    long double years = static_cast<long double>(int64_t{n} - other.n);
    // Going from a negative to a positive year drops a year, so from -1 to 1 is 1 year rather than
    // 2.
    if (other.n < 0 && n > 0) {
        years -= 1;
    } else if (n < 0 && other.n > 0) {
        years += 1;
    }
    const long double months = calendarOrDefault()->getMonthCount();
    int otherDay = 0;
    int otherMonth = 0;
    other.getDayAndMonth(otherDay, otherMonth);
    int day = 0;
    int month = 0;
    getDayAndMonth(day, month);
    // Counts the months from the other date's month through this one. Example: from March 1 to May
    // 1 gives 3/12, and the non-inclusive branch takes 1/12 off, which leaves 2/12. Inclusive,
    // from March 1 to May 31, stays 3/12.
    long double result = years != 0 ? years - 1 + (months + 1 - otherMonth + month) / months
                                    : (month - otherMonth + 1) / months;
    otherMonth = zeroAsOne(otherMonth);
    // At the end an unset month or day counts as the last one, at the start as the first, so a
    // year or month date spans all of itself.
    month = month == 0 ? static_cast<int>(months) : month;
    const int otherLength =
        std::max(1, calendarOrDefault()->getMonthLength(other.getYear(), otherMonth));
    const int length = std::max(1, calendarOrDefault()->getMonthLength(getYear(), month));
    otherDay = zeroAsOne(otherDay);
    day = day == 0 ? length : day;
    result -= (otherDay - 1) / (months * otherLength);
    if (inclusive) {
        return result - (length - day) / (months * length);
    }
    return result + (day - 1) / (months * length) - 1 / months;
}

long double ZuvTime::getMonthDifference(const ZuvTime& other) const {
    // Whole years, minus the position already reached in the other date's year, minus what is left
    // of this date's year. Example: from position 2 to position 5 in one year gives 12 * 1 - 2 -
    // (12 - 5) = 3.
    int64_t years = int64_t{n} - other.n + 1;
    if (other.n < 0 && n > 0) {
        years -= 1;
    } else if (n < 0 && other.n > 0) {
        years += 1;
    }
    const long double months = calendarOrDefault()->getMonthCount();
    return months * years - other.getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::MONTH) -
           (months - getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::MONTH));
}

long double ZuvTime::getDayDifference(const ZuvTime& other) const {
    // The days of the years between, from the calendar's own day count, so that
    // years far apart cost no more than years side by side.
    ZuvTime year(getYear(), ZuvTimeModifier::MOD_NONE);
    year.setCalendar(calendar, false);
    ZuvTime otherYear(other.getYear(), ZuvTimeModifier::MOD_NONE);
    otherYear.setCalendar(calendar, false);
    const long double daysBetweenYears =
        calendarOrDefault()->toJulianDay(year) - calendarOrDefault()->toJulianDay(otherYear);
    // Each position adds the days within its year, with the hours as fractions.
    return getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::DAY) -
           other.getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::DAY) + daysBetweenYears;
}

long double ZuvTime::getDecadeDifference(const ZuvTime& other, bool inclusive) const {
    int64_t years = int64_t{n} - other.n - 1;
    if (n < 0 && other.n >= 0) {
        years += 1;
    } else if (other.n < 0 && n >= 0) {
        years -= 1;
    }
    const long double months = calendarOrDefault()->getMonthCount();
    long double position = getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::MONTH) +
                           (months - other.getPosition(ZuvTimeUnit::YEAR, ZuvTimeUnit::MONTH));
    if (inclusive) {
        position += 1;
    }
    // Example: from 2000 at position 0 to 2010 at position 0 gives years 9 and position 0 + 12, so
    // (9 + 12 / 12) / 10 = 1 decade.
    return (years + position / months) / 10;
}

int ZuvTime::getWholeDifference(const ZuvTime& other, ZuvTimeUnit unit) const {
    // Unlike getDifference, this counts from this date to `other`. It uses fixed lengths of 12
    // months and 365.25 days a year and truncates toward zero.
    const int64_t years = int64_t{other.getValue(ZuvTimeUnit::YEAR)} - getValue(ZuvTimeUnit::YEAR);
    switch (unit) {
        case ZuvTimeUnit::YEAR:
            return static_cast<int>(years);
        case ZuvTimeUnit::MONTH:
            return static_cast<int>(12 * years + other.getMonth() - getMonth());
        case ZuvTimeUnit::DAY:
            return static_cast<int>(
                static_cast<int64_t>(years * 365.25L + other.getDayIndex() - getDayIndex()));
        default:
            return 0;
    }
}

long double ZuvTime::getFractionalValue(ZuvTimeUnit unit, bool first) const {
    switch (unit) {
        case ZuvTimeUnit::YEAR: {
            const long double daysInYear =
                static_cast<long double>(secondsInYear()) / ZuvSecondsPerDay;
            // The year value plus the share of the year gone: day index 182 of a 365-day year adds
            // 182 / 365. A negative day index counts as 0.
            return getValue(ZuvTimeUnit::YEAR, first) + std::max(0, getDayIndex()) / daysInYear;
        }
        case ZuvTimeUnit::MONTH:
            return 12.0L * getYear();
        default:
            return 0;
    }
}
