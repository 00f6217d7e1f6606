/*
 * Turns calendar fields into an offset in seconds within a year, finds days of the year and gives
 * built-in month and week-day names. It also guesses a format pattern from a date text, sets a
 * date to the current clock time and tests whether a date begins a unit. A ZuvTime holds a year n
 * and an offset m in seconds from that year's start. The seconds helpers build m by asking a
 * calendar (Gregorian when none is given) for the seconds before a day, then adding the time parts
 * that are set. setNow and isUnitStart read and write n, m and the precision directly.
 */
#include "dates/time_value.h"

#include "base/date_record.h"
#include "dates/calendar.h"
#include "dates/gregorian_calendar.h"
#include "dates/language_registry.h"

#include <array>

namespace {

// The day of the year on which each month starts; index 0 holds 0.
constexpr int kFirstDayOfMonth[2][13] = {
    {0, 1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
    {0, 1, 32, 61, 92, 122, 153, 183, 214, 245, 275, 306, 336},
};

// Index 0 holds the text used for a month outside 1 to 12.
constexpr std::array<const char*, 13> kMonthNamesEnglish = {
    "Not defined date", "January",   "February", "March",    "April",   "May", "June", "Jully",
    "August",           "September", "October",  "November", "December"};
constexpr std::array<const char*, 13> kMonthNamesFrench = {
    "Date non définie", "Janvier", "Fevrier",   "Mars",    "Avril",    "Mai",     "Juin",
    "Juillet",          "Aout",    "Septembre", "Octobre", "Novembre", "Decembre"};
constexpr std::array<const char*, 7> kWeekDayNamesEnglish = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kWeekDayNamesFrench = {
    "Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};

// Index 0 and every out-of-range index fall back to entry 0. Month 13 gives the undefined-date
// text, and week day 7 or -1 gives Sunday.
template <size_t size>
const char* builtinEntry(const std::array<const char*, size>& names, int index) {
    return index > 0 && index < static_cast<int>(size) ? names[index] : names[0];
}

const ZuvCalendar* orGregorian(const ZuvCalendar* calendar) {
    return calendar != nullptr ? calendar : ZuvGregorianCalendar::instance();
}

// A time part counts only when it is set.
int secondsOf(int part, int secondsPerPart) { return part != -1 ? part * secondsPerPart : 0; }

// The period of `step` years that starts at this year: the periods of
// decades, centuries and millennia start at years ending in 1 after year 0.
int remainderOfPeriodStart(ZuvTimeUnit unit, int year) {
    const bool countsFromOne = unit == ZuvTimeUnit::DECADE || unit == ZuvTimeUnit::CENTURY ||
                               unit == ZuvTimeUnit::MILLENNIUM;
    // Years at or before 0 use remainder 0, so both -100 and 1901 begin a century. Units other
    // than decade, century and millennium always use 0.
    return countsFromOne && year > 0 ? 1 : 0;
}

}  // namespace

// Division truncates toward zero before the ±1: 1999 gives 20, 2000 gives 21, -50 gives -1 and 0
// gives 0.
int ZuvGetCenturyFromHundreds(int year) {
    if (year > 0) {
        return year / 100 + 1;
    }
    return year < 0 ? year / 100 - 1 : 0;
}

int ZuvGetSecondsInYear(int year, int month, int day, int hour, int minute, int second,
                        const ZuvCalendar* calendar) {
    // A set hour, minute or second adds its seconds, while -1 adds nothing. Example: 10:30 with no
    // second adds 36000 + 1800 to the seconds before the day.
    return orGregorian(calendar)->getSecondsBeforeDay(year, month, day) + secondsOf(hour, 3600) +
           secondsOf(minute, 60) + secondsOf(second, 1);
}

int ZuvGetSecondsInYear(int year, int month, int day, int hour, int minute,
                        const ZuvCalendar* calendar) {
    return ZuvGetSecondsInYear(year, month, day, hour, minute, -1, calendar);
}

int ZuvGetSecondsInYear(int year, int month, int day, int hour, const ZuvCalendar* calendar) {
    return ZuvGetSecondsInYear(year, month, day, hour, -1, -1, calendar);
}

int ZuvGetSecondsInYear(int dayOfYear) {
    // Day 1 starts at second 0; day 0 and negative days also give 0.
    return dayOfYear > 0 ? (dayOfYear - 1) * ZuvSecondsPerDay : 0;
}

int ZuvGetDayOfYear(int month, int day, bool leap) {
    // Months outside 1 to 12 give 0 and never index the table.
    if (month < 1 || month > 12) {
        return 0;
    }
    const int firstDay = kFirstDayOfMonth[leap ? 1 : 0][month];
    // Day 0 stands for the month as a whole and gives its first day. Example: March 5 is 60 + 4 =
    // 64 in a common year and 65 in a leap year.
    return day == 0 ? firstDay : firstDay + day - 1;
}

const char* ZuvGetBuiltinName(int index, ZuvTimeUnit unit, int languageId) {
    // Every language other than French gets the English names.
    const bool french = languageId == ZuvFrenchLanguageId;
    switch (unit) {
        case ZuvTimeUnit::MONTH:
            return builtinEntry(french ? kMonthNamesFrench : kMonthNamesEnglish, index);
        case ZuvTimeUnit::DAY:
            return builtinEntry(french ? kWeekDayNamesFrench : kWeekDayNamesEnglish, index);
        default:
            return "<undefined>";
    }
}

int ZuvTime::getMonthLength(int year, int month, const ZuvCalendar* calendar) {
    return orGregorian(calendar)->getMonthLength(year, month);
}

int ZuvTime::getDaysThroughMonth(int year, int month, const ZuvCalendar* calendar) {
    return orGregorian(calendar)->getDaysThroughMonth(year, month);
}

std::string ZuvTime::guessFormat(std::string_view text, bool yearFirst, char dateSeparator,
                                 char timeSeparator) {
    // The first blank seen after exactly two date separators counts as one time part, the hour, so
    // a time with no seconds still adds HH24.
    int dateSeparators = 0;
    int timeSeparators = 0;
    bool blankCounted = false;
    for (char character : text) {
        if (character == dateSeparator) {
            ++dateSeparators;
        } else if (character == timeSeparator) {
            ++timeSeparators;
        } else if (character == ' ' && dateSeparators == 2 && !blankCounted) {
            ++timeSeparators;
            blankCounted = true;
        }
    }
    const std::string separator(1, dateSeparator);
    // One date separator gives month and year; none, or more than two, gives the year alone.
    if (dateSeparators == 1) {
        return yearFirst ? "ADYYYY" + separator + "MM" : "MM" + separator + "ADYYYY";
    }
    if (dateSeparators != 2) {
        return "ADYYYY";
    }
    std::string pattern = yearFirst ? "ADYYYY" + separator + "MM" + separator + "DD"
                                    : "DD" + separator + "MM" + separator + "ADYYYY";
    const std::string timeParts[] = {"HH24", "MI", "SS"};
    // Example: "12/05/2024 10:30" with '/' and ':' counts 2 date parts and 2 time parts (the blank
    // and ':'), giving "DD/MM/ADYYYY HH24:MI". Time parts beyond three are dropped.
    for (int part = 0; part < timeSeparators && part < 3; ++part) {
        pattern += part == 0 ? std::string(" ") : std::string(1, timeSeparator);
        pattern += timeParts[part];
    }
    return pattern;
}

void ZuvTime::setNow(ZuvTimeUnit unit) {
    const VwDate now(false);
    // The clock's numbers are Gregorian.
    calendar = ZuvGregorianCalendar::instance();
    n = now.getYear();
    mod = ZuvTimeModifier::MOD_NONE;
    // The precision takes the unit's numeric value directly.
    dtype = static_cast<ZuvTimePrecision>(unit);
    const int month = now.getMonth();
    const int day = now.getDay();
    switch (unit) {
        case ZuvTimeUnit::YEAR:
            m = calendar->getSecondsBeforeMonth(n, 1);
            break;
        case ZuvTimeUnit::MONTH:
            m = calendar->getSecondsBeforeMonth(n, month);
            break;
        case ZuvTimeUnit::DAY:
            m = calendar->getSecondsBeforeDay(n, month, day);
            break;
        case ZuvTimeUnit::HOUR:
            m = ZuvGetSecondsInYear(n, month, day, now.getHour(), calendar);
            break;
        case ZuvTimeUnit::MINUTE:
            m = ZuvGetSecondsInYear(n, month, day, now.getHour(), now.getMinute(), calendar);
            break;
        case ZuvTimeUnit::SECOND:
            m = ZuvGetSecondsInYear(n, month, day, now.getHour(), now.getMinute(), now.getSecond(),
                                    calendar);
            break;
        case ZuvTimeUnit::CENTURY:
            // Example: 2024 gives century 21 and, below, millennium 3, both with m set to 0.
            n = n / 100 + 1;
            m = 0;
            break;
        case ZuvTimeUnit::MILLENNIUM:
            n = n / 1000 + 1;
            m = 0;
            break;
        // Units not listed set the year and precision but leave m as it was.
        default:
            break;
    }
}

bool ZuvTime::isUnitStart(ZuvTimeUnit unit) const {
    // A century-precision date holds the century in n. A positive century starting a millennium
    // ends in 1 (century 11), while at or before 0 it ends in 0 (century -10).
    if (dtype == ZuvTimePrecision::DATE_CENTURY) {
        if (unit == ZuvTimeUnit::MILLENNIUM) {
            return n > 0 ? n % 10 == 1 : n % 10 == 0;
        }
        return unit == ZuvTimeUnit::CENTURY;
    }
    if (unit == ZuvTimeUnit::MONTH) {
        // A month start is tested as day index 0. Year and century precisions return -1 there, so
        // they never count.
        return getDayIndex() == 0;
    }
    const int step = ZuvGetYearsPerUnit(unit);
    // Units with no span in years, and every date past the first second of its year, are not a
    // start.
    if (step == 0 || m != 0) {
        return false;
    }
    const int year = getYear();
    const int remainder = remainderOfPeriodStart(unit, year);
    // In C++ the remainder keeps the dividend's sign, so both signs are tested. Example: for
    // decades, 2011 leaves 1, which matches. Year -10 leaves 0, which matches its remainder of 0.
    return year % step == remainder || year % step == -remainder;
}
