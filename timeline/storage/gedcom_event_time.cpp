#include "timeline/storage/gedcom_event_time.h"

#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "dates/time_format.h"
#include "timeline/model/object.h"
#include "timeline/storage/gedcom_lines.h"
#include "timeline/storage/gedcom_words.h"

#include <algorithm>
#include <iterator>

namespace {

bool isRepublican(const ZuvCalendar& calendar) {
    return calendar.getType() == static_cast<int>(ZuvCalendarType::French);
}

// The start of the word of the text after `count` others, or the text's end.
std::size_t wordStart(std::string_view text, std::size_t count) {
    std::size_t at = text.find_first_not_of(" \t");
    for (; count > 0 && at != std::string_view::npos; --count) {
        at = text.find_first_not_of(" \t", text.find_first_of(" \t", at));
    }
    return std::min(at, text.size());
}

// A republican date as the date parser reads it: the parser's month words
// are those of the other calendars, so GEDCOM's word for the month is given
// to it as the month's number, and the pattern reads a number there ("18
// BRUM 8" as "18 2 8" with "DD MM YYYY"). False when the word names no
// month of the calendar.
bool numberRepublicanMonth(std::string& text, std::string& pattern) {
    const std::size_t monthToken = pattern.find("SM");
    if (monthToken == std::string::npos) return true;
    const auto wordsBefore = std::count(pattern.begin(), pattern.begin() + monthToken, ' ');
    const std::size_t start = wordStart(text, static_cast<std::size_t>(wordsBefore));
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string_view word = std::string_view(text).substr(start, end - start);
    const auto found = std::find(std::begin(kZuvGedcomRepublicanMonths),
                                 std::end(kZuvGedcomRepublicanMonths), word);
    if (found == std::end(kZuvGedcomRepublicanMonths)) return false;
    text.replace(start, end - start,
                 std::to_string(found - std::begin(kZuvGedcomRepublicanMonths) + 1));
    pattern.replace(monthToken, 2, "MM");
    return true;
}

// Reads the text by the pattern into the date, the whole text or nothing: a
// pattern that reads a date from the start of the text and leaves the rest
// ("14/11/1931" by "YYYY", the year 14) gives no date.
template <typename Pattern>
void readWhole(ZuvTime& date, std::string_view text, const Pattern& pattern,
               ZuvTimeModifier modifier, const ZuvCalendar* calendar) {
    if (date.parse(text, pattern, modifier, calendar) != ZuvTime::kReadToTheEnd) {
        date = ZuvTime(0, 0, ZuvTimePrecision::NONE, modifier, calendar);
    }
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The text without the blanks at its end.
std::wstring_view withoutEndBlanks(std::wstring_view text) {
    while (!text.empty() && ZuvIsGedcomBlank(text.back())) text.remove_suffix(1);
    return text;
}

wchar_t asciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether the text ends in the spelling, whose letters are capitals, in any case.
bool endsInSpelling(std::wstring_view text, std::string_view spelling) {
    return text.size() >= spelling.size() &&
           std::equal(spelling.begin(), spelling.end(),
                      text.end() - static_cast<std::ptrdiff_t>(spelling.size()),
                      [](char letter, wchar_t c) { return asciiUpper(c) == letter; });
}

// The text before a word for a year before 1 that ends it, without the
// blanks before the word; the text itself when it ends in none. The word may
// follow the year's last digit ("44BC", which means nothing else); after other
// letters ("1900 ABC") it leaves no year at the end.
std::wstring_view beforeEra(std::wstring_view text) {
    // Nearly every date ends in a digit of its year, which ends no spelling,
    // and a file holds a date for nearly every event.
    if (text.empty() || isDigit(text.back())) return text;
    for (const std::string_view spelling : kZuvGedcomBeforeChristSpellings) {
        if (endsInSpelling(text, spelling)) {
            return withoutEndBlanks(text.substr(0, text.size() - spelling.size()));
        }
    }
    return text;
}

// The number of the digits, or -1 past the ten digits of any year a date holds.
int64_t yearNumber(std::wstring_view digits) {
    constexpr std::size_t kLongestYear = 10;
    digits.remove_prefix(std::min(digits.find_first_not_of(L'0'), digits.size()));
    if (digits.size() > kLongestYear) return -1;
    int64_t number = 0;
    for (const wchar_t digit : digits) number = number * 10 + (digit - L'0');
    return number;
}

// GEDCOM counts its years from 1, in digits alone, and writes a year before
// it with "B.C." after the year ("44 B.C."), as other programs do with "BC"
// and its other spellings; the date patterns count years with a year 0, in
// which 44 B.C. is -43. The text as they read it: the text itself, or the
// text with its year so counted for a year before 1, in `counted`. Null where
// the year is none of GEDCOM's: one with a sign or other characters, or 0,
// which some programs write for a year they do not know ("20 OCT 0").
const std::wstring* yearCountedFromZero(const std::wstring& text, std::wstring& counted) {
    const std::wstring_view whole = withoutEndBlanks(text);
    const std::wstring_view date = beforeEra(whole);
    std::size_t yearStart = date.size();
    bool zero = true;
    for (; yearStart > 0 && isDigit(date[yearStart - 1]); --yearStart) {
        zero = zero && date[yearStart - 1] == L'0';
    }
    if (zero || (yearStart > 0 && !ZuvIsGedcomBlank(date[yearStart - 1]))) return nullptr;
    if (date.size() == whole.size()) return &text;
    const int64_t number = yearNumber(date.substr(yearStart));
    if (number < 0) return nullptr;
    counted.assign(date.substr(0, yearStart));
    counted += std::to_wstring(1 - number);
    return &counted;
}

bool isSmallLetter(wchar_t c) { return c >= L'a' && c <= L'z'; }

// The date text in capitals, as the patterns read GEDCOM's words: the text
// itself where it has no small letter, as nearly every date a file holds,
// else a copy in `capitals`, which may be the text.
const std::wstring& inCapitals(const std::wstring& text, std::wstring& capitals) {
    if (std::none_of(text.begin(), text.end(), isSmallLetter)) return text;
    if (&text != &capitals) capitals = text;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), asciiUpper);
    return capitals;
}

