// The text forms of an event time: writing, reading, and reading with a
// pattern of "$from{" and "$to{" parts.

#include "dates/event_time.h"

#include "base/output_stream.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "dates/time_parser.h"
#include "dates/year_numbering.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string_view>

namespace {

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

constexpr std::string_view kOpenWord = "...";

struct Qualifier {
    std::string_view word;
    ZuvTimeModifier modifier;
};

// The words that may stand before a date, compared exactly; "death" is the
// whole text of a death date, as the date value writes it.
constexpr Qualifier kQualifiers[] = {
    {"ar.", ZuvTimeModifier::MOD_AROUND},   {"beg.", ZuvTimeModifier::MOD_BEGINNING},
    {"mid.", ZuvTimeModifier::MOD_MIDDLE},  {"end.", ZuvTimeModifier::MOD_END},
    {"bef.", ZuvTimeModifier::MOD_BEFORE},  {"aft.", ZuvTimeModifier::MOD_AFTER},
    {"from.", ZuvTimeModifier::MOD_FROM},   {"to.", ZuvTimeModifier::MOD_TO},
    {kOpenWord, ZuvTimeModifier::MOD_OPEN}, {"death", ZuvTimeModifier::MOD_DEATH},
};

// Leading white space skipped, the word runs to the next white space.
std::string_view firstWord(std::string_view text) {
    const size_t start = std::min(text.find_first_not_of(kWhiteSpace), text.size());
    text.remove_prefix(start);
    return text.substr(0, text.find_first_of(kWhiteSpace));
}

// Only a word made of Roman letters is a century: "death" or "Mar" is none.
bool isRomanNumeral(std::string_view word) {
    if (!word.empty() && word.front() == '-') {
        word.remove_prefix(1);
    }
    return !word.empty() && word.find_first_not_of("IVXLCDMivxlcdm") == std::string_view::npos;
}

// A date text without brackets: an optional qualifier word, then a century in
// Roman numerals or a date in the day-first order in which dates are written.
ZuvTime readDate(std::string_view text) {
    ZuvTimeModifier modifier = ZuvTimeModifier::MOD_NONE;
    const std::string_view word = firstWord(text);
    for (const Qualifier& qualifier : kQualifiers) {
        if (word == qualifier.word) {
            modifier = qualifier.modifier;
            text.remove_prefix(word.data() + word.size() - text.data());
            break;
        }
    }
    const std::string_view number = firstWord(text);
    if (isRomanNumeral(number)) {
        // No year is ever computed from a century that a date cannot hold.
        const int century = ZuvSignedRomanNumber(number);
        if (century == 0 || !ZuvIsHoldableCentury(century)) {
            return ZuvTime();
        }
        return ZuvTime(century, 0, ZuvTimePrecision::DATE_CENTURY, modifier, nullptr);
    }
    const std::string rest(text);
    ZuvTime date(rest, ZuvTime::guessFormat(rest, false, '/', ':'), modifier, nullptr);
    // "0000" reads as the year 0, which the Gregorian calendar does not have
    // and which would be written back as a text that reads as no date.
    if (date.namesYearZero()) {
        date = ZuvTime();
        date.setModifier(modifier);
    }
    // A qualifier without a date qualifies nothing: only an open end or a
    // death stands without one.
    return date.isValid() ? date : ZuvTime();
}

// The date as the date value writes it, an open date with the "..." that the
// reader knows it by: the date value has no word for it, and without one the
// open side would be lost when the text is read again.
std::ostream& writeDate(std::ostream& stream, const ZuvTime& date) {
    if (date.getModifier() == ZuvTimeModifier::MOD_OPEN) {
        stream << kOpenWord;
    }
    return stream << date;
}

// What a text with brackets that do not make one flat interval gives: a
// single date that is not valid, as for "[1900]".
EventTime refusedBrackets() { return EventTime(ZuvTime()); }

// "[" start ";" end "]". Bounds are dates, never intervals: a bracket inside
// refuses the whole text, so that no nesting is followed.
EventTime readInterval(std::string_view text) {
    text = text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
    if (text.back() != ']') {
        return refusedBrackets();
    }
    const std::string_view body = text.substr(1, text.size() - 2);
    const size_t semicolon = body.find(';');
    if (body.find_first_of("[]") != std::string_view::npos || semicolon == std::string_view::npos) {
        return refusedBrackets();
    }
    const EventTime start = EventTime::parse(std::string(body.substr(0, semicolon)));
    const EventTime end = EventTime::parse(std::string(body.substr(semicolon + 1)));
    return EventTime(ZuvTimeRange(start.getTime(), end.getTime()));
}

// One "$from{...}" or "$to{...}" part of a pattern.
struct PatternPart {
    size_t tag = std::string::npos;    // where the part's opening stands
    size_t close = std::string::npos;  // its closing "}"
    std::string pattern;               // the date pattern between the two

