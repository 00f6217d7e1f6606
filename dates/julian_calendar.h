#pragma once

#include "dates/christian_calendar.h"

// The proleptic Julian calendar: a leap year every fourth year.
class ZuvJulianCalendar : public ZuvChristianCalendar,
                          public ZuvCalendarSingleton<ZuvJulianCalendar> {
  public:
    using ZuvCalendarSingleton<ZuvJulianCalendar>::instance;
    using ZuvCalendarSingleton<ZuvJulianCalendar>::release;

    std::string getName() const override;
    int getType() const override;
    bool isDefault() const override;
    bool isLeapYear(int year) const override;
    long double toJulianDay(const ZuvTime& date) const override;
    int64_t dayNumberOf(const ZuvDayDate& date) const override;
    bool dateOfDayNumber(int64_t dayNumber, ZuvDayDate& date) const override;
    int getGoldenNumber(int year) const override;
    int getEpact(int year) const override;
    // The empty date for a golden number outside 1 to 19 (most years before 1).
    ZuvTime getPaschalFullMoon(int year) const override;

  private:
    friend class ZuvCalendarSingleton<ZuvJulianCalendar>;
    ZuvJulianCalendar();
};
