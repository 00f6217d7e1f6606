/*
 * Writes a ZuvTime as wide text while ZuvTimeFormat hands it the tokens, separators and blanks of
 * a pattern, and appends every piece to the caller's string. onToken looks a token up in a fixed
 * table of member-function pointers and runs that writer, or copies the token unchanged when it is
 * not listed. The writers share the padding state (fill and width) through writeNumber. They also
 * share a day and month split that is computed once, on first use, from the printer's own copy of
 * the date. Labels, suffixes and calendar names come from the date's calendar and from
 * translations in the dates context's current language.
 */
#include "dates/time_printer.h"

#include "base/roman_numerals.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/dates_context.h"
#include "dates/translation.h"

#include <cmath>
#include <cstdlib>

// Pairs a pattern token's whole text with the writer that prints it, so "HH" and "HH24" are
// separate entries even though they share a prefix.
struct ZuvTimePrinter::Token {
    std::string_view text;
    void (ZuvTimePrinter::*write)();
};

const ZuvTimePrinter::Token* ZuvTimePrinter::findToken(std::string_view token) {
    // Lookup is a linear scan that compares whole strings, and no text appears twice in the table.
    // A token that is not listed yields nullptr.
    static constexpr Token kTokens[] = {
        {"YYYY", &ZuvTimePrinter::writeAstronomicalYear},
        {"ADYYYY", &ZuvTimePrinter::writeYear},
        {"SADYYYY", &ZuvTimePrinter::writeEraYear},
        {"AHYYYY", &ZuvTimePrinter::writeIslamicYear},
        {"SAHYYYY", &ZuvTimePrinter::writeEraIslamicYear},
        {"YY", &ZuvTimePrinter::writeShortYear},
        {"Y", &ZuvTimePrinter::writeYearDigit},
        {"MM", &ZuvTimePrinter::writeMonth},
        {"M", &ZuvTimePrinter::writeMonthInitial},
        {"SM", &ZuvTimePrinter::writeMonthLabel},
        {"SSM", &ZuvTimePrinter::writeMonthAbbreviation},
        {"DD", &ZuvTimePrinter::writeDay},
        {"SDD", &ZuvTimePrinter::writeDayWithSuffix},
        {"DW", &ZuvTimePrinter::writeWeekDay},
        {"SDW", &ZuvTimePrinter::writeWeekDayLabel},
        {"DY", &ZuvTimePrinter::writeDayOfYear},
        {"SDY", &ZuvTimePrinter::writeDayName},
        {"HH24", &ZuvTimePrinter::writeHour},
        {"HH12", &ZuvTimePrinter::writeHour12},
        {"HH", &ZuvTimePrinter::writeHour12},
        {"MI", &ZuvTimePrinter::writeMinute},
        {"SS", &ZuvTimePrinter::writeSecond},
        {"CC", &ZuvTimePrinter::writeCentury},
        {"ADCC", &ZuvTimePrinter::writeEraCentury},
        {"AHCC", &ZuvTimePrinter::writeIslamicEraCentury},
        {"MIL", &ZuvTimePrinter::writeMillennium},
        {"ADMIL", &ZuvTimePrinter::writeEraMillennium},
        {"DEC", &ZuvTimePrinter::writeDecade},
        {"SDEC", &ZuvTimePrinter::writeDecadeWithSuffix},
        {"SCDEC", &ZuvTimePrinter::writeDecadeOfCentury},
        {"USCDEC", &ZuvTimePrinter::writeUnsignedDecadeOfCentury},
        {"JDN", &ZuvTimePrinter::writeJulianDayNumber},
        {"WW", &ZuvTimePrinter::writeWeekNumber},
        {"SWW", &ZuvTimePrinter::writeLabelledWeekNumber},
        {"CAL", &ZuvTimePrinter::writeCalendarName},
        {"MOD", &ZuvTimePrinter::writeModifier},
    };
    for (const Token& candidate : kTokens) {
        if (candidate.text == token) {
            // The table is static, so the returned pointer stays valid after the call.
            return &candidate;
        }
    }
    return nullptr;
}

