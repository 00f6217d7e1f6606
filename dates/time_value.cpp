/*
 * Builds, parses, prints, converts, compares and queries ZuvTime, a date kept as a year n, an
 * offset m in seconds from that year's start, a precision, a modifier and a calendar. parse resets
 * the date and lets ZuvTimeParser fill it as the pattern is walked. format runs a ZuvTimePrinter
 * in the same way, on a pattern scanned at each call or on a compiled one. Conversion between
 * calendars and comparison across calendars go through the Julian day. Queries on day, month, week
 * and year mostly ask the calendar, and return 0 or -1 when it is null. ZuvCalendarSlot keeps a
 * calendar as its type code and looks it up again on each read.
 */
#include "dates/time_value.h"

#include "base/output_stream.h"
#include "base/roman_numerals.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "dates/time_parser.h"
#include "dates/time_printer.h"
#include "dates/year_numbering.h"

#include <cmath>
#include <ostream>
#include <sstream>

namespace {

// Days of a common year, used to turn a fraction of a year into a day.
constexpr int kDaysPerYear = 365;

// Only these precisions carry a time of day that setCalendar carries over.
bool hasTimeOfDay(ZuvTimePrecision precision) {
    return precision == ZuvTimePrecision::DATE_TIME_HOUR ||
           precision == ZuvTimePrecision::DATE_TIME_MINUTE ||
           precision == ZuvTimePrecision::DATE_TIME;
}

// A null calendar becomes the Gregorian one, looked up by its type.
const ZuvCalendar* calendarOrGregorian(const ZuvCalendar* calendar) {
    return calendar != nullptr ? calendar : ZuvCalendarOfType(ZuvCalendarType::Gregorian);
}

// The number of a period of `span` years (no period 0) holding the year.
int periodOfYear(int year, int span) {
    // Year 0 lies in no period, so it gives 0.
    return year == 0 ? 0 : static_cast<int>(ZuvPeriodHoldingYear(year, span));
}

}  // namespace

// The code is the calendar type plus one, so 0 can stand for no calendar. It is kept in a uint8_t.
ZuvCalendarSlot::ZuvCalendarSlot(const ZuvCalendar* calendar)
    : code_(calendar != nullptr ? static_cast<uint8_t>(calendar->getType() + 1) : 0) {}

const ZuvCalendar* ZuvCalendarSlot::get() const {
    // Asked anew each time: a released singleton is made again elsewhere.
    return code_ == 0 ? nullptr : ZuvCalendarOfType(static_cast<ZuvCalendarType>(code_ - 1));
}

int ZuvGetCentury(int year) { return periodOfYear(year, 100); }

int ZuvGetMillennium(int year) { return periodOfYear(year, 1000); }

// A date with precision NONE, which isValid rejects unless the modifier is open or death, on the
// Gregorian calendar.
ZuvTime::ZuvTime() : ZuvTime(0, 0, ZuvTimePrecision::NONE, ZuvTimeModifier::MOD_NONE, nullptr) {}

ZuvTime::ZuvTime(int32_t n, uint32_t m, ZuvTimePrecision precision, ZuvTimeModifier modifier,
                 const ZuvCalendar* calendar)
    : n(n), m(m), dtype(precision), mod(modifier), calendar(calendarOrGregorian(calendar)) {}

ZuvTime::ZuvTime(int32_t year, ZuvTimeModifier modifier)
    : ZuvTime(year, 0, ZuvTimePrecision::DATE_YEAR, modifier, nullptr) {}

// Unlike the constructors above, this one keeps the calendar exactly as given. The month branch
// calls it, so it must not be null there.
ZuvTime::ZuvTime(int32_t year, int index, bool dayOfYear, ZuvTimeModifier modifier,
                 const ZuvCalendar* calendar)
    : n(year), m(0), mod(modifier), calendar(calendar) {
    if (dayOfYear) {
        dtype = ZuvTimePrecision::DATE;
        // Example: day of year 1 gives m 0, day 3 gives two days of seconds, and 0 or a negative
        // index gives 0.
        m = index > 0 ? static_cast<uint32_t>(index - 1) * ZuvSecondsPerDay : 0;
    } else {
        dtype = ZuvTimePrecision::DATE_MONTH;
        m = static_cast<uint32_t>(calendar->getSecondsBeforeMonth(year, index));
    }
}

