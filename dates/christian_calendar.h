#pragma once

#include "dates/named_calendar.h"

// What the Gregorian and Julian calendars share: weeks from Monday, twelve
// months with English and French names, names translated through the
// dictionaries, and Easter as the Sunday after the paschal full moon.
class ZuvChristianCalendar : public ZuvNamedCalendar {
  public:
    ZuvTime getEasterSunday(int year) const override;
    int getWeekDay(const ZuvTime& date) const override;
    const char* getWeekDayName(int index, int languageId) const override;
    // The translation of "monday"...; the key itself when there is none.
    std::wstring getWeekDayLabel(int index, int languageId) const override;
    const char* const* getWeekDayNames(int languageId) const override;
    const char* getMonthName(int index, int languageId) const override;
    // The translation of "january"...; empty when there is none.
    std::wstring getMonthLabel(int index, int languageId) const override;
    const char* const* getMonthNames(int languageId) const override;
    int getMonthCount() const override;
    // The date's own year.
    int64_t getChristianYear(const ZuvTime& date) const override;
};