// Reads a date text whose year is counted with a year 0. A date of a
// calendar that is not converted is kept without precision.
ZuvTime parseCountedDate(const std::wstring& text, ZuvTimeModifier modifier,
                         const ZuvCalendar* calendar) {
    // Compiled once: a file holds a date for nearly every event.
    static const ZuvCompiledFormat kYear("YYYY");
    static const ZuvCompiledFormat kMonth("SM YYYY");
    static const ZuvCompiledFormat kDay("DD SM YYYY");
    const std::string& pattern = ZuvGedcomDateFormat(text);
    ZuvTime date(0, 0, ZuvTimePrecision::NONE, modifier, nullptr);
    if (calendar == nullptr) return date;
    if (isRepublican(*calendar)) {
        std::string numbered = VwWideToLocal(text);
        std::string numberPattern = pattern;
        if (numberRepublicanMonth(numbered, numberPattern)) {
            readWhole(date, numbered, numberPattern, modifier, calendar);
        }
        return date;
    }
    const ZuvCompiledFormat& format = pattern == kYear.pattern()    ? kYear
                                      : pattern == kMonth.pattern() ? kMonth
                                                                    : kDay;
    readWhole(date, VwWideToLocal(text), format, modifier, calendar);
    return date;
}

// The calendar that the key names; Gregorian when it names none, and null
// for one that no calendar here converts (Hebrew, Roman, unknown): its
// numbers are no Gregorian date.
const ZuvCalendar* calendarOf(const ZuvGedcomProperties& props, int key) {
    const std::wstring& name = props.text(key);
    return name.empty() ? ZuvCalendar::find("gregorian")
                        : ZuvCalendar::find(VwWideToLocal(name), nullptr);
}

bool isClockStop(wchar_t c) { return c == L'.'; }
bool isMeridiem(wchar_t c) { return c == L'm' || c == L'M'; }
bool isMorningOrAfternoon(wchar_t c) { return c == L'a' || c == L'A' || c == L'p' || c == L'P'; }

