#pragma once

#include "dates/time_value.h"
#include "dates/year_numbering.h"

#include <cstdint>
#include <list>
#include <string>

constexpr int ZuvSecondsPerDay = 86400;

// A day as a calendar numbers it: the year as the calendar shows it (no year
// 0 where the calendar has none), the month and the day of the month from 1.
struct ZuvDayDate {
    int32_t year;
    int month;
    int day;
};

// A calendar: leap rule, Easter reckoning, conversion to and from the Julian
// day number (the pivot of every conversion between calendars), weekdays and
// names, and the month tables from which a date's seconds in the year are
// built. The defaults below serve every calendar that does not replace them.
// Calendars are immutable singletons: every operation is a pure function.
class ZuvCalendar {
  public:
    virtual ~ZuvCalendar() = default;

    virtual std::wstring getLabel(int languageId) const = 0;
    virtual std::string getName() const = 0;
    // The calendar's code (see ZuvCalendarType).
    virtual int getType() const = 0;
    virtual long double getMinJulianDay() const;
    virtual long double getMaxJulianDay() const;
    virtual bool isLeapYear(int year) const = 0;
    virtual int reservedQueryA(int value) const;
    virtual int reservedQueryB(int value) const;
    virtual int getGoldenNumber(int year) const = 0;
    virtual int getEpact(int year) const = 0;
    virtual ZuvTime getPaschalFullMoon(int year) const = 0;
    virtual ZuvTime getEasterSunday(int year) const = 0;
    virtual long double toJulianDay(const ZuvTime& date) const = 0;
    virtual long double toModifiedJulianDay(const ZuvTime& date) const;
    virtual long double toDublinJulianDay(const ZuvTime& date) const;
    virtual long double toLilianDay(const ZuvTime& date) const;
    virtual long double toRataDie(const ZuvTime& date) const;
    // A day date of this calendar; the empty date (precision NONE) for a day
    // that this calendar cannot hold.
    virtual ZuvTime fromJulianDay(double julianDay) const;
    // The Julian day number of a day whose numbers this calendar holds, and
    // back: the day of a day number, false when this calendar cannot hold it.
    // Converting many dates goes through these alone.
    virtual int64_t dayNumberOf(const ZuvDayDate& date) const = 0;
    virtual bool dateOfDayNumber(int64_t dayNumber, ZuvDayDate& date) const = 0;
    // True for the days before the calendar's first day; none by default.
    virtual bool isBeforeFirstDay(int64_t dayNumber) const;
    virtual bool isDefault() const = 0;
    // Whether the year before 1 is 0 (else it is -1, and no date has the year 0).
    virtual bool countsYearZero() const;
    // The year of the Christian era in which a date of this calendar falls:
    // by default the Julian year of its day.
    virtual int64_t getChristianYear(const ZuvTime& date) const;
    virtual ZuvTime toGregorian(const ZuvTime& date) const;
    virtual ZuvTime fromGregorian(const ZuvTime& date) const;
    virtual void getDayAndMonth(const ZuvTime& date, int& day, int& month) const;
    virtual int getWeekDay(const ZuvTime& date) const = 0;
    virtual int getWeekNumber(const ZuvTime& date) const;
    virtual const char* getWeekDayName(int index, int languageId) const = 0;
    virtual std::wstring getWeekDayLabel(int index, int languageId) const = 0;
    virtual const char* const* getWeekDayNames(int languageId) const = 0;
    virtual const char* getDayName(int dayOfYear, int languageId) const;
    virtual const int* getMonthLengths(int year) const;
    virtual int getMonthLength(int year, int month) const;
    virtual const int* getCumulativeDays(int year) const;
    virtual int getDaysThroughMonth(int year, int month) const;
    virtual int getDaysPerWeek() const;
    virtual int getSecondsBeforeMonth(int year, int month) const;
    virtual int getSecondsBeforeDay(int year, int month, int day) const;
    virtual const char* getMonthName(int index, int languageId) const = 0;
    virtual std::wstring getMonthLabel(int index, int languageId) const = 0;
    virtual const char* getMonthAbbreviation(int index) const;
    virtual const char* const* getMonthNames(int languageId) const = 0;
    virtual int getMonthCount() const = 0;

    // The calendar of a key ("gregorian", "julian", "french", "indian",
    // "islamic", case-sensitive), or `defaultCalendar` (which may be null).
    static const ZuvCalendar* find(const std::string& name, const ZuvCalendar* defaultCalendar);
    // The same with the Gregorian calendar as the default.
    static const ZuvCalendar* find(const std::string& name);
    // Gregorian and Julian, then (unless `gregorianJulianOnly`) Indian, French, Islamic.
    static void list(std::list<const ZuvCalendar*>& calendars, bool gregorianJulianOnly);
    // The position in `list`: 1 Julian, 2 Indian, 3 French, 4 Islamic, else Gregorian.
    static const ZuvCalendar* findByCode(int code);

  protected:
    // The day date of `day` in `month` of `year` in this calendar; the empty
    // date when the year lies beyond the years that a date can hold.
    ZuvTime makeDate(int64_t year, int month, int day) const;
    // The day that a date of this calendar starts on (its first month and day
    // when it has none).
    ZuvDayDate dayDateOf(const ZuvTime& date) const;
    // The empty date of this calendar.
    ZuvTime emptyDate() const;
    // The Julian day number of the day holding a Julian day (rounded down); false when
    // it is no number or lies far beyond any date.
    static bool toDayNumber(double julianDay, int64_t& dayNumber);
    // The date `days` later than `date` (earlier when negative), through the Julian day.
    ZuvTime shiftDays(const ZuvTime& date, int days) const;
    // Weekday index from the Julian day number: 0 on Mondays, whatever its sign.
    static int mondayBasedWeekDay(long double julianDay);
};
