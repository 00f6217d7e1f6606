#include "dates/islamic_calendar.h"

#include <cmath>

namespace {

constexpr int kFirstDay = 1948439;  // 1 Muharram 1, 15 July 622 in the Julian calendar
constexpr int kMonthCount = 12;
constexpr long double kMidnight = 0.5L;

constexpr int kMonthLengths[2][kMonthCount] = {
    {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29},
    {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 30},
};
constexpr int kCumulativeDays[2][kMonthCount] = {
    {30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325, 354},
    {30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325, 355},
};
constexpr const char* kMonthNames[kMonthCount + 1] = {
    "Muharram",        "Safar",         "Rabi' al-awwal", "Rabi' al-thani", "Jumada al-awwal",
    "Jumada al-thani", "Rajab",         "Sha'aban",       "Ramadan",        "Shawwal",
    "Dhu al-Qi'dah",   "Dhu al-Hijjah", "Undefined"};
constexpr const char* kWeekDayNames[] = {
    "Yawm Al-Ahad",   "Yawm Al-Ithnayn", "Yawm Ath-Thulaathaa'", "Yawm Al-Arba'aa'",
    "Yawm Al-Khamis", "Yawm Al-Jumu'ah", "Yawm As-Sabt"};

constexpr ZuvCalendarTables kTables =
    ZuvMakeCalendarTables(kMonthLengths, kCumulativeDays, kMonthNames, kWeekDayNames, false);

}  // namespace

ZuvIslamicCalendar::ZuvIslamicCalendar() : ZuvCalendarWithoutEaster(kTables) {
    setDisplayNames(L"Islamic", L"Islamique");
    label.setText(L"Islamische", "ge");
}

std::string ZuvIslamicCalendar::getName() const { return "islamic"; }

int ZuvIslamicCalendar::getType() const { return 4; }

bool ZuvIslamicCalendar::isDefault() const { return false; }

bool ZuvIslamicCalendar::isLeapYear(int year) const { return (11 * int64_t{year} + 14) % 30 < 11; }

int64_t ZuvIslamicCalendar::firstDayOfYear(int64_t year) const {
    // 354 days a year and 11 leap days every 30 years; the division truncates.
    return kFirstDay + 354 * (year - 1) + (11 * year + 3) / 30;
}

long double ZuvIslamicCalendar::toJulianDay(const ZuvTime& date) const {
    int day = 0;
    int month = 0;
    getDayAndMonth(date, day, month);
    day = day == 0 ? 1 : day;
    month = month == 0 ? 1 : month;
    // The months alternate 30 and 29 days from the first.
    const long double daysBeforeMonth = std::ceil(29.5L * (month - 1));
    return static_cast<long double>(firstDayOfYear(countedYear(date.getYear()))) + daysBeforeMonth +
           day - 1 + kMidnight;
}

ZuvTime ZuvIslamicCalendar::fromJulianDay(double julianDay) const {
    int64_t dayNumber = 0;
    if (!toDayNumber(std::floor(julianDay), dayNumber)) {
        return ZuvTime();
    }
    return dateOfDay(dayNumber);
}

int ZuvIslamicCalendar::getWeekDay(const ZuvTime& date) const {
    return (mondayBasedWeekDay(toJulianDay(date)) + 1) % 7;
}
