#include "dates/gregorian_calendar.h"

#include "dates/calendar_registry.h"

#include "dates/day_arithmetic.h"

namespace {

constexpr int kDaysPer400Years = 146097;
// The Julian day number of 1 March of the astronomical year 0.
constexpr int64_t kJulianDayOfMarchOfYearZero = 1721120;
constexpr int kDaysInMarch = 31;

// Days since 1 March of year 0 and back, counting years from March so that the
// leap day ends the year; every 400 years repeat exactly.
int64_t daysFromMarchOfYearZero(int64_t year, int month, int day) {
    const int64_t marchYear = year - (month <= 2 ? 1 : 0);
    const int64_t era = ZuvFloorDiv(marchYear, 400);
    const int64_t yearOfEra = marchYear - era * 400;
    const int64_t dayOfYear = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kDaysPer400Years + dayOfEra;
}

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

CivilDate civilFromDaysSinceMarchOfYearZero(int64_t days) {
    const int64_t era = ZuvFloorDiv(days, kDaysPer400Years);
    const int64_t dayOfEra = days - era * kDaysPer400Years;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t marchMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
    const int month = static_cast<int>(marchMonth < 10 ? marchMonth + 3 : marchMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The golden number of an astronomical year, from 1 to 19.
int goldenNumber(int64_t astronomicalYear) {
    return static_cast<int>(ZuvFloorMod(astronomicalYear, 19)) + 1;
}

}  // namespace

ZuvGregorianCalendar::ZuvGregorianCalendar() { setDisplayNames(L"Gregorian", L"Grégorien"); }

std::string ZuvGregorianCalendar::getName() const { return "gregorian"; }

int ZuvGregorianCalendar::getType() const { return static_cast<int>(ZuvCalendarType::Gregorian); }

bool ZuvGregorianCalendar::isDefault() const { return true; }

bool ZuvGregorianCalendar::isLeapYear(int year) const {
    const int astronomicalYear = ZuvAstronomicalYear(year);
    return astronomicalYear % 400 == 0 ||
           (astronomicalYear % 100 != 0 && astronomicalYear % 4 == 0);
}

long double ZuvGregorianCalendar::toJulianDay(const ZuvTime& date) const {
    return static_cast<long double>(dayNumberOf(dayDateOf(date)));
}

int64_t ZuvGregorianCalendar::dayNumberOf(const ZuvDayDate& date) const {
    return daysFromMarchOfYearZero(ZuvAstronomicalYear(date.year), date.month, date.day) +
           kJulianDayOfMarchOfYearZero;
}

bool ZuvGregorianCalendar::dateOfDayNumber(int64_t dayNumber, ZuvDayDate& date) const {
    const CivilDate civil =
        civilFromDaysSinceMarchOfYearZero(dayNumber - kJulianDayOfMarchOfYearZero);
    const int64_t year = ZuvHistoricalYear(civil.year);
    if (!ZuvIsHoldableYear(year)) {
        return false;
    }
    date = {static_cast<int32_t>(year), civil.month, civil.day};
    return true;
}

ZuvTime ZuvGregorianCalendar::fromGregorian(const ZuvTime& date) const { return date; }

int ZuvGregorianCalendar::getGoldenNumber(int) const { return -1; }

int ZuvGregorianCalendar::getEpact(int year) const {
    // The Julian epact, corrected by the solar equation S (the leap days that
    // the Gregorian calendar drops) and the lunar equation L, per century.
    const int64_t astronomicalYear = ZuvAstronomicalYear(year);
    const int64_t julianEpact = ZuvFloorMod(11 * (goldenNumber(astronomicalYear) - 1), 30);
    const int64_t century = ZuvFloorDiv(astronomicalYear, 100) + 1;
    const int64_t solar = ZuvFloorDiv(3 * century, 4);
    const int64_t lunar = ZuvFloorDiv(8 * century + 5, 25);
    return static_cast<int>(ZuvFloorMod(julianEpact - solar + lunar + 8 - 1, 30)) + 1;
}

ZuvTime ZuvGregorianCalendar::getPaschalFullMoon(int year) const {
    // The full moon falls one day earlier for each unit of epact, from April 12
    // (epact 1) back to March 21 (epact 23), and from April 17 (epact 26) back to
    // April 13 (epact 30); epacts 24 and 25 keep it within the limit of April 18.
    const int epact = getEpact(year);
    int dayOfApril = 0;
    if (epact <= 23) {
        dayOfApril = 13 - epact;
    } else if (epact == 24) {
        dayOfApril = 18;
    } else if (epact == 25) {
        dayOfApril = goldenNumber(ZuvAstronomicalYear(year)) > 11 ? 17 : 18;
    } else {
        dayOfApril = 17 + 26 - epact;
    }
    return dayOfApril > 0 ? makeDate(year, 4, dayOfApril)
                          : makeDate(year, 3, kDaysInMarch + dayOfApril);
}
