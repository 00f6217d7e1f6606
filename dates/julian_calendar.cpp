/*
 * Converts between proleptic Julian dates and whole day numbers with integer formulas over years
 * that begin in March, and reckons the Julian golden number, epact and Paschal full moon.
 * dayNumberOf and dateOfDayNumber are inverses over that count. dateOfDayNumber refuses years the
 * date type cannot hold.
 */
#include "dates/julian_calendar.h"

#include "dates/calendar_registry.h"

#include "dates/day_arithmetic.h"

namespace {

constexpr int kJulianDaysInMarch = 31;
// The Julian day number of the eve of 1 March 4801 BC (the astronomical year
// -4800), where the counting below starts.
constexpr int64_t kJulianDayOfMarchCount = -32083;
constexpr int kYearsBeforeCount = 4800;

}  // namespace

ZuvJulianCalendar::ZuvJulianCalendar() { setDisplayNames(L"Julian", L"Julien"); }

std::string ZuvJulianCalendar::getName() const { return "julian"; }

int ZuvJulianCalendar::getType() const { return static_cast<int>(ZuvCalendarType::Julian); }

bool ZuvJulianCalendar::isDefault() const { return false; }

bool ZuvJulianCalendar::isLeapYear(int year) const { return ZuvAstronomicalYear(year) % 4 == 0; }

long double ZuvJulianCalendar::toJulianDay(const ZuvTime& date) const {
    return static_cast<long double>(dayNumberOf(dayDateOf(date)));
}

int64_t ZuvJulianCalendar::dayNumberOf(const ZuvDayDate& date) const {
    // Years counted from March, so that the leap day ends each year.
    const int beforeMarch = (14 - date.month) / 12;
    const int64_t year = int64_t{ZuvAstronomicalYear(date.year)} + kYearsBeforeCount - beforeMarch;
    const int64_t marchMonth = date.month + 12 * beforeMarch - 3;
    // For 1 January of astronomical year -4712, beforeMarch is 1, year is 87 and marchMonth is 10,
    // so the sum is 306 + 1 + 31755 + 21 - 32083 = 0.
    return (153 * marchMonth + 2) / 5 + date.day + 365 * year + ZuvFloorDiv(year, 4) +
           kJulianDayOfMarchCount;
}

bool ZuvJulianCalendar::dateOfDayNumber(int64_t dayNumber, ZuvDayDate& date) const {
    const int64_t daysSinceCount = dayNumber - kJulianDayOfMarchCount - 1;
    // Day number 0 gives 32082 days, year of count 87 and day of year 32082 - 31776 = 306; that
    // yields marchMonth 10, day 1, January, and year 87 - 4800 + 1.
    const int64_t yearOfCount = ZuvFloorDiv(4 * daysSinceCount + 3, 1461);
    const int64_t dayOfYear = daysSinceCount - ZuvFloorDiv(1461 * yearOfCount, 4);
    const int64_t marchMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
    // marchMonth values 10 and 11 are January and February, which belong to the next calendar
    // year, so marchMonth / 10 also adds one to the year.
    const int month = static_cast<int>(marchMonth + 3 - 12 * (marchMonth / 10));
    const int64_t year = ZuvHistoricalYear(yearOfCount - kYearsBeforeCount + marchMonth / 10);
    // On failure the date is left as it was.
    if (!ZuvIsHoldableYear(year)) {
        return false;
    }
    date = {static_cast<int32_t>(year), month, day};
    return true;
}

int ZuvJulianCalendar::getGoldenNumber(int year) const { return year % 19 + 1; }

// Golden number 1 gives 0, and each later one adds 11 modulo 30; golden number 11, for example,
// gives 110 % 30 = 20.
int ZuvJulianCalendar::getEpact(int year) const { return 11 * (getGoldenNumber(year) - 1) % 30; }

ZuvTime ZuvJulianCalendar::getPaschalFullMoon(int year) const {
    const int golden = getGoldenNumber(year);
    if (golden < 1 || golden > 19) {
        return ZuvTime();
    }
    // Nineteen full moons, each 19 days on (modulo 30) from the one before.
    const int dayOfMarch = 21 + (19 * (golden - 1) + 15) % 30;
    // Year 2024 has golden number 11, so the day of March is 21 + 205 % 30 = 46; that is past
    // March's 31 days and gives 15 April.
    return dayOfMarch > kJulianDaysInMarch ? makeDate(year, 4, dayOfMarch - kJulianDaysInMarch)
                                           : makeDate(year, 3, dayOfMarch);
}
