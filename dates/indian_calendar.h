#pragma once

#include "dates/tabular_calendar.h"

// The Indian national calendar: years counted from the Gregorian year minus 78,
// starting on 22 March (21 March in Gregorian leap years). Its years run
// through a year 0, from -77, which starts on 22 March of Gregorian year 1.
class ZuvIndianCalendar : public ZuvCalendarWithoutEaster,
                          public ZuvCalendarSingleton<ZuvIndianCalendar> {
  public:
    using ZuvCalendarSingleton<ZuvIndianCalendar>::instance;
    using ZuvCalendarSingleton<ZuvIndianCalendar>::release;

    std::string getName() const override;
    int getType() const override;
    long double getMinJulianDay() const override;
    bool isDefault() const override;
    // Leap when the Gregorian year in which it starts is.
    bool isLeapYear(int year) const override;
    // The Gregorian year in which the date's year starts.
    int64_t getChristianYear(const ZuvTime& date) const override;
    // Its first day is 1 Chaitra -77, 22 March of the Gregorian year 1.
    bool isBeforeFirstDay(int64_t dayNumber) const override;
    // 0 Monday to 6 Sunday.
    int getWeekDay(const ZuvTime& date) const override;

  protected:
    int64_t firstDayOfYear(int64_t year) const override;
    int64_t estimatedYear(int64_t dayNumber) const override;

  private:
    friend class ZuvCalendarSingleton<ZuvIndianCalendar>;
    ZuvIndianCalendar();
};
