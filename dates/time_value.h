#pragma once

#include "dates/time_codes.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class ZuvCalendar;
class VwOstream;

// A date (or time) known at some precision, with a modifier, in a calendar.
// It is a plain value of five words: the year `n` (the century or millennium
// number at those precisions), the seconds `m` from the start of that year, the
// precision, the modifier and a non-owning pointer to the calendar singleton.
// Years have no year 0: the year before 1 is -1.
class ZuvTime {
  public:
    ZuvTime();
    // An absent calendar becomes the Gregorian one.
    ZuvTime(int32_t n, uint32_t m, ZuvTimePrecision precision, ZuvTimeModifier modifier,
            const ZuvCalendar* calendar);
    ZuvTime(int32_t year, ZuvTimeModifier modifier);
    // With `dayOfYear` the day `index` of the year, else the month `index` of
    // the calendar (which must then be given); the calendar is kept as given.
    ZuvTime(int32_t year, int index, bool dayOfYear, ZuvTimeModifier modifier,
            const ZuvCalendar* calendar);
    // Reads `text` with the format pattern; not valid when the text does not fit.
    ZuvTime(std::string_view text, std::string_view format, ZuvTimeModifier modifier,
            const ZuvCalendar* calendar);
    // A Gregorian month date from a count of months (DATE_MONTH) or of years
    // with a fraction (DATE_YEAR); any other precision throws the integer 0.
    ZuvTime(double value, ZuvTimePrecision precision);

    // Reads a date text; answers the read position in the text minus 3 (-4
    // once the text was read to its end).
    int parse(std::string_view text, std::string_view format, ZuvTimeModifier modifier,
              const ZuvCalendar* calendar);
    std::wstring format(std::string_view pattern) const;
    std::wstring getUnitText(ZuvTimeUnit unit) const;

    ZuvTimePrecision getPrecision() const { return dtype; }
    uint32_t getSeconds() const { return m; }
    const ZuvCalendar* getCalendar() const { return calendar; }
    ZuvTimeModifier getModifier() const { return mod; }
    void setModifier(ZuvTimeModifier modifier) { mod = modifier; }
    bool hasModifier() const { return mod != ZuvTimeModifier::MOD_NONE; }

    // With `convert`, the same day in the other calendar (a day date);
    // otherwise the numbers are kept and only read in the other calendar.
    void setCalendar(const ZuvCalendar* newCalendar, bool convert);

    // A date has a precision, unless it is an open end or a death.
    bool isValid() const;

    // Same precision, numbers and calendar; the modifier does not count.
    bool operator==(const ZuvTime& other) const;
    bool operator!=(const ZuvTime& other) const { return !(*this == other); }
    // Every date is before an open date that follows it; dates of different
    // calendars compare by their Julian days.
    bool operator<(const ZuvTime& other) const;
    bool operator>(const ZuvTime& other) const;
    // Year, then seconds, for dates of one calendar.
    bool operator<=(const ZuvTime& other) const;
    bool operator>=(const ZuvTime& other) const;

    // Fields read through the calendar.
    int getYear() const;
    int getNextYear() const;
    void getDayAndMonth(int& day, int& month) const;
    int getMonth() const;
    int getDay() const;
    int getDayOfYear() const;
    // -1 for year and century dates; else the day index from 0 and the second in the day.
    int getDayIndex(int& secondOfDay) const;
    int getDayIndex() const;
    // Each part is -1 unless the precision holds it.
    void getTime(int& hour, int& minute, int& second) const;
    int getCentury() const;
    int getDecade() const;
    int getDecade(int& placeInDecade) const;
    int getDecadeOfCentury() const;
    int getWeekDay() const;
    int getWeekNumber() const;
    long double getJulianDay() const;
    bool isLeapYear() const;
    std::string getMonthInitial() const;
    int getValue(ZuvTimeUnit unit, bool first = true) const;

    // The year of the same day counted in other eras.
    int getChristianYear() const;
    int getAstronomicalYear() const;
    int getFrenchYear() const;
    int getIndianYear() const;
    int getIslamicYear() const;

    std::string getDefaultFormat() const;
    static std::string getDisplayFormat(ZuvTimeUnit unit, bool yearFirst);

    // "[dtype=...,n=...,m=...,mod=...]".
    void dump(std::ostream& stream) const;

  private:
    friend class ZuvTimeParser;

    int yearOfSameDayIn(const char* calendarKey) const;

    int32_t n;
    uint32_t m;
    ZuvTimePrecision dtype;
    ZuvTimeModifier mod;
    const ZuvCalendar* calendar;
};

// The century and millennium of a year (no century 0); 0 for the year 0.
int ZuvGetCentury(int year);
int ZuvGetMillennium(int year);

// The modifier word, a blank unless there is no modifier, then the date as
// shown day first (a century in Roman numerals); a death date is its word alone.
std::ostream& operator<<(std::ostream& stream, const ZuvTime& time);
VwOstream& operator<<(VwOstream& stream, const ZuvTime& time);