ZuvTime::ZuvTime(std::string_view text, std::string_view format, ZuvTimeModifier modifier,
                 const ZuvCalendar* calendar) {
    // The members start from parse's reset, not from member defaults.
    parse(text, format, modifier, calendar);
}

// Starts as January of year 0 at month precision, on the Gregorian calendar, so isLeapYear below
// sees a precision that is not a period.
ZuvTime::ZuvTime(double value, ZuvTimePrecision precision)
    : ZuvTime(0, 0, ZuvTimePrecision::DATE_MONTH, ZuvTimeModifier::MOD_NONE, nullptr) {
    int month = 1;
    if (precision == ZuvTimePrecision::DATE_MONTH) {
        // Example: 24293 months gives year 2024 and month 24293 % 12 + 1 = 6.
        const auto months = static_cast<int64_t>(value);
        n = static_cast<int32_t>(months / 12);
        month = static_cast<int>(months % 12) + 1;
    } else if (precision == ZuvTimePrecision::DATE_YEAR) {
        double years = 0;
        const double fraction = std::modf(value, &years);
        n = static_cast<int32_t>(years);
        // Example: 2024.5 in the leap year 2024 gives day 0.5 × 366 + 1 = 184. The loop then stops
        // at the first month whose getDaysThroughMonth reaches that day, or at December.
        const int dayOfYear = static_cast<int>(fraction * (isLeapYear() ? 366 : kDaysPerYear)) + 1;
        while (month < 12 && calendar->getDaysThroughMonth(n, month) < dayOfYear) {
            ++month;
        }
    } else {
        // Every precision other than month and year throws an int.
        throw 0;
    }
    // Both branches end at month precision, with m set to the seconds before the chosen month.
    m = static_cast<uint32_t>(calendar->getSecondsBeforeMonth(n, month));
}

int ZuvTime::parse(std::string_view text, std::string_view format, ZuvTimeModifier modifier,
                   const ZuvCalendar* givenCalendar) {
    *this = ZuvTime(0, 0, ZuvTimePrecision::NONE, modifier, givenCalendar);
    // The reset above keeps the modifier and the given calendar (Gregorian when null), so a text
    // that does not fit leaves precision NONE.
    ZuvTimeParser parser(text, this);
    ZuvTimeFormat::scan(format, parser);
    return static_cast<int>(parser.position() - 3);
}

int ZuvTime::parse(std::string_view text, const ZuvCompiledFormat& format, ZuvTimeModifier modifier,
                   const ZuvCalendar* givenCalendar) {
    *this = ZuvTime(0, 0, ZuvTimePrecision::NONE, modifier, givenCalendar);
    ZuvTimeParser parser(text, this);
    format.run(parser);
    return static_cast<int>(parser.position() - 3);
}

std::wstring ZuvTime::format(std::string_view pattern) const {
    // Scans the pattern anew on each call; the compiled overload below appends to the caller's
    // string instead.
    std::wstring output;
    ZuvTimePrinter printer(*this, output);
    ZuvTimeFormat::scan(pattern, printer);
    return output;
}

void ZuvTime::format(const ZuvCompiledFormat& pattern, std::wstring& output) const {
    ZuvTimePrinter printer(*this, output);
    pattern.run(printer);
}

std::wstring ZuvTime::getUnitText(ZuvTimeUnit unit) const {
    if (unit == ZuvTimeUnit::CENTURY) {
        // A century is the Roman numeral of getCentury (21 gives XXI). Other units print with the
        // day-first display pattern.
        return VwLocalToWide(VwIntToRoman(getCentury()));
    }
    return format(getDisplayFormat(unit, false));
}

// A calendar numbers days, not the hours of a day: the conversion gives the
// day alone, and a date with a time of day keeps it at the same precision.
void ZuvTime::setCalendar(const ZuvCalendar* newCalendar, bool convert) {
    newCalendar = calendarOrGregorian(newCalendar);
    // Without conversion, or when the calendar is the same, only the calendar changes and n and m
    // keep their numbers.
    if (!convert || newCalendar == calendar) {
        calendar = newCalendar;
        return;
    }
    const ZuvTimePrecision precision = dtype;
    // The time of day is saved first because fromJulianDay replaces the whole date.
    const uint32_t secondOfDay = m % ZuvSecondsPerDay;
    *this = newCalendar->fromJulianDay(static_cast<double>(getJulianDay()));
    // The saved seconds go back only when the date had a time and the conversion gave day
    // precision. Example: 10:30 saves 37800 and adds it to the new day's m.
    if (hasTimeOfDay(precision) && dtype == ZuvTimePrecision::DATE) {
        m += secondOfDay;
        dtype = precision;
    }
}

