#pragma once

#include "dates/named_calendar.h"

#include <cstdint>

// The fixed tables of a calendar whose names are the same in every language.
struct ZuvCalendarTables {
    int monthCount;
    // Each holds `monthCount` entries: [0] for common years, [1] for leap years.
    const int* monthLengths[2];
    const int* cumulativeDays[2];
    // `monthCount` names, then the one that answers for any other index.
    const char* const* monthNames;
    int weekDayCount;
    const char* const* weekDayNames;
    // False where the year before 1 is -1.
    bool hasYearZero;
};

// Tables whose sizes agree: as many lengths and running sums as month names
// (less the one for other indexes).
template <int months, int weekDays>
constexpr ZuvCalendarTables ZuvMakeCalendarTables(const int (&monthLengths)[2][months],
                                                  const int (&cumulativeDays)[2][months],
                                                  const char* const (&monthNames)[months + 1],
                                                  const char* const (&weekDayNames)[weekDays],
                                                  bool hasYearZero) {
    return {months,
            {monthLengths[0], monthLengths[1]},
            {cumulativeDays[0], cumulativeDays[1]},
            monthNames,
            weekDays,
            weekDayNames,
            hasYearZero};
}

// The shared machinery of the French republican, Indian civil and Islamic
// calendars: months and names from their tables, and a day count built on the
// first day of each year, so that both ways of converting agree by construction.
class ZuvTabularCalendar : public ZuvNamedCalendar {
  public:
    // The day number of the date's day; the Islamic calendar adds its half day.
    long double toJulianDay(const ZuvTime& date) const override;
    int64_t dayNumberOf(const ZuvDayDate& date) const override;
    bool dateOfDayNumber(int64_t dayNumber, ZuvDayDate& date) const override;
    const int* getMonthLengths(int year) const override;
    // A month number outside the calendar's months has no days.
    int getMonthLength(int year, int month) const override;
    const int* getCumulativeDays(int year) const override;
    int getDaysThroughMonth(int year, int month) const override;
    // -1 for a month number beyond the calendar's months.
    int getSecondsBeforeMonth(int year, int month) const override;
    // The empty text for an index outside the weekday names.
    const char* getWeekDayName(int index, int languageId) const override;
    std::wstring getWeekDayLabel(int index, int languageId) const override;
    const char* const* getWeekDayNames(int languageId) const override;
    const char* getMonthName(int index, int languageId) const override;
    std::wstring getMonthLabel(int index, int languageId) const override;
    const char* const* getMonthNames(int languageId) const override;
    int getMonthCount() const override;
    bool countsYearZero() const override;

  protected:
    explicit ZuvTabularCalendar(const ZuvCalendarTables& tables) : tables(tables) {}

    // The Julian day number of the first day of a year counted with a year 0.
    virtual int64_t firstDayOfYear(int64_t countedYear) const = 0;
    // A counted year within a few years of the one that holds the day, from
    // the calendar's mean year; `dateOfDay` corrects it by whole years.
    virtual int64_t estimatedYear(int64_t dayNumber) const = 0;
    int64_t countedYear(int year) const;

  private:
    const ZuvCalendarTables& tables;
};

// A tabular calendar that reckons no Easter.
class ZuvCalendarWithoutEaster : public ZuvTabularCalendar {
  public:
    int getGoldenNumber(int year) const override;
    int getEpact(int year) const override;
    ZuvTime getPaschalFullMoon(int year) const override;
    ZuvTime getEasterSunday(int year) const override;

  protected:
    using ZuvTabularCalendar::ZuvTabularCalendar;
};