    bool isPresent() const { return tag != std::string::npos; }
    bool isClosed() const { return close != std::string::npos; }
};

PatternPart findPart(const std::string& pattern, std::string_view opening, size_t from) {
    PatternPart part;
    part.tag = pattern.find(opening, from);
    if (part.isPresent()) {
        const size_t begin = part.tag + opening.size();
        part.close = pattern.find('}', begin);
        if (part.isClosed()) {
            part.pattern = pattern.substr(begin, part.close - begin);
        }
    }
    return part;
}

// Where the text of a date ends, from the position that its reader answered:
// the reader took one character past the date (after white space) and answers
// its position less 3; a reader that reached the end of the text answers -4.
size_t endOfDateText(const std::string& text, int readPosition) {
    const int64_t taken = int64_t{readPosition} + 3;
    if (taken <= 0) {
        return std::string::npos;
    }
    const size_t characterPastDate = std::min(static_cast<size_t>(taken - 1), text.size());
    if (characterPastDate == 0) {
        return 0;
    }
    const size_t lastOfDate = text.find_last_not_of(kWhiteSpace, characterPastDate - 1);
    return lastOfDate == std::string::npos ? 0 : lastOfDate + 1;
}

}  // namespace

EventTime::EventTime(const std::string& text, const std::string& pattern) {
    VwTraceScope scope("EventTime::EventTime", __FILE__, __LINE__, 10);
    vwout() << "time=\"" << text << "\" format=\"" << pattern << "\" " << vwendl;

    const PatternPart from = findPart(pattern, "$from{", 0);
    if (from.isPresent() && !from.isClosed()) {
        return;
    }
    ZuvTime fromDate;
    int readPosition = 0;
    if (from.isPresent()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "from format: " << from.pattern << vwendl;
        readPosition = fromDate.parse(text, from.pattern, ZuvTimeModifier::MOD_NONE, nullptr);
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "from date: " << fromDate << ", pos=" << readPosition << vwendl;
    }

    const size_t afterFrom = from.isPresent() ? from.close + 1 : 0;
    const PatternPart to = findPart(pattern, "$to{", afterFrom);
    ZuvTime toDate;
    if (to.isPresent()) {
        const std::string separator = pattern.substr(afterFrom, to.tag - afterFrom);
        VwFileLine(vwout(), __FILE__, __LINE__) << "pattern: \"" << separator << "\"" << vwendl;
        const size_t found = text.find(separator, endOfDateText(text, readPosition));
        if (found != std::string::npos) {
            if (!to.isClosed()) {
                return;
            }
            // The end date is read from just after the separator found, not from
            // where the start date's reader stopped.
            const std::string toText = text.substr(found + separator.size());
            VwFileLine(vwout(), __FILE__, __LINE__)
                << "to format: " << to.pattern << ", sdate: " << toText << vwendl;
            toDate.parse(toText, to.pattern, ZuvTimeModifier::MOD_NONE, nullptr);
            VwFileLine(vwout(), __FILE__, __LINE__) << "to date: " << toDate << vwendl;
        }
    }

    if (!from.isPresent() && !to.isPresent()) {
        *this = EventTime(ZuvTime(text, pattern, ZuvTimeModifier::MOD_NONE, nullptr));
    } else if (from.isPresent() && to.isPresent()) {
        *this = EventTime(ZuvTimeRange(fromDate, toDate));
    }
}

std::string EventTime::toString() const {
    std::ostringstream text;
    text << *this;
    return text.str();
}

std::wstring EventTime::format(const char* pattern) const {
    if (pattern == nullptr) {
        return VwLocalToWide(toString());
    }
    if (!isValid()) {
        return std::wstring();
    }
    if (type == kSingleDate) {
        return getTime().format(pattern);
    }
    return L"[" + VwTrim(start.format(pattern)) + L";" + VwTrim(end.format(pattern)) + L"]";
}

EventTime EventTime::parse(const std::string& text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos || text[first] == '?') {
        return EventTime();
    }
    const std::string_view rest = std::string_view(text).substr(first);
    if (rest.front() == '[') {
        return readInterval(rest);
    }
    if (rest.find_first_of("[]") != std::string_view::npos) {
        return refusedBrackets();
    }
    return EventTime(readDate(rest));
}

std::ostream& operator<<(std::ostream& stream, const EventTime& time) {
    switch (time.getType()) {
        case EventTime::kUnknown:
            return stream << '?';
        case EventTime::kSingleDate:
            return writeDate(stream, time.getTime());
        default:
            stream << '[';
            writeDate(stream, time.getBound(0)) << ';';
            return writeDate(stream, time.getBound(1)) << ']';
    }
}

VwOstream& operator<<(VwOstream& stream, const EventTime& time) {
    if (!stream.isActive()) {
        return stream;
    }
    std::ostringstream text;
    text << time;
    return stream << text.str();
}