bool ZuvTime::isValid() const {
    // An open or death modifier makes a date valid even with no precision.
    return dtype != ZuvTimePrecision::NONE || mod == ZuvTimeModifier::MOD_OPEN ||
           mod == ZuvTimeModifier::MOD_DEATH;
}

bool ZuvTime::namesYearZero() const {
    // Century and millennium dates hold their period in n, so 0 is tested directly. Other
    // precisions treat n = 0 as year zero only when the calendar has no year 0.
    switch (dtype) {
        case ZuvTimePrecision::NONE:
            return false;
        case ZuvTimePrecision::DATE_CENTURY:
        case ZuvTimePrecision::DATE_MILLENNIUM:
            return n == 0;
        default:
            return n == 0 && !(calendar && calendar->countsYearZero());
    }
}

bool ZuvTime::operator==(const ZuvTime& other) const {
    // Equality ignores the modifier but needs the same calendar pointer, so the same day in two
    // calendars is unequal.
    return dtype == other.dtype && n == other.n && m == other.m && calendar == other.calendar;
}

bool ZuvTime::operator<(const ZuvTime& other) const {
    // An open date sorts after every date that is not open. Dates in the same calendar compare by
    // n, then m; dates in different calendars compare by Julian day.
    if (other.mod == ZuvTimeModifier::MOD_OPEN && mod != ZuvTimeModifier::MOD_OPEN) {
        return true;
    }
    if (calendar == other.calendar) {
        return n < other.n || (n == other.n && m < other.m);
    }
    const long double day = getJulianDay();
    return day < other.getJulianDay();
}

bool ZuvTime::operator>(const ZuvTime& other) const {
    if (other.mod == ZuvTimeModifier::MOD_OPEN && mod != ZuvTimeModifier::MOD_OPEN) {
        return false;
    }
    if (calendar == other.calendar) {
        return n > other.n || (n == other.n && m > other.m);
    }
    const long double day = getJulianDay();
    return day > other.getJulianDay();
}

bool ZuvTime::operator<=(const ZuvTime& other) const {
    // Compares n and m alone, without the open-modifier and calendar handling of < and >.
    return n < other.n || (n == other.n && m <= other.m);
}

bool ZuvTime::operator>=(const ZuvTime& other) const {
    return n > other.n || (n == other.n && m >= other.m);
}

int ZuvTime::getNextYear() const {
    switch (dtype) {
        case ZuvTimePrecision::NONE:
            return 0;
        case ZuvTimePrecision::DATE_CENTURY:
            // A century date's span reaches 99 years past its first year.
            return getYear() + 99;
        default:
            return getYear() + 1;
    }
}

void ZuvTime::getDayAndMonth(int& day, int& month) const {
    // Without a calendar both values stay 0.
    day = 0;
    month = 0;
    if (calendar != nullptr) {
        calendar->getDayAndMonth(*this, day, month);
    }
}

int ZuvTime::getMonth() const {
    int day = 0;
    int month = 0;
    getDayAndMonth(day, month);
    return month;
}

int ZuvTime::getDay() const {
    int day = 0;
    int month = 0;
    getDayAndMonth(day, month);
    return day;
}

// m counts seconds, so seconds 0 to 86399 are day 1.
int ZuvTime::getDayOfYear() const { return static_cast<int>(m / ZuvSecondsPerDay) + 1; }

int ZuvTime::getDayIndex(int& secondOfDay) const {
    secondOfDay = static_cast<int>(m % ZuvSecondsPerDay);
    // Year and century precisions give -1, since their m names no day.
    if (dtype == ZuvTimePrecision::DATE_YEAR || dtype == ZuvTimePrecision::DATE_CENTURY) {
        return -1;
    }
    return static_cast<int>(m / ZuvSecondsPerDay);
}

int ZuvTime::getDayIndex() const {
    int secondOfDay = 0;
    return getDayIndex(secondOfDay);
}