// A printer has nothing to undo on a pattern error; text already appended stays in output.
void ZuvTimePrinter::onError() {}

bool ZuvTimePrinter::onToken(std::string_view token) {
    if (const Token* known = findToken(token)) {
        (this->*known->write)();
    } else {
        writeNarrow(token);
    }
    // Always true, so a printer never stops the scan early.
    return true;
}

void ZuvTimePrinter::onSeparator(std::string_view separator) { writeNarrow(separator); }

// A blank in the pattern becomes exactly one space.
void ZuvTimePrinter::onBlank() { output += L' '; }

void ZuvTimePrinter::onEnd() {}

void ZuvTimePrinter::writeNumber(long long value) {
    wchar_t digits[24];
    size_t count = 0;
    // The magnitude is negated in unsigned arithmetic, so the most negative long long converts
    // without overflow. Its 20 digits fit the 24-slot buffer.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    // Digits are gathered least significant first and copied out in reverse below. The do-loop
    // still writes a single 0 for the value 0.
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const size_t length = count + (value < 0 ? 1 : 0);
    // As a stream pads: the fill goes before the sign.
    if (static_cast<size_t>(width) > length) {
        output.append(width - length, fill);
    }
    // Only this number uses the width. The fill stays as it is, so after any zero-filled token a
    // later padded number also pads with '0'.
    width = 0;
    if (value < 0) {
        output += L'-';
    }
    while (count > 0) {
        output += digits[--count];
    }
}

void ZuvTimePrinter::writeNumber(long long value, int fieldWidth) {
    width = fieldWidth;
    writeNumber(value);
}

void ZuvTimePrinter::writeZeroFilled(long long value) {
    // Sets the fill for the rest of this printer's life, not only for this number.
    fill = L'0';
    writeNumber(value, 2);
}

void ZuvTimePrinter::writeNarrow(std::string_view text) {
    for (char character : text) {
        // Any byte of 0x80 or above sends the whole text through VwLocalToWide. Pure ASCII text is
        // widened byte by byte, which keeps each character's value.
        if (static_cast<unsigned char>(character) >= 0x80) {
            output += VwLocalToWide(std::string(text));
            return;
        }
    }
    output.append(text.begin(), text.end());
}

void ZuvTimePrinter::writeRoman(int value) { writeNarrow(VwIntToRoman(value)); }

void ZuvTimePrinter::writeEra(int value, const char* beforeEra, const char* afterEra, bool roman) {
    // The era word goes before a number of the era and after a number before it.
    const auto writeValue = [&](int number) {
        if (roman) {
            writeRoman(number);
        } else {
            writeNumber(number);
        }
    };
    // Example: -44 with " BC" writes "44 BC", and 2024 with "AD " writes "AD 2024". A value of 0
    // takes the AD branch.
    if (value < 0) {
        writeValue(-value);
        writeNarrow(afterEra);
    } else {
        writeNarrow(beforeEra);
        writeValue(value);
    }
}

void ZuvTimePrinter::writeYear() { writeNumber(date.getYear()); }

void ZuvTimePrinter::writeAstronomicalYear() { writeNumber(date.getAstronomicalYear()); }

void ZuvTimePrinter::writeEraYear() { writeEra(date.getYear(), "AD ", " BC", false); }

void ZuvTimePrinter::writeIslamicYear() { writeNumber(date.getIslamicYear()); }

void ZuvTimePrinter::writeEraIslamicYear() { writeEra(date.getIslamicYear(), "AH ", " BH", false); }

// Example: year 2005 gives 5, written as "05".
void ZuvTimePrinter::writeShortYear() { writeZeroFilled(date.getYear() % 100); }

