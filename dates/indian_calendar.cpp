/*
 * Converts between day numbers and Indian civil dates by formula, taking its leap rule from the
 * Gregorian calendar. The shared tables hold month lengths and running totals for common and leap
 * years. firstDayOfYear places the first day of any year. estimatedYear approximates the year of a
 * day number from the mean Gregorian year. The earliest day is held apart by isBeforeFirstDay and
 * getMinJulianDay.
 */
#include "dates/indian_calendar.h"

#include "dates/calendar_registry.h"

#include "dates/day_arithmetic.h"
#include "dates/gregorian_calendar.h"

namespace {

constexpr int kIndianFirstDay = 1721506;  // 1 Chaitra -77, 22 March of Gregorian year 1
constexpr int kIndianMonthCount = 12;
constexpr int kYearsBeforeGregorian = 78;

constexpr int kIndianMonthLengths[2][kIndianMonthCount] = {
    {30, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30},
    {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30},
};
// Each entry is the sum of the month lengths up to and including that month, so the last is the
// year's length: 365, or 366 in the row where Chaitra has 31 days.
constexpr int kIndianCumulativeDays[2][kIndianMonthCount] = {
    {30, 61, 92, 123, 154, 185, 215, 245, 275, 305, 335, 365},
    {31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336, 366},
};
constexpr const char* kIndianMonthNames[kIndianMonthCount + 1] = {
    "Chaitra", "Vaisakha",   "Jyaistha", "Asadha", "Sravana",  "Bhadra",   "Asvina",
    "Kartika", "Agrahayana", "Pausa",    "Magha",  "Phalguna", "Undefined"};
constexpr const char* kIndianWeekDayNames[] = {"Somavãra",  "Mañgalvã", "Budhavãra", "Guruvã",
                                               "Sukravãra", "Sanivãra", "Raviãra"};

constexpr ZuvCalendarTables kIndianTables = ZuvMakeCalendarTables(
    kIndianMonthLengths, kIndianCumulativeDays, kIndianMonthNames, kIndianWeekDayNames, true);

}  // namespace

ZuvIndianCalendar::ZuvIndianCalendar() : ZuvCalendarWithoutEaster(kIndianTables) {
    setDisplayNames(L"Indian civil", L"Civil Indien");
}

std::string ZuvIndianCalendar::getName() const { return "indian"; }

int ZuvIndianCalendar::getType() const { return static_cast<int>(ZuvCalendarType::Indian); }

long double ZuvIndianCalendar::getMinJulianDay() const { return kIndianFirstDay; }

bool ZuvIndianCalendar::isDefault() const { return false; }

// For example, year 1946 gives 2024 modulo 400, which is 24, a leap year, so Chaitra 1946 has 31
// days; the floor keeps the remainder within 0 to 399 for negative years too.
bool ZuvIndianCalendar::isLeapYear(int year) const {
    // The year starts in the astronomical Gregorian year 78 later; the leap
    // rule repeats every 400 years, which keeps the sum within range.
    const auto gregorianYear =
        static_cast<int>(ZuvFloorMod(int64_t{year} + kYearsBeforeGregorian, 400));
    return ZuvGregorianCalendar::instance()->isLeapYear(gregorianYear);
}

int64_t ZuvIndianCalendar::getChristianYear(const ZuvTime& date) const {
    // Year 1946 gives 2024; the year is widened to 64 bits before the addition, so years near the
    // int limit do not overflow.
    return int64_t{date.getYear()} + kYearsBeforeGregorian;
}

int64_t ZuvIndianCalendar::firstDayOfYear(int64_t year) const {
    // The leap years before it are those of the Gregorian years 1 to year + 77.
    const int64_t gregorianYears = year + kYearsBeforeGregorian - 1;
    // For year -77 no Gregorian leap years come before it, and 365 × -77 + 1749611 is 1721506, the
    // first day; for year 0 the 19 leap years among 1 to 77 give 1749630.
    return 365 * year + ZuvFloorDiv(gregorianYears, 4) - ZuvFloorDiv(gregorianYears, 100) +
           ZuvFloorDiv(gregorianYears, 400) + 1749611;
}

// A day 146097 days past firstDayOfYear(0), which is 1749630, gives year 400; the estimate follows
// the mean year, not the exact year boundaries.
int64_t ZuvIndianCalendar::estimatedYear(int64_t dayNumber) const {
    // 146097 days every 400 years, counted from the first day of year 0.
    return ZuvFloorDiv((dayNumber - firstDayOfYear(0)) * 400, 146097);
}

bool ZuvIndianCalendar::isBeforeFirstDay(int64_t dayNumber) const {
    return dayNumber < kIndianFirstDay;
}

int ZuvIndianCalendar::getWeekDay(const ZuvTime& date) const {
    return mondayBasedWeekDay(toJulianDay(date));
}
