#include "dates/tabular_calendar.h"

#include "base/text_transcoding.h"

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
    return tables.monthNames[known ? index : tables.monthCount];
}

std::wstring ZuvTabularCalendar::getMonthLabel(int index, int languageId) const {
    return VwLocalToWide(getMonthName(index, languageId));
}

const char* const* ZuvTabularCalendar::getMonthNames(int) const { return tables.monthNames; }

int ZuvTabularCalendar::getMonthCount() const { return tables.monthCount; }

int64_t ZuvTabularCalendar::countedYear(int year) const {
    return tables.hasYearZero ? year : ZuvAstronomicalYear(year);
}

ZuvTime ZuvTabularCalendar::dateOfDay(int64_t dayNumber) const {
    int64_t low = kLowestCountedYear;
    int64_t high = kHighestCountedYear;
    if (dayNumber < firstDayOfYear(low) || dayNumber >= firstDayOfYear(high + 1)) {
        return ZuvTime();
    }
    // The first days of the years rise with the years: the last year that
    // starts on or before the day holds it.
    while (low < high) {
        const int64_t middle = low + (high - low + 1) / 2;
        if (firstDayOfYear(middle) <= dayNumber) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const auto year =
        static_cast<int32_t>(tables.hasYearZero ? low : ZuvHistoricalYear(static_cast<int>(low)));
    const auto dayOfYear = static_cast<int>(dayNumber - firstDayOfYear(low) + 1);
    return ZuvTime(year, dayOfYear, true, ZuvTimeModifier::MOD_NONE, this);
}

ZuvTime ZuvTabularCalendar::emptyDate() const {
    ZuvTime empty;
    empty.setCalendar(this, false);
    return empty;
}

int ZuvCalendarWithoutEaster::getGoldenNumber(int) const { return -1; }

int ZuvCalendarWithoutEaster::getEpact(int) const { return -1; }

ZuvTime ZuvCalendarWithoutEaster::getPaschalFullMoon(int) const { return ZuvTime(); }

ZuvTime ZuvCalendarWithoutEaster::getEasterSunday(int) const { return ZuvTime(); }
