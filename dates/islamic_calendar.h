#pragma once

#include "dates/tabular_calendar.h"

// The arithmetic Islamic calendar: months of alternately 30 and 29 days, a
// leap day ending 11 years of every 30, no year 0. Its Julian days fall at
// midnight: whole day numbers plus one half.
class ZuvIslamicCalendar : public ZuvCalendarWithoutEaster,
                           public ZuvCalendarSingleton<ZuvIslamicCalendar> {
  public:
    using ZuvCalendarSingleton<ZuvIslamicCalendar>::instance;
    using ZuvCalendarSingleton<ZuvIslamicCalendar>::release;

    std::string getName() const override;
    int getType() const override;
    bool isDefault() const override;
    // Years 2, 5, 7, 10, 13, 16, 18, 21, 24, 26 and 29 of each 30; every year
    // before 1 counts as leap.
    bool isLeapYear(int year) const override;
    // The day number plus one half; a year or month date stands for its first day.
    long double toJulianDay(const ZuvTime& date) const override;
    // 0 Sunday to 6 Saturday.
    int getWeekDay(const ZuvTime& date) const override;

  protected:
    int64_t firstDayOfYear(int64_t year) const override;
    int64_t estimatedYear(int64_t dayNumber) const override;

  private:
    friend class ZuvCalendarSingleton<ZuvIslamicCalendar>;
    ZuvIslamicCalendar();
};
