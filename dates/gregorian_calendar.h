#pragma once

#include "dates/christian_calendar.h"

// The proleptic Gregorian calendar, the default calendar of every date.
class ZuvGregorianCalendar : public ZuvChristianCalendar,
                             public ZuvCalendarSingleton<ZuvGregorianCalendar> {
  public:
    using ZuvCalendarSingleton<ZuvGregorianCalendar>::instance;
    using ZuvCalendarSingleton<ZuvGregorianCalendar>::release;

    std::string getName() const override;
    int getType() const override;
    bool isDefault() const override;
    bool isLeapYear(int year) const override;
    long double toJulianDay(const ZuvTime& date) const override;
    int64_t dayNumberOf(const ZuvDayDate& date) const override;
    bool dateOfDayNumber(int64_t dayNumber, ZuvDayDate& date) const override;
    ZuvTime fromGregorian(const ZuvTime& date) const override;
    // The Gregorian reckoning corrects the Julian epact and has no golden number of its own.
    int getGoldenNumber(int year) const override;
    int getEpact(int year) const override;
    ZuvTime getPaschalFullMoon(int year) const override;

  private:
    friend class ZuvCalendarSingleton<ZuvGregorianCalendar>;
    ZuvGregorianCalendar();
};