// Takes from the end of the text the characters that `is` holds for, at
// most `most`; how many it took.
template <typename Is>
std::size_t takeBack(std::wstring_view& text, Is is, std::size_t most = std::wstring_view::npos) {
    std::size_t taken = 0;
    for (; taken < most && !text.empty() && is(text.back()); ++taken) text.remove_suffix(1);
    return taken;
}

// Takes the word of a 12-hour clock from the end of a time that ends in a
// digit without it: "am" or "pm" in any case, as programs spell it, with a
// full stop after either letter and blanks before either ("10:00 p. m.",
// "5:00:00p.m", "10:00 P.M", "10:00 pm."). False when there is none.
bool takeClockWord(std::wstring_view& time, bool& afternoon) {
    std::wstring_view rest = time;
    takeBack(rest, isClockStop, 1);
    if (takeBack(rest, isMeridiem, 1) == 0) return false;
    takeBack(rest, ZuvIsGedcomBlank<wchar_t>);
    takeBack(rest, isClockStop, 1);
    if (rest.empty() || !isMorningOrAfternoon(rest.back())) return false;
    const wchar_t half = rest.back();
    rest.remove_suffix(1);
    takeBack(rest, ZuvIsGedcomBlank<wchar_t>);
    if (rest.empty() || !isDigit(rest.back())) return false;
    time = rest;
    afternoon = half == L'p' || half == L'P';
    return true;
}

// The TIME on the 24-hour clock, which GEDCOM writes, into `clock`, trimmed,
// where a program wrote the 12-hour one with its word ("10:00 pm", "1:30PM").
// False when the word and the hour do not go together (a 12-hour clock has no
// hour 0 or 13): the time is dropped rather than moved.
bool toTwentyFourHourClock(std::wstring_view time, std::wstring& clock) {
    std::wstring_view clockTime = ZuvGedcomTrim(time);
    bool afternoon = false;
    if (!takeClockWord(clockTime, afternoon)) {
        clock = clockTime;
        return true;
    }
    const std::size_t colon = clockTime.find(L':');
    const std::wstring_view hourDigits = clockTime.substr(0, colon);
    if (colon == std::wstring_view::npos || hourDigits.empty() || hourDigits.size() > 2 ||
        !std::all_of(hourDigits.begin(), hourDigits.end(), isDigit)) {
        return false;
    }
    const int hour = hourDigits.size() == 1 ? hourDigits[0] - L'0'
                                            : (hourDigits[0] - L'0') * 10 + hourDigits[1] - L'0';
    constexpr int kHalfDay = 12;
    if (hour < 1 || hour > kHalfDay) return false;
    const int onTwentyFour = hour % kHalfDay + (afternoon ? kHalfDay : 0);
    clock = {static_cast<wchar_t>(L'0' + onTwentyFour / 10),
             static_cast<wchar_t>(L'0' + onTwentyFour % 10)};
    clock += clockTime.substr(colon);
    return true;
}

// Takes from a time with seconds GEDCOM's fraction of a second, "14:00:00.25"
// ("hh:mm:ss.fs"): a date holds whole seconds, and the time is kept to its
// second rather than dropped.
void dropFraction(std::wstring& clockTime) {
    const std::size_t stop = clockTime.rfind(L'.');
    if (stop == std::wstring::npos || stop + 1 == clockTime.size() ||
        !std::all_of(clockTime.begin() + static_cast<std::ptrdiff_t>(stop) + 1, clockTime.end(),
                     isDigit)) {
        return;
    }
    clockTime.resize(stop);
}