// Width 1 makes this one digit; for example, 2017 writes 7.
void ZuvTimePrinter::writeYearDigit() { writeNumber(date.getYear() % 10, 1); }

void ZuvTimePrinter::splitDayAndMonth() {
    // The date is the printer's own copy, so the split made for the first day or month token
    // serves every later one in the same pattern.
    if (!dayAndMonthKnown) {
        date.getDayAndMonth(splitDay, splitMonth);
        dayAndMonthKnown = true;
    }
}

int ZuvTimePrinter::dayOfDate() {
    splitDayAndMonth();
    return splitDay;
}

int ZuvTimePrinter::monthOfDate() {
    splitDayAndMonth();
    return splitMonth;
}

void ZuvTimePrinter::writeMonth() {
    const int month = monthOfDate();
    // Month 0, which getDayAndMonth leaves when there is no calendar, prints as "01".
    writeZeroFilled(month == 0 ? 1 : month);
}

void ZuvTimePrinter::writeMonthInitial() { writeNarrow(date.getMonthInitial()); }

void ZuvTimePrinter::writeMonthLabel() {
    // Prints nothing when the precision is coarser than a month. Labels are indexed from 0, so
    // month 5 asks for label 4.
    if (date.getCalendar() != nullptr && !isCoarserThan(ZuvTimeUnit::MONTH)) {
        const int month = monthOfDate();
        output += VwCapitalize(date.getCalendar()->getMonthLabel(month - 1, currentLanguage()));
    }
}

void ZuvTimePrinter::writeMonthAbbreviation() {
    if (date.getCalendar() != nullptr) {
        // Unlike the label, the abbreviation prints at any precision as long as a calendar is set.
        writeNarrow(date.getCalendar()->getMonthAbbreviation(monthOfDate() - 1));
    }
}

void ZuvTimePrinter::writeDay() {
    if (!isCoarserThan(ZuvTimeUnit::DAY)) {
        const int day = dayOfDate();
        // Day 0 prints as "01", in the same way as month 0.
        writeZeroFilled(day == 0 ? 1 : day);
    }
}

void ZuvTimePrinter::writeDayWithSuffix() {
    if (!isCoarserThan(ZuvTimeUnit::DAY)) {
        // writeDay and the suffix read the same cached day, so on day 3 "SDD" writes "03" followed
        // by the suffix for 3.
        writeDay();
        const int day = dayOfDate();
        output += ZuvTranslateOrdinalSuffix(day == 0 ? 1 : day, currentLanguage());
    }
}

void ZuvTimePrinter::writeWeekDay() { writeZeroFilled(date.getWeekDay()); }

void ZuvTimePrinter::writeWeekDayLabel() {
    // Needs a calendar and at least day precision. The week-day index is passed to the calendar
    // exactly as the calendar returned it.
    if (date.getCalendar() != nullptr && !isCoarserThan(ZuvTimeUnit::DAY)) {
        const int weekDay = date.getWeekDay();
        output += VwCapitalize(date.getCalendar()->getWeekDayLabel(weekDay, currentLanguage()));
    }
}

void ZuvTimePrinter::writeDayOfYear() { writeNumber(date.getDayOfYear()); }

void ZuvTimePrinter::writeDayName() {
    if (date.getCalendar() != nullptr) {
        // Day names are looked up by the day of the year (1 for the first day), not by month and
        // day.
        writeNarrow(date.getCalendar()->getDayName(date.getDayOfYear(), 0));
    }
}

void ZuvTimePrinter::writeHour() { writeZeroFilled(date.getValue(ZuvTimeUnit::HOUR)); }

// Example: hour 15 gives "03", and both 0 and 12 give "00".
void ZuvTimePrinter::writeHour12() { writeZeroFilled(date.getValue(ZuvTimeUnit::HOUR) % 12); }

void ZuvTimePrinter::writeMinute() { writeZeroFilled(date.getValue(ZuvTimeUnit::MINUTE)); }

