#include "timeline/storage/gedcom_date_text.h"

#include "dates/time_codes.h"
#include "timeline/storage/gedcom_lines.h"
#include "timeline/storage/gedcom_words.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

// Whether the text is the word, whose letters are capitals, in any case.
bool sameLetters(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
}

// True when the text starts with the word in any case ("ABT", "Abt", "abt"),
// followed by its end, a blank or, for an abbreviation ("Abt."), a full
// stop; the rest follows the blanks.
bool takeWord(std::string_view& text, std::string_view word, bool abbreviation = false) {
    if (!sameLetters(text.substr(0, word.size()), word)) return false;
    std::string_view rest = text.substr(word.size());
    if (abbreviation && rest.starts_with('.')) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return false;
    text = ZuvGedcomTrim(rest);
    return true;
}

// Splits "start SEPARATOR end" at the separator word after a blank; false
// without it.
bool splitRange(std::string_view text, std::string_view separator, std::string_view& start,
                std::string_view& end) {
    for (std::size_t blank = text.find_first_of(" \t"); blank != std::string_view::npos;
         blank = text.find_first_of(" \t", blank + 1)) {
        std::string_view rest = text.substr(blank + 1);
        if (takeWord(rest, separator)) {
            start = ZuvGedcomTrim(text.substr(0, blank));
            end = rest;
            return true;
        }
    }
    return false;
}

// The date of an interpreted date ("1900 (in the war)"), without the phrase
// in brackets that ends it, which the date stands for.
std::string_view withoutPhrase(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || !text.ends_with(')')) return text;
    return ZuvGedcomTrim(text.substr(0, open));
}

// Takes a calendar escape ("@#DJULIAN@") from the start of the text; null
// when there is none.
const ZuvGedcomCalendarEscape* takeCalendarEscape(std::string_view& text) {
    if (!text.starts_with("@#D")) return nullptr;
    for (const ZuvGedcomCalendarEscape& escape : kZuvGedcomCalendarEscapes) {
        if (!text.starts_with(escape.text)) continue;
        text = ZuvGedcomTrim(text.substr(escape.text.size()));
        return &escape;
    }
    return nullptr;
}