void ZuvTime::getTime(int& hour, int& minute, int& second) const {
    const int secondOfDay = static_cast<int>(m % ZuvSecondsPerDay);
    // -1 marks a part the precision does not hold. Each case falls through to fill the coarser
    // parts. Example: 37845 seconds at full precision gives 10:30:45.
    hour = minute = second = -1;
    switch (dtype) {
        case ZuvTimePrecision::DATE_TIME:
            second = secondOfDay % 60;
            [[fallthrough]];
        case ZuvTimePrecision::DATE_TIME_MINUTE:
            minute = secondOfDay % 3600 / 60;
            [[fallthrough]];
        case ZuvTimePrecision::DATE_TIME_HOUR:
            hour = secondOfDay / 3600;
            break;
        default:
            break;
    }
}

int ZuvTime::periodNumber(int span) const {
    const int year = getYear();
    // Year 0 lies in no period unless the calendar counts a year 0.
    if (year == 0 && !calendarOrDefault()->countsYearZero()) return 0;
    return static_cast<int>(ZuvPeriodHoldingYear(year, span));
}

int ZuvTime::getCentury() const {
    // A century date keeps the century in n; every other date derives it from its year.
    return dtype == ZuvTimePrecision::DATE_CENTURY ? n : periodNumber(100);
}

int ZuvTime::getDecade() const {
    int placeInDecade = 0;
    return getDecade(placeInDecade);
}

int ZuvTime::getDecade(int& placeInDecade) const {
    const int year = getYear();
    // Decades run 1–10, 11–20 and so on. Example: 2024 gives decade 203, place 3, and 2020 gives
    // 202, place 9. At or before year 0, -5 gives decade -1, place -4, and 0 gives decade -1,
    // place 1.
    if (year >= 1) {
        placeInDecade = (year - 1) % 10;
        return (year - 1) / 10 + 1;
    }
    placeInDecade = (year + 1) % 10;
    return (year + 1) / 10 - 1;
}

// A negative decade gives a negative remainder.
int ZuvTime::getDecadeOfCentury() const { return getDecade() % 10; }

int ZuvTime::getWeekDay() const { return calendar != nullptr ? calendar->getWeekDay(*this) : -1; }

int ZuvTime::getWeekNumber() const {
    return calendar != nullptr ? calendar->getWeekNumber(*this) : -1;
}

long double ZuvTime::getJulianDay() const {
    return calendar != nullptr ? calendar->toJulianDay(*this) : 0;
}

bool ZuvTime::isLeapYear() const {
    // Century and millennium dates are never leap.
    return !ZuvIsPeriodPrecision(dtype) && calendar != nullptr && calendar->isLeapYear(n);
}

std::string ZuvTime::getMonthInitial() const {
    const int month = getMonth();
    // getMonth gives 0 without a calendar, so the calendar below is reached only when it is set.
    if (month < 1 || month > 12) {
        return "-";
    }
    const std::string_view name = calendar->getMonthName(month - 1, 0);
    // The initial is a whole character, however many bytes it takes.
    size_t length = name.empty() ? 0 : 1;
    // UTF-8 continuation bytes (10xxxxxx) stay with the first byte, so an initial such as É keeps
    // both of its bytes.
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return std::string(name.substr(0, length));
}

int ZuvTime::getValue(ZuvTimeUnit unit, bool first) const {
    int hour = 0;
    int minute = 0;
    int second = 0;
    getTime(hour, minute, second);
    switch (unit) {
        case ZuvTimeUnit::YEAR:
            // With first false, YEAR gives the year after the date's span instead of its first
            // year.
            return first ? getYear() : getNextYear();
        case ZuvTimeUnit::MONTH:
            return getMonth();
        case ZuvTimeUnit::DAY:
            return getDayIndex();
        case ZuvTimeUnit::DECADE:
            return getDecade();
        case ZuvTimeUnit::CENTURY:
            return getCentury();
        case ZuvTimeUnit::MILLENNIUM:
            return periodNumber(1000);
        case ZuvTimeUnit::FIFTY:
            // Integer division: 2024 gives 40.
            return getYear() / 50;
        case ZuvTimeUnit::HOUR:
            return hour;
        case ZuvTimeUnit::MINUTE:
            return minute;
        case ZuvTimeUnit::SECOND:
            return second;
        default:
            return 0;
    }
}

int64_t ZuvTime::getChristianYear() const {
    // Without a calendar the stored year stands as the Christian year.
    return calendar != nullptr ? calendar->getChristianYear(*this) : getYear();
}

int64_t ZuvTime::getAstronomicalYear() const { return ZuvAstronomicalYear(getChristianYear()); }

