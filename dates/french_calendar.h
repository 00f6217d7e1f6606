#pragma once

#include "dates/tabular_calendar.h"

// The calendar of the French republic, continued forward: twelve months of 30
// days and five or six complementary days, ten-day weeks and a name for every
// day. Its first day, 1 Vendémiaire of year 1, is 22 September 1792.
class ZuvFrenchCalendar : public ZuvTabularCalendar,
                          public ZuvCalendarSingleton<ZuvFrenchCalendar> {
  public:
    using ZuvCalendarSingleton<ZuvFrenchCalendar>::instance;
    using ZuvCalendarSingleton<ZuvFrenchCalendar>::release;

    std::string getName() const override;
    int getType() const override;
    long double getMinJulianDay() const override;
    bool isDefault() const override;
    // Years 3, 7, 11, 15 and 20 before year 21, then the Gregorian rule with
    // every 4000th year common; years before 1 are common.
    bool isLeapYear(int year) const override;
    // Its first day is 1 Vendémiaire of year 1.
    bool isBeforeFirstDay(int64_t dayNumber) const override;
    // From the day of the year alone, whatever the precision: month 13 holds
    // the complementary days.
    void getDayAndMonth(const ZuvTime& date, int& day, int& month) const override;
    // 0 Primidi to 9 Decadi; 10 to 15 for the complementary days.
    int getWeekDay(const ZuvTime& date) const override;
    // The decade of the year, 37 for the complementary days.
    int getWeekNumber(const ZuvTime& date) const override;
    int getDaysPerWeek() const override;
    // The day's name for days 1 to 360, the complementary day's name for 361 to 366.
    const char* getDayName(int dayOfYear, int languageId) const override;
    int getGoldenNumber(int year) const override;
    int getEpact(int year) const override;
    // The Julian table's month and day numbers, read as French ones.
    ZuvTime getPaschalFullMoon(int year) const override;
    ZuvTime getEasterSunday(int year) const override;

  protected:
    int64_t firstDayOfYear(int64_t year) const override;
    int64_t estimatedYear(int64_t dayNumber) const override;

  private:
    friend class ZuvCalendarSingleton<ZuvFrenchCalendar>;
    ZuvFrenchCalendar();
};