bool takesDualYears(const ZuvGedcomCalendarEscape* escape) {
    return escape == nullptr || escape->dualYears;
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numberOf(std::string_view digits) {
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

// Whether a day and month ("16 JAN ", "MAR ") lie on or after 25 March. A
// month that starts before it, March too, does not: a dual year can only be
// meant for its days before the 25th. Nor does a month word not known, as
// the dual year itself says that the date lies before 25 March.
bool fromLadyDay(std::string_view dayAndMonth) {
    constexpr int kMarch = 3;
    constexpr int kLadyDay = 25;
    const std::string_view words = ZuvGedcomTrim(dayAndMonth);
    const std::size_t blank = words.find_last_of(" \t");
    const bool hasDay = blank != std::string_view::npos;
    const std::string_view monthWord = hasDay ? words.substr(blank + 1) : words;
    const auto found =
        std::find_if(std::begin(kZuvGedcomMonths), std::end(kZuvGedcomMonths),
                     [monthWord](std::string_view word) { return sameLetters(monthWord, word); });
    const int month = found == std::end(kZuvGedcomMonths)
                          ? 0
                          : 1 + static_cast<int>(found - std::begin(kZuvGedcomMonths));
    if (month != kMarch) return month > kMarch;
    const std::string_view day = hasDay ? ZuvGedcomTrim(words.substr(0, blank)) : "";
    return isDigits(day) && day.size() <= 2 && numberOf(day) >= kLadyDay;
}

// The earliest and the latest date that a date with a dual year
// ("16 JAN 1725/26", "1699/1700") names. Dual years were written where the
// year was counted from 25 March, for a day before it: a day or a month
// before 25 March lies in the later year as years are counted now, a later
// one in the first, and a year alone spans parts of both. False when the
// date ends otherwise, or its second year is not the year after the first.
bool readDualYear(std::string_view date, std::string& earliest, std::string& latest) {
    constexpr std::size_t kLongestYear = 6;
    const std::size_t slash = date.rfind('/');
    if (slash == std::string_view::npos) return false;
    const std::size_t blank = date.find_last_of(" \t", slash);
    const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    const std::string_view first = date.substr(start, slash - start);
    const std::string_view second = date.substr(slash + 1);
    if (!isDigits(first) || !isDigits(second) || first.size() > kLongestYear) return false;
    const std::string later = std::to_string(numberOf(first) + 1);
    if (second.size() > later.size() || !std::string_view(later).ends_with(second)) return false;
    const std::string_view dayAndMonth = date.substr(0, start);
    earliest = dayAndMonth;
    if (dayAndMonth.empty() || fromLadyDay(dayAndMonth)) {
        earliest += first;
    } else {
        earliest += later;
    }
    latest = dayAndMonth.empty() ? later : earliest;
    return true;
}

}  // namespace

bool ZuvGedcomDateText::readWords(std::string_view text, ZuvTimeModifier& modifier) {
    using namespace ZuvGedcomRangeWord;
    for (const ZuvGedcomQualifier& known : kZuvGedcomQualifiers) {
        if (takeWord(text, known.word, true)) {
            qualifier = known.word;
            modifier = known.modifier;
            break;
        }
    }
    start = text;
    if (takeWord(text, kBetween, true)) {
        if (!splitRange(text, kAnd, start, end)) return false;
        range = true;
    } else if (takeWord(text, kFrom)) {
        range = splitRange(text, kTo, start, end);
        if (!range) {
            qualifier = kFrom;
            modifier = ZuvTimeModifier::MOD_FROM;
            start = text;
        }
    } else if (takeWord(text, kTo)) {
        qualifier = kTo;
        modifier = ZuvTimeModifier::MOD_TO;
        start = text;
    } else if (takeWord(text, kZuvGedcomInterpreted, true)) {
        start = withoutPhrase(text);
    }
    return true;
}

bool ZuvGedcomDateText::read(std::string_view value) {
    std::string_view text = value;
    const ZuvGedcomCalendarEscape* escape = takeCalendarEscape(text);
    qualifier = {};
    start = text;
    end = {};
    range = false;
    ZuvTimeModifier modifier = ZuvTimeModifier::MOD_NONE;
    // Nearly every date starts with its day or its year, which no word goes
    // before: the words are looked for only where a letter starts.
    const bool digitFirst = !text.empty() && text.front() >= '0' && text.front() <= '9';
    if (!digitFirst && !readWords(text, modifier)) return false;
    // Each date of a range or a period may name its own calendar, and one
    // that names none is in the default calendar; an escape before the range
    // words names the calendar of both.
    const ZuvGedcomCalendarEscape* startEscape = takeCalendarEscape(start);
    const ZuvGedcomCalendarEscape* endEscape = takeCalendarEscape(end);
    if (!escape) {
        escape = startEscape;
    } else if (!endEscape) {
        endEscape = escape;
    }
    if (range && takesDualYears(endEscape) && readDualYear(end, earliest, latest)) {
        endBuffer.swap(latest);
        end = endBuffer;
    }
    if (takesDualYears(escape) && readDualYear(start, earliest, latest)) {
        const bool fromStart = range || modifier == ZuvTimeModifier::MOD_AFTER ||
                               modifier == ZuvTimeModifier::MOD_FROM;
        const bool toEnd =
            modifier == ZuvTimeModifier::MOD_BEFORE || modifier == ZuvTimeModifier::MOD_TO;
        if (!fromStart && !toEnd && earliest != latest) {
            range = true;
            endEscape = escape;
            endBuffer.swap(latest);
            end = endBuffer;
        }
        startBuffer.swap(toEnd ? latest : earliest);
        start = startBuffer;
    }
    calendar = escape ? escape->calendar : nullptr;
    endCalendar = range && endEscape ? endEscape->calendar : nullptr;
    // A range word with nothing after it ("FROM 1900 TO", "BET 1900 AND
    // @#DJULIAN@") names no range, and its start alone would lose the word.
    return !range || (!start.empty() && !end.empty());
}
