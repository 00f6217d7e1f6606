#pragma once

#include "dates/date_text_reader.h"
#include "dates/time_format.h"
#include "dates/time_value.h"

#include <array>
#include <optional>
#include <string_view>

// The words of the months that the "SM" token reads, January first.
inline constexpr std::array<std::string_view, 12> kZuvMonthWords = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The number that a Roman numeral names, negative after a leading "-"; 0 when
// the text names none (or none within the integers).
int ZuvSignedRomanNumber(std::string_view numeral);

// Whether a 0 read for the token is a year however few digits it has: the
// year 0 that "YYYY" counts (1 BC), and that "ADYYYY" names in a calendar
// with a year 0, which the printer writes as "0". Any other 0 that takes
// fewer characters than its token is read again: "0000" is a year of
// "YYYY", but "0" or "0000" names no year of "ADYYYY" in the Gregorian
// calendar, which has no year 0.
bool ZuvReadsZeroAsYear(ZuvFormatToken token, const ZuvCalendar& calendar);

// Reads a date text by a format pattern into a target date. A text that does
// not fit leaves the target with precision NONE (not valid), its calendar and
// modifier kept.
class ZuvTimeParser : public ZuvTimeFormatHandler {
  public:
    // The text must outlive the parser.
    ZuvTimeParser(std::string_view text, ZuvTime* target);

    void onError() override;
    bool onToken(std::string_view token) override;
    bool onCodedToken(ZuvFormatToken code, std::string_view token) override;
    void onSeparator(std::string_view separator) override;
    void onBlank() override;
    void onEnd() override;

    int64_t position() const { return input.position(); }
    // The text named a day before the calendar's first one, and was refused.
    bool refusedBeforeFirstDay() const { return beforeFirstDay; }

  private:
    bool readCentury(int factor);
    bool readMonthAbbreviation();
    bool readJulianDayNumber();
    bool readNumericToken(ZuvFormatToken code, std::string_view token);
    bool readNumber(ZuvFormatToken code, std::string_view token, int32_t& value);
    bool refuse();
    void resetTarget();
    // The date from the fields read, or a reset target when they do not name
    // a moment that the calendar holds.
    void buildDate();
    bool fieldsFitCalendar(const ZuvCalendar& calendar) const;

    ZuvDateTextReader input;
    ZuvTime* target;
    // Empty until read: no number that a text names stands for a field not read.
    std::optional<int> year;
    int month = 0;
    int day = 0;
    int hour = -1;
    int minute = -1;
    int second = -1;
    std::optional<int> century;
    bool beforeFirstDay = false;
};