// A date, and a day's TIME where the time is not empty: "HH:MM", "HH:MM:SS"
// or "HH:MM:SS.fs", on the 24-hour clock or with the word of the 12-hour one.
// A month's word is read in any case ("11 Mar 585 BC", as programs write
// it). A date whose year is no GEDCOM year is kept without precision. A time
// with any other text (a time zone, "10:00 PM EST") is dropped, as the clock
// of that text is not known.
ZuvTime parseDateTime(const std::wstring& text, const std::wstring& time, ZuvTimeModifier modifier,
                      const ZuvCalendar* calendar) {
    std::wstring changed;
    const std::wstring* counted = yearCountedFromZero(text, changed);
    if (!counted) return ZuvTime(0, 0, ZuvTimePrecision::NONE, modifier, calendar);
    const std::wstring& readable = inCapitals(*counted, changed);
    const ZuvTime date = parseCountedDate(readable, modifier, calendar);
    if (time.empty() || date.getPrecision() != ZuvTimePrecision::DATE) return date;
    std::wstring clockTime;
    if (!toTwentyFourHourClock(time, clockTime)) return date;
    const bool seconds = std::count(clockTime.begin(), clockTime.end(), L':') > 1;
    if (seconds) dropFraction(clockTime);
    std::string withTimeText = VwWideToLocal(readable + L" " + clockTime);
    std::string pattern = ZuvGedcomDateFormat(readable) + (seconds ? " HH24:MI:SS" : " HH24:MI");
    // The day was read, so a republican one names a month of its calendar.
    if (isRepublican(*calendar)) numberRepublicanMonth(withTimeText, pattern);
    ZuvTime withTime;
    readWhole(withTime, withTimeText, pattern, modifier, calendar);
    return withTime.isValid() ? withTime : date;
}

// The end of a range, read in the calendar that it names. A day is given as
// the same day in the calendar of the start, as the export writes it, when
// that calendar holds it; a month or a year keeps its calendar, since its
// first day would end the range too soon.
ZuvTime endIn(const ZuvCalendar* startCalendar, const ZuvGedcomProperties& props,
              ZuvTimeModifier modifier) {
    const ZuvCalendar* calendar = calendarOf(props, ZuvGedcomKey::kEndCalendar);
    ZuvTime end = parseDateTime(props.text(ZuvGedcomKey::kEndDate), {}, modifier, calendar);
    const bool day = end.getPrecision() != ZuvTimePrecision::NONE &&
                     ZuvGetUnitRank(end.getPrecision()) <= ZuvGetUnitRank(ZuvTimeUnit::DAY);
    if (calendar == startCalendar || startCalendar == nullptr || !day) return end;
    // A day before the start's calendar begins (a republican range that
    // ends before the Republic) stays in its own.
    ZuvTime converted = end;
    converted.setCalendar(startCalendar, true);
    if (!converted.isValid()) return end;
    converted.setModifier(modifier);
    return converted;
}

bool isDate(const ZuvTime& time) { return time.getPrecision() != ZuvTimePrecision::NONE; }

}  // namespace

const std::string& ZuvGedcomDateFormat(const std::wstring& date) {
    static const std::string kYear = "YYYY";
    static const std::string kMonthYear = "SM YYYY";
    static const std::string kDayMonthYear = "DD SM YYYY";
    int words = 0;
    bool inWord = false;
    for (wchar_t c : date) {
        const bool blank = ZuvIsGedcomBlank(c);
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words <= 1 ? kYear : words == 2 ? kMonthYear : kDayMonthYear;
}

bool ZuvGedcomEventTime(ZuvObject& object, const ZuvGedcomProperties& props) {
    const ZuvCalendar* calendar = calendarOf(props, ZuvGedcomKey::kCalendar);
    const std::wstring& startText = props.text(ZuvGedcomKey::kDate);
    // A DATE line whose text gave no start (a BET without its AND, a
    // calendar escape alone) holds a date that is left out.
    if (startText.empty()) return props.dateLine == 0;
    const ZuvTimeModifier modifier = ZuvGedcomModifierOf(props.text(ZuvGedcomKey::kQualifier));
    const ZuvTime start =
        parseDateTime(startText, props.text(ZuvGedcomKey::kTime), modifier, calendar);
    const std::wstring& endText = props.text(ZuvGedcomKey::kEndDate);
    if (endText.empty()) {
        object.setWhen(EventTime(start));
        return isDate(start);
    }
    const bool untilDeath = endText == ZuvGedcomKey::kUntilDeath;
    const ZuvTime end =
        untilDeath ? ZuvTime(0, 0, ZuvTimePrecision::NONE, ZuvTimeModifier::MOD_DEATH, calendar)
                   : endIn(calendar, props, modifier);
    object.setWhen(EventTime(ZuvTimeRange(start, end)));
    return isDate(start) && (untilDeath || isDate(end));
}
