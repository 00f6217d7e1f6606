/*
 * Reads one date from a text according to a format pattern, acting as the handler that the pattern
 * scan drives. Each token reads its field from the input into the parser's own year, century,
 * month, day and time fields, and any refusal clears the target back to just its calendar and
 * modifier. Only at onEnd does buildDate turn the collected fields into a stored year and second
 * count, with the finest precision read, after checking them against the calendar.
 */
#include "dates/time_parser.h"

#include "base/roman_numerals.h"
#include "dates/calendar.h"

#include <algorithm>
#include <string>

namespace {

// The Roman numeral at the start of a word ("XX" of "XXe"), with its sign;
// empty when the word starts with none.
std::string_view leadingRomanNumeral(std::string_view word) {
    // For example, "XXe" gives "XX" and "-XIV." gives "-XIV", while "-" and "e" give the empty
    // view because no numeral follows the sign.
    const size_t sign = !word.empty() && word.front() == '-' ? 1 : 0;
    const size_t end = std::min(word.find_first_not_of("IVXLCDMivxlcdm", sign), word.size());
    return end > sign ? word.substr(0, end) : std::string_view();
}

// The first year of decade `decade` (decade 1 is the years 1 to 10).
int64_t firstYearOfDecade(int64_t decade) {
    // Decade 3 gives 21 (years 21 to 30); a negative decade counts down from -1, so decade -2
    // gives -11.
    return decade >= 0 ? (decade - 1) * 10 + 1 : (decade + 1) * 10 - 1;
}

bool isWithin(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

}  // namespace

int ZuvSignedRomanNumber(std::string_view numeral) {
    const bool negative = !numeral.empty() && numeral.front() == '-';
    numeral.remove_prefix(negative ? 1 : 0);
    // A text that is no numeral reads as -1, and the empty one as 0.
    const int number = numeral.empty() ? 0 : VwRomanToInt(std::string(numeral));
    // A non-numeral's -1 and the empty text's 0 both end here as 0: "XX" gives 20, "-XX" gives
    // -20, and "-" gives 0.
    if (number <= 0) {
        return 0;
    }
    return negative ? -number : number;
}

bool ZuvReadsZeroAsYear(ZuvFormatToken token, const ZuvCalendar& calendar) {
    // Under these tokens a 0 is a real year, so readNumber keeps it instead of reading on.
    return token == ZuvFormatToken::YYYY ||
           (token == ZuvFormatToken::ADYYYY && calendar.countsYearZero());
}

ZuvTimeParser::ZuvTimeParser(std::string_view text, ZuvTime* target) : input(text), target(target) {
    resetTarget();
    input.skipWhiteSpace();
}

void ZuvTimeParser::onError() { resetTarget(); }

bool ZuvTimeParser::onToken(std::string_view token) {
    return onCodedToken(ZuvFormatTokenOf(token), token);
}

bool ZuvTimeParser::onCodedToken(ZuvFormatToken code, std::string_view token) {
    switch (code) {
        // A millennium number is stored as a century number times ten, so "II" read under MIL is
        // century 20; the product is taken in 64 bits before the holdability check.
        case ZuvFormatToken::MIL:
            return readCentury(10);
        case ZuvFormatToken::CC:
            return readCentury(1);
        case ZuvFormatToken::SM:
            return readMonthAbbreviation();
        case ZuvFormatToken::JDN:
            return readJulianDayNumber();
        default:
            // Every other token reads a number first; tokens not handled there, HH12 among them,
            // are refused after the number has been consumed.
            return readNumericToken(code, token);
    }
}

void ZuvTimeParser::onSeparator(std::string_view) {
    // Any character stands for any separator.
    char ignored = 0;
    // The empty separator after the last piece also takes one character.
    input.readCharacter(ignored);
}

void ZuvTimeParser::onBlank() { input.skipWhiteSpace(); }

void ZuvTimeParser::onEnd() { buildDate(); }

bool ZuvTimeParser::readCentury(int factor) {
    std::string_view word;
    // A century is refused once a year has been read; a year read after a century is allowed, and
    // buildDate then ignores the century.
    if (year.has_value() || !input.readWord(word)) {
        return refuse();
    }
    const int number = ZuvSignedRomanNumber(leadingRomanNumeral(word));
    const int64_t readCentury = int64_t{number} * factor;
    if (number == 0 || !ZuvIsHoldableCentury(readCentury)) {
        return refuse();
    }
    century = static_cast<int>(readCentury);
    return true;
}

bool ZuvTimeParser::readMonthAbbreviation() {
    std::string_view word;
    if (input.readWord(word)) {
        for (size_t index = 0; index < kZuvMonthWords.size(); ++index) {
            // The comparison is exact against the month word table, and a month's number is its
            // index plus one, whatever month count the calendar has.
            if (word == kZuvMonthWords[index]) {
                month = static_cast<int>(index) + 1;
                return true;
            }
        }
    }
    return refuse();
}

bool ZuvTimeParser::readJulianDayNumber() {
    int32_t dayNumber = 0;
    if (!input.readNumber(dayNumber)) {
        return refuse();
    }
    // The target must have a calendar here. The whole target is replaced by the converted date,
    // and buildDate keeps it as long as no year or century was read.
    const ZuvTime date = target->getCalendar()->fromJulianDay(dayNumber);
    if (!date.isValid()) {
        return refuse();
    }
    *target = date;
    return true;
}

bool ZuvTimeParser::readNumericToken(ZuvFormatToken code, std::string_view token) {
    int32_t value = 0;
    if (!readNumber(code, token, value)) {
        return refuse();
    }
    if (code == ZuvFormatToken::DEC || code == ZuvFormatToken::YYYY ||
        code == ZuvFormatToken::ADYYYY) {
        int64_t readYear = value;
        if (code == ZuvFormatToken::DEC) {
            readYear = firstYearOfDecade(value);
        } else if (code == ZuvFormatToken::YYYY) {
            // The text counts with a year 0, which is the year -1.
            readYear = ZuvHistoricalYear(int64_t{value});
        }
        if (!ZuvIsHoldableYear(readYear)) {
            return refuse();
        }
        year = static_cast<int>(readYear);
        return true;
    }
    const ZuvCalendar& calendar = *target->getCalendar();
    struct Field {
        ZuvFormatToken token;
        int* field;
        int lowest;
        int highest;
    };
    // The day is bounded only by 366 here; fieldsFitCalendar checks it against its month or year
    // once the year is known.
    const Field fields[] = {
        {ZuvFormatToken::MM, &month, 1, calendar.getMonthCount()},
        {ZuvFormatToken::DD, &day, 1, 366},
        {ZuvFormatToken::HH24, &hour, 0, 23},
        {ZuvFormatToken::MI, &minute, 0, 59},
        {ZuvFormatToken::SS, &second, 0, 59},
    };
    for (const Field& field : fields) {
        if (code == field.token) {
            if (!isWithin(value, field.lowest, field.highest)) {
                return refuse();
            }
            *field.field = value;
            return true;
        }
    }
    return refuse();
}

bool ZuvTimeParser::readNumber(ZuvFormatToken code, std::string_view token, int32_t& value) {
    // The token's length is the width of its number: a 0 that took fewer
    // characters than the width is read again, unless it is a year.
    const bool hour = code == ZuvFormatToken::HH24 || code == ZuvFormatToken::HH12;
    // HH24 and HH12 are four characters long, but their numbers take two, so their width is fixed
    // at 2.
    int64_t width = hour ? 2 : static_cast<int64_t>(token.size());
    do {
        const int64_t start = input.position();
        if (!input.readNumber(value)) {
            return false;
        }
        width -= input.position() - start;
    } while (value == 0 && width != 0 && !ZuvReadsZeroAsYear(code, *target->getCalendar()));
    return true;
}

bool ZuvTimeParser::refuse() {
    resetTarget();
    return false;
}

void ZuvTimeParser::resetTarget() {
    const ZuvCalendar* calendar = target->getCalendar();
    const ZuvTimeModifier modifier = target->getModifier();
    *target = ZuvTime();
    target->setCalendar(calendar, false);
    target->setModifier(modifier);
}

void ZuvTimeParser::buildDate() {
    // With neither a year nor a century, a date already set by JDN keeps its precision and stands,
    // while a target still of no precision is cleared.
    if (!year.has_value()) {
        if (century.has_value()) {
            target->dtype = ZuvTimePrecision::DATE_CENTURY;
            target->n = *century;
            target->m = 0;
        } else if (target->getPrecision() == ZuvTimePrecision::NONE) {
            resetTarget();
        }
        return;
    }
    const ZuvCalendar& calendar = *target->getCalendar();
    if (!fieldsFitCalendar(calendar)) {
        resetTarget();
        return;
    }
    // A date that starts before the calendar's first day cannot be written back in it.
    const ZuvDayDate firstDay = {*year, month == 0 ? 1 : month, day == 0 ? 1 : day};
    if (calendar.isBeforeFirstDay(calendar.dayNumberOf(firstDay))) {
        beforeFirstDay = true;
        resetTarget();
        return;
    }
    target->n = *year;
    target->m = 0;
    // If no month, day or time was read, the date stays DATE_YEAR with m equal to 0.
    target->dtype = ZuvTimePrecision::DATE_YEAR;
    // Unread hours and minutes count as 0, and the precision chosen below is the finest field
    // read: the year 2020 with hour 14 and minute 30 gives DATE_TIME_MINUTE, with m =
    // secondsBeforeDay + 50400 + 1800.
    const int secondsBeforeDay = calendar.getSecondsBeforeDay(*year, month, day);
    const int hourSeconds = hour != -1 ? 3600 * hour : 0;
    const int minuteSeconds = minute != -1 ? 60 * minute : 0;
    if (second != -1) {
        target->dtype = ZuvTimePrecision::DATE_TIME;
        target->m = secondsBeforeDay + hourSeconds + minuteSeconds + second;
    } else if (minute != -1) {
        target->dtype = ZuvTimePrecision::DATE_TIME_MINUTE;
        target->m = secondsBeforeDay + hourSeconds + minuteSeconds;
    } else if (hour != -1) {
        target->dtype = ZuvTimePrecision::DATE_TIME_HOUR;
        target->m = secondsBeforeDay + hourSeconds;
    } else if (day != 0) {
        target->dtype = ZuvTimePrecision::DATE;
        target->m = secondsBeforeDay;
    } else if (month != 0) {
        target->dtype = ZuvTimePrecision::DATE_MONTH;
        target->m = calendar.getSecondsBeforeMonth(*year, month);
    }
}

bool ZuvTimeParser::fieldsFitCalendar(const ZuvCalendar& calendar) const {
    // A day beyond its month would silently become a day of a later month.
    if (day == 0) {
        return true;
    }
    // Without a month the day is a day of the year, so DD 366 in a year of 365 days is refused.
    const int lastDay = month != 0 ? calendar.getMonthLength(*year, month)
                                   : calendar.getDaysThroughMonth(*year, calendar.getMonthCount());
    return day <= lastDay;
}
