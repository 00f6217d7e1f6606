#pragma once

#include "dates/time_codes.h"
#include "dates/year_numbering.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class ZuvCalendar;
class ZuvCompiledFormat;
enum class ZuvCalendarType : int;
class VwOstream;

// A code of a small enumeration kept in one byte, read and written as the
// enumeration itself.
template <typename Code>
class ZuvByteCode {
  public:
    ZuvByteCode() = default;
    ZuvByteCode(Code code) : value_(static_cast<uint8_t>(code)) {}
    operator Code() const { return static_cast<Code>(value_); }

  private:
    uint8_t value_ = 0;
};

// One of the calendar singletons, kept in one byte and read as a pointer.
class ZuvCalendarSlot {
  public:
    ZuvCalendarSlot() = default;
    ZuvCalendarSlot(const ZuvCalendar* calendar);
    operator const ZuvCalendar*() const { return get(); }
    const ZuvCalendar* operator->() const { return get(); }
    const ZuvCalendar* get() const;
    // Whether both hold one calendar, or none both, told without asking for it.
    bool holdsSameAs(ZuvCalendarSlot other) const { return code_ == other.code_; }

  private:
    uint8_t code_ = 0;  // 0 for none, else the calendar's type + 1
};

// A date (or time) known at some precision, with a modifier, in a calendar.
// It is a plain value of twelve bytes, since databases hold two for each of
// millions of objects: the year `n` (the century or millennium number at
// those precisions), the seconds `m` from the start of that year, the
// precision, the modifier and the calendar singleton.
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

    // Reads a date text; answers the read position in the text minus 3
    // (kReadToTheEnd once the text was read to its end).
    static constexpr int kReadToTheEnd = -4;
    int parse(std::string_view text, std::string_view format, ZuvTimeModifier modifier,
              const ZuvCalendar* calendar);
    // The same with a pattern compiled once for many dates.
    int parse(std::string_view text, const ZuvCompiledFormat& format, ZuvTimeModifier modifier,
              const ZuvCalendar* calendar);
    std::wstring format(std::string_view pattern) const;
    // Appends the text to `output`.
    void format(const ZuvCompiledFormat& pattern, std::wstring& output) const;
    std::wstring getUnitText(ZuvTimeUnit unit) const;

    ZuvTimePrecision getPrecision() const { return dtype; }
    uint32_t getSeconds() const { return m; }
    const ZuvCalendar* getCalendar() const { return calendar; }
    ZuvTimeModifier getModifier() const { return mod; }
    void setModifier(ZuvTimeModifier modifier) { mod = modifier; }
    bool hasModifier() const { return mod != ZuvTimeModifier::MOD_NONE; }

    // With `convert`, the same day in the other calendar (a day date, or the
    // same time of that day for a date with a time of day); otherwise the
    // numbers are kept and only read in the other calendar.
    void setCalendar(const ZuvCalendar* newCalendar, bool convert);

    // A date has a precision, unless it is an open end or a death.
    bool isValid() const;
    // Whether the date's numbers name the year 0 of a calendar that has none,
    // or the century or millennium 0, which no calendar has. Such a date has
    // no text that reads back as itself: the readers of stored dates refuse it.
    bool namesYearZero() const;

    // Same precision, numbers and calendar; the modifier does not count.
    bool operator==(const ZuvTime& other) const;
    bool operator!=(const ZuvTime& other) const { return !(*this == other); }
    // The date comparison: within one calendar the stored numbers, year then
    // seconds, whatever they count (a century's or a millennium's number
    // meets a year's as if both were years); across calendars the Julian days
    // (which put an Islamic day half a day late); an open end after a date
    // only when it stands on the right. It is no order once precisions,
    // calendars or open ends mix, so nothing decides with it: which of two
    // dates is earlier, and the order of a sort, a map or a set, is
    // `ZuvTimeOrder`; whether the spans that two dates name overlap is
    // `ZuvEndsBefore` (both in dates/time_order.h).
    bool operator<(const ZuvTime& other) const;
    bool operator>(const ZuvTime& other) const;
    // Year, then seconds, for dates of one calendar.
    bool operator<=(const ZuvTime& other) const;
    bool operator>=(const ZuvTime& other) const;
    // Whether both dates hold one calendar, or none both.
    bool hasCalendarOf(const ZuvTime& other) const { return calendar.holdsSameAs(other.calendar); }
    // Whether both dates hold one calendar and one modifier.
    bool hasModifierAndCalendarOf(const ZuvTime& other) const {
        return mod == other.mod && hasCalendarOf(other);
    }

    // The year; a century's or a millennium's first year, where the date
    // stands in conversions and in the order of dates. The order asks for
    // two years at every step: one comparison tells years, months and days,
    // the most of the dates, from the rest.
    int getYear() const {
        static_assert(ZuvTimePrecision::DATE < ZuvTimePrecision::DATE_CENTURY &&
                      ZuvTimePrecision::DATE < ZuvTimePrecision::DATE_MILLENNIUM);
        if (dtype <= ZuvTimePrecision::DATE) [[likely]]
            return n;
        return ZuvIsPeriodPrecision(dtype) ? firstYearOfPeriod() : n;
    }
    // Fields read through the calendar.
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
    // The Christian era's year of the date, and the same counted with a year 0.
    int64_t getChristianYear() const;
    int64_t getAstronomicalYear() const;
    int getFrenchYear() const;
    int getIndianYear() const;
    int getIslamicYear() const;

    std::string getDefaultFormat() const;
    static std::string getDisplayFormat(ZuvTimeUnit unit, bool yearFirst);
    // A pattern for a text of numbers, from its count of date and time
    // separators (the blank before the time counts as one time separator).
    static std::string guessFormat(std::string_view text, bool yearFirst, char dateSeparator,
                                   char timeSeparator);

    static int getMonthLength(int year, int month, const ZuvCalendar* calendar);
    static int getDaysThroughMonth(int year, int month, const ZuvCalendar* calendar);

    // The current local date and time at the precision of the unit.
    void setNow(ZuvTimeUnit unit);
    bool isUnitStart(ZuvTimeUnit unit) const;

    // Spans: years and seconds subtracted or added; both operands must have one
    // precision, else the user is told and the right operand is the result.
    ZuvTime operator-(const ZuvTime& right) const;
    ZuvTime operator+(const ZuvTime& right) const;

    // Moves the date by `count` units, carrying into months and years (no year
    // 0); with `refine`, a finer unit becomes the date's precision.
    void add(ZuvTimeUnit unit, int count, bool refine);
    void addMonths(int count);
    void addDays(int64_t count);
    void addHours(int64_t count);
    // To the start of the unit's period, or to its end (the last unit of a
    // finer one, the next period's start for years, fifties, months and times).
    void round(ZuvTimeUnit unit, bool start, bool setPrecision);
    ZuvTime getPeriodStart(ZuvTimeUnit unit, bool setPrecision) const;
    ZuvTime getPeriodEnd(ZuvTimeUnit unit, bool setPrecision) const;

    // The signed number of units from `other` to this date, with fractions.
    long double getDifference(const ZuvTime& other, ZuvTimeUnit unit, bool inclusive) const;
    // The whole number of units from this date to `other`.
    int getWholeDifference(const ZuvTime& other, ZuvTimeUnit unit) const;
    // Months (inner MONTH) or days (inner DAY) elapsed in the outer period.
    long double getPosition(ZuvTimeUnit outer, ZuvTimeUnit inner) const;
    long double getFractionalValue(ZuvTimeUnit unit, bool first) const;

    // "[dtype=...,n=...,m=...,mod=...]".
    void dump(std::ostream& stream) const;

  private:
    friend class ZuvTimeParser;

    int yearOfSameDayIn(ZuvCalendarType type) const;
    // The first year of the century or the millennium `n`.
    int firstYearOfPeriod() const {
        const int64_t span = dtype == ZuvTimePrecision::DATE_CENTURY ? 100 : 1000;
        return ZuvHoldableYear(ZuvFirstYearOfPeriod(n, span));
    }
    // The calendar that reads the date's numbers: a date may hold none.
    const ZuvCalendar* calendarOrDefault() const;
    // The unit of the date's own precision.
    ZuvTimeUnit ownUnit() const;
    // The year `count` years after the date's (before it when negative), and
    // a boundary between periods, where the calendar has a year 0 or not.
    int32_t yearsLater(int64_t count) const;
    int32_t yearOrNext(int64_t year) const;
    // The first or the last year of the period of `step` years from the first
    // year; the period that ends before the year 1 holds the year 0 where
    // there is one.
    int32_t periodBoundaryYear(int64_t firstYear, int64_t step, bool start) const;
    // The number of the period of `span` years that holds the date's year. A
    // year 0 is of the period before the year 1; in a calendar that has none,
    // it is an unknown date's, of no period (0).
    int periodNumber(int span) const;
    void addPeriods(ZuvTimeUnit unit, int count);
    void addYears(int64_t count);
    void addSeconds(int64_t count);
    int64_t daysInYear() const;
    int64_t secondsInYear() const;
    // A century or a millennium to its first or last year, at the unit.
    void roundPeriodWithin(ZuvTimeUnit unit, bool start);
    void roundMillenniumOfCentury(bool start);
    void roundMonth(bool start);
    long double getYearDifference(const ZuvTime& other, bool inclusive) const;
    long double getMonthDifference(const ZuvTime& other) const;
    long double getDayDifference(const ZuvTime& other) const;
    long double getDecadeDifference(const ZuvTime& other, bool inclusive) const;

    int32_t n;
    uint32_t m;
    ZuvByteCode<ZuvTimePrecision> dtype;
    ZuvByteCode<ZuvTimeModifier> mod;
    ZuvCalendarSlot calendar;
};

// The century and millennium of a year (no century 0); 0 for the year 0.
int ZuvGetCentury(int year);
int ZuvGetMillennium(int year);
// The century counted from the hundreds: 2000 is in the 21st.
int ZuvGetCenturyFromHundreds(int year);

// Seconds from the start of the year; a time part of -1 and those after it count as 0.
int ZuvGetSecondsInYear(int year, int month, int day, int hour, int minute, int second,
                        const ZuvCalendar* calendar);
int ZuvGetSecondsInYear(int year, int month, int day, int hour, int minute,
                        const ZuvCalendar* calendar);
int ZuvGetSecondsInYear(int year, int month, int day, int hour, const ZuvCalendar* calendar);
// The seconds before a day of the year (0 for day 0).
int ZuvGetSecondsInYear(int dayOfYear);
// The Gregorian day of the year of a day of a month; 0 outside months 1 to 12.
int ZuvGetDayOfYear(int month, int day, bool leap);
// English or French month (MONTH, index 1 to 12) or weekday (DAY, 0 Sunday to 6)
// name; entry 0 for other indexes, "<undefined>" for other units.
const char* ZuvGetBuiltinName(int index, ZuvTimeUnit unit, int languageId);

// The modifier word, a blank unless there is no modifier, then the date as
// shown day first (a century in Roman numerals); a death date is its word alone.
std::ostream& operator<<(std::ostream& stream, const ZuvTime& time);
VwOstream& operator<<(VwOstream& stream, const ZuvTime& time);