int ZuvTime::getFrenchYear() const { return yearOfSameDayIn(ZuvCalendarType::French); }

int ZuvTime::getIndianYear() const { return yearOfSameDayIn(ZuvCalendarType::Indian); }

int ZuvTime::getIslamicYear() const { return yearOfSameDayIn(ZuvCalendarType::Islamic); }

int ZuvTime::yearOfSameDayIn(ZuvCalendarType type) const {
    if (calendar == nullptr) {
        return 0;
    }
    // The same Julian day is converted into the other calendar, and that date's year is read.
    return ZuvCalendarOfType(type)->fromJulianDay(static_cast<double>(getJulianDay())).getYear();
}

std::string ZuvTime::getDefaultFormat() const {
    // Each precision gets the pattern of the fields it holds; NONE and the rest get an empty
    // pattern.
    switch (dtype) {
        case ZuvTimePrecision::DATE_YEAR:
            return "ADYYYY";
        case ZuvTimePrecision::DATE_MONTH:
            return "ADYYYY-MM";
        case ZuvTimePrecision::DATE:
            return "ADYYYY-MM-DD";
        case ZuvTimePrecision::DATE_CENTURY:
            return "CC";
        case ZuvTimePrecision::DATE_MILLENNIUM:
            return "MIL";
        case ZuvTimePrecision::DATE_TIME_HOUR:
            return "ADYYYY-MM-DDTHH24";
        case ZuvTimePrecision::DATE_TIME_MINUTE:
            return "ADYYYY-MM-DDTHH24:MI";
        case ZuvTimePrecision::DATE_TIME:
            return "ADYYYY-MM-DDTHH24:MI:SS";
        default:
            return "";
    }
}

std::string ZuvTime::getDisplayFormat(ZuvTimeUnit unit, bool yearFirst) {
    // The day pattern is the base of the time patterns; for example, SECOND gives "DD/MM/ADYYYY
    // HH24:MI:SS".
    const char* dayPattern = yearFirst ? "ADYYYY/MM/DD" : "DD/MM/ADYYYY";
    switch (unit) {
        case ZuvTimeUnit::YEAR:
            return "ADYYYY";
        case ZuvTimeUnit::MONTH:
            return yearFirst ? "ADYYYY/MM" : "MM/ADYYYY";
        case ZuvTimeUnit::DAY:
            return dayPattern;
        case ZuvTimeUnit::HOUR:
            return std::string(dayPattern) + " HH24";
        case ZuvTimeUnit::MINUTE:
            return std::string(dayPattern) + " HH24:MI";
        case ZuvTimeUnit::SECOND:
            return std::string(dayPattern) + " HH24:MI:SS";
        case ZuvTimeUnit::DECADE:
            return "DEC";
        case ZuvTimeUnit::CENTURY:
            return "CC";
        case ZuvTimeUnit::MILLENNIUM:
            return "MIL";
        default:
            return "";
    }
}

void ZuvTime::dump(std::ostream& stream) const {
    // Writes the raw fields, with the modifier as its number.
    stream << "[dtype=" << getPrecision() << ",n=" << n << ",m=" << m
           << ",mod=" << static_cast<int32_t>(getModifier()) << "]";
}

std::ostream& operator<<(std::ostream& stream, const ZuvTime& time) {
    stream << ZuvGetModifierText(time.getModifier());
    // The modifier's text comes first, and a death date prints nothing more.
    if (time.getModifier() == ZuvTimeModifier::MOD_DEATH) {
        return stream;
    }
    if (time.hasModifier()) {
        stream << ' ';
    }
    if (time.getPrecision() == ZuvTimePrecision::DATE_CENTURY) {
        // Century dates skip the pattern and print as a Roman numeral.
        return stream << VwIntToRoman(time.getCentury());
    }
    // The precision's number is read as a unit to pick the display pattern. The wide result is
    // converted back to the local narrow encoding.
    const auto unit = static_cast<ZuvTimeUnit>(time.getPrecision());
    return stream << VwWideToLocal(time.format(ZuvTime::getDisplayFormat(unit, false)));
}

VwOstream& operator<<(VwOstream& stream, const ZuvTime& time) {
    // The text is built only when the stream is active.
    if (stream.isActive()) {
        std::ostringstream text;
        text << time;
        stream << text.str();
    }
    return stream;
}