void ZuvTimePrinter::writeSecond() { writeZeroFilled(date.getValue(ZuvTimeUnit::SECOND)); }

// getUnitText writes the century as a Roman numeral, with no era words.
void ZuvTimePrinter::writeCentury() { output += date.getUnitText(ZuvTimeUnit::CENTURY); }

void ZuvTimePrinter::writeEraCentury() { writeEra(date.getCentury(), "AD ", " BC", true); }

void ZuvTimePrinter::writeIslamicEraCentury() { writeEra(date.getCentury(), "AH ", " BH", true); }

void ZuvTimePrinter::writeMillennium() { writeRoman(date.getValue(ZuvTimeUnit::MILLENNIUM)); }

void ZuvTimePrinter::writeEraMillennium() {
    // Example: the millennium value -1 writes "MIL I BC".
    writeNarrow("MIL ");
    writeEra(date.getValue(ZuvTimeUnit::MILLENNIUM), "AD ", " BC", true);
}

// Width 2 pads with the current fill: a space, unless an earlier token has set '0'.
void ZuvTimePrinter::writeDecade() { writeNumber(date.getDecade(), 2); }

void ZuvTimePrinter::writeDecadeWithSuffix() {
    const int decade = date.getDecade();
    writeNumber(decade, 2);
    // The suffix follows the decade's last digit; for example, decade 203 takes the suffix for 3.
    output += ZuvTranslateOrdinalSuffix(decade % 10, currentLanguage());
}

void ZuvTimePrinter::writeDecadeOfCentury() { writeDecadeOfCenturyNumber(false); }

void ZuvTimePrinter::writeUnsignedDecadeOfCentury() { writeDecadeOfCenturyNumber(true); }

// Example: year 2024 is decade 203, so place 3, and year 2000 is decade 200, so place 0, printed
// as 10. A decade before year 1 gives a negative place, which the unsigned form turns positive.
void ZuvTimePrinter::writeDecadeOfCenturyNumber(bool unsignedPlace) {
    int place = date.getDecadeOfCentury();
    if (unsignedPlace) {
        place = std::abs(place);
    }
    if (place == 0) {
        place = 10;
    }
    writeNumber(place, 2);
    output += ZuvTranslateOrdinalSuffix(place, currentLanguage());
}

void ZuvTimePrinter::writeJulianDayNumber() {
    if (date.getCalendar() == nullptr) {
        // Without a calendar there is no Julian day to print.
        writeNarrow("###");
        return;
    }
    // trunc rounds toward zero, so a Julian day of 2460000.5 prints 2460000.
    writeNumber(static_cast<long long>(std::trunc(date.getJulianDay())));
}

void ZuvTimePrinter::writeWeekNumber() { writeZeroFilled(date.getWeekNumber()); }

void ZuvTimePrinter::writeLabelledWeekNumber() {
    // Example: week 7 prints "W07", since the number is zero-filled to two.
    output += L'W';
    writeWeekNumber();
}

void ZuvTimePrinter::writeCalendarName() {
    if (date.getCalendar() == nullptr) {
        return;
    }
    // The translation key is the calendar's name with "-cal" appended.
    const std::string key = date.getCalendar()->getName() + "-cal";
    output += VwCapitalize(ZuvTranslate(key, currentLanguage()));
}

void ZuvTimePrinter::writeModifier() {
    output += ZuvTranslate(ZuvGetModifierText(date.getModifier()), currentLanguage());
}

bool ZuvTimePrinter::isCoarserThan(ZuvTimeUnit unit) const {
    // A gated token prints nothing when the rank of the date's precision exceeds the rank of the
    // token's unit.
    return ZuvGetUnitRank(date.getPrecision()) > ZuvGetUnitRank(unit);
}

// Read on every call, so a language change in the dates context shows from the next token on.
int ZuvTimePrinter::currentLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }
