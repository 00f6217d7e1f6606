#pragma once

#include "dates/calendar.h"
#include "dates/time_format.h"

#include <string>
#include <string_view>
#include <vector>

// A compiled pattern that names whole days by numbers alone: a year (ADYYYY,
// YYYY on reading), the month (MM), the day (DD), separators, blanks and, on
// writing, other text as it stands. Dates are read and written straight from
// and to year-month-day, with the results of the date parser and printer, so
// that a converter of many such dates needs no date value per date.
class ZuvDayPattern {
  public:
    explicit ZuvDayPattern(const ZuvCompiledFormat& format);

    // The pattern reads a day: it holds a year, the month and the day, and
    // nothing that the numbers alone cannot read.
    bool canRead() const { return readable; }
    // The pattern writes nothing that the numbers alone cannot write.
    bool canWrite() const { return writable; }

    // Reads a text as the date parser does; false where the parser refuses
    // it, but for the days before the calendar's first day, which the parser
    // refuses too and the caller must. Needs canRead().
    bool read(std::string_view text, const ZuvCalendar& calendar, ZuvDayDate& date) const;
    // Writes the date's text as the date printer writes a day date, at most
    // longest() characters, and answers the end. Needs canWrite().
    char* write(const ZuvDayDate& date, char* out) const;
    size_t longest() const { return longestText; }

  private:
    // A part of the compiled format, which must outlive the pattern.
    struct Step {
        ZuvFormatToken code;
        int64_t width;
        bool blank;
        std::string_view token;
        std::string_view separator;
    };

    std::vector<Step> steps;
    // The longest text that a date can add: the pattern, with room for the numbers.
    size_t longestText = 0;
    bool readable = false;
    bool writable = false;
};
