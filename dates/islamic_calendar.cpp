/*
 * Converts between day numbers and arithmetic Islamic dates on a 30-year cycle of 10631 days.
 * firstDayOfYear places each year's first day, and estimatedYear inverts it approximately from the
 * mean year. isLeapYear agrees with the gap between consecutive first days. Julian days are the
 * tabular count plus one half, and weekdays are counted from Sunday.
 */
#include "dates/islamic_calendar.h"

#include "dates/calendar_registry.h"

#include "dates/day_arithmetic.h"

namespace {

constexpr int kIslamicFirstDay = 1948439;  // 1 Muharram 1, 15 July 622 in the Julian calendar
constexpr int kIslamicMonthCount = 12;
constexpr long double kMidnight = 0.5L;

constexpr int kIslamicMonthLengths[2][kIslamicMonthCount] = {
    {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29},
    {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 30},
};
// The leap row differs only in the 30th day of Dhu al-Hijjah, so its totals end at 355 instead of
// 354.
constexpr int kIslamicCumulativeDays[2][kIslamicMonthCount] = {
    {30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325, 354},
    {30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325, 355},
};
constexpr const char* kIslamicMonthNames[kIslamicMonthCount + 1] = {
    "Muharram",        "Safar",         "Rabi' al-awwal", "Rabi' al-thani", "Jumada al-awwal",
    "Jumada al-thani", "Rajab",         "Sha'aban",       "Ramadan",        "Shawwal",
    "Dhu al-Qi'dah",   "Dhu al-Hijjah", "Undefined"};
constexpr const char* kIslamicWeekDayNames[] = {
    "Yawm Al-Ahad",   "Yawm Al-Ithnayn", "Yawm Ath-Thulaathaa'", "Yawm Al-Arba'aa'",
    "Yawm Al-Khamis", "Yawm Al-Jumu'ah", "Yawm As-Sabt"};

constexpr ZuvCalendarTables kIslamicTables = ZuvMakeCalendarTables(
    kIslamicMonthLengths, kIslamicCumulativeDays, kIslamicMonthNames, kIslamicWeekDayNames, false);

}  // namespace

ZuvIslamicCalendar::ZuvIslamicCalendar() : ZuvCalendarWithoutEaster(kIslamicTables) {
    setDisplayNames(L"Islamic", L"Islamique");
    // The code "ge" is looked up in the language registry and registered there if it has not been
    // seen before.
    label.setText(L"Islamische", "ge");
}

std::string ZuvIslamicCalendar::getName() const { return "islamic"; }

int ZuvIslamicCalendar::getType() const { return static_cast<int>(ZuvCalendarType::Islamic); }

bool ZuvIslamicCalendar::isDefault() const { return false; }

// A year is leap exactly when the next first day lies 355 days on; year 2 gives 36 modulo 30 = 6,
// below 11, so it is leap, while year 1 gives 25 and is common.
bool ZuvIslamicCalendar::isLeapYear(int year) const {
    // The year whose next one starts a day later than 354 days on (see
    // firstDayOfYear), in every year, before 1 too.
    return ZuvFloorMod(11 * countedYear(year) + 14, 30) < 11;
}

// Year 1 starts on kIslamicFirstDay and year 2 starts 354 days later, since the floor of 25/30 is
// 0; year 3 starts at 1948439 + 708 + 1 = 1949148, so year 2 has 355 days.
int64_t ZuvIslamicCalendar::firstDayOfYear(int64_t year) const {
    // 354 days a year and 11 leap days every 30 years.
    return kIslamicFirstDay + 354 * (year - 1) + ZuvFloorDiv(11 * year + 3, 30);
}

// The first day itself gives year 1, and the floor puts days before it in year 0 and below.
int64_t ZuvIslamicCalendar::estimatedYear(int64_t dayNumber) const {
    // 10631 days every 30 years.
    return ZuvFloorDiv((dayNumber - kIslamicFirstDay) * 30, 10631) + 1;
}

long double ZuvIslamicCalendar::toJulianDay(const ZuvTime& date) const {
    return ZuvTabularCalendar::toJulianDay(date) + kMidnight;
}

int ZuvIslamicCalendar::getWeekDay(const ZuvTime& date) const {
    // Adding 1 modulo 7 turns the Monday-based count into a Sunday-based one: Monday 0 becomes 1
    // and Sunday 6 becomes 0.
    return (mondayBasedWeekDay(toJulianDay(date)) + 1) % 7;
}
