#pragma once

#include "dates/time_codes.h"

#include <string>
#include <string_view>

// The parts of a GEDCOM DATE value: its qualifier, and the calendar and
// text of its date, or of each date of its range or period. The texts are
// views of the value, or of texts kept here for a dual year, and hold until
// the next read or the value's end.
class ZuvGedcomDateText {
  public:
    // Splits the trimmed value, whose words are read in any case; false for
    // one whose parts name no date, a BET without its AND or a range without
    // one of its dates, which still gives its qualifier. An interpreted date
    // ("INT 1900 (in the war)") gives the date alone. A date with a
    // dual year ("16 JAN 1725/26") is given by the year that keeps all it
    // may mean: a start by the earliest, an end by the latest, and a date
    // that stands by itself as the range of both.
    bool read(std::string_view value);

    // "ABT" ... "AFT", "FROM" or "TO", in capitals as the file's word may not
    // be; empty without.
    std::string_view qualifier;
    std::string_view start;
    std::string_view end;  // empty unless the value is a range
    bool range = false;
    // The calendars' key names; null for the Gregorian calendar.
    const wchar_t* calendar = nullptr;
    const wchar_t* endCalendar = nullptr;

  private:
    // Reads the qualifier and the range words of the text after its calendar
    // escape, into the parts and the modifier; false for a BET without its AND.
    bool readWords(std::string_view text, ZuvTimeModifier& modifier);

    std::string earliest;
    std::string latest;
    std::string startBuffer;
    std::string endBuffer;
};
