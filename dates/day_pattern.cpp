#include "dates/day_pattern.h"

#include "dates/time_parser.h"

#include <algorithm>

namespace {

bool isAscii(std::string_view text) {
    for (char character : text) {
        if (static_cast<unsigned char>(character) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The date parser's reading of numbers and separators (see
// ZuvDateTextReader), on a cursor that stays in registers.

// Most characters lie above the blank, which one comparison tells.
bool isWhiteSpace(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code <= ' ' && (code == ' ' || (code >= '\t' && code <= '\r'));
}

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

const char* skipWhiteSpace(const char* next, const char* end) {
    while (next < end && isWhiteSpace(*next)) {
        ++next;
    }
    return next;
}

// A whole number with an optional sign after white space; null when there is
// none or it lies beyond 32 bits, else the end of the number.
const char* readOneNumber(const char* next, const char* end, int32_t& value) {
    next = skipWhiteSpace(next, end);
    const bool negative = next < end && *next == '-';
    if (next < end && (negative || *next == '+')) {
        ++next;
    }
    if (next == end || !isDigit(*next)) {
        return nullptr;
    }
    int64_t magnitude = 0;
    for (; next < end && isDigit(*next); ++next) {
        magnitude = magnitude * 10 + (*next - '0');
        if (magnitude > int64_t{INT32_MAX} + 1) {
            return nullptr;
        }
    }
    const int64_t number = negative ? -magnitude : magnitude;
    if (number > INT32_MAX) {
        return nullptr;
    }
    value = static_cast<int32_t>(number);
    return next;
}

// A number of the token's width: a 0 that took fewer characters than the
// width is read again, unless it is a year, as the parser does.
const char* readNumber(const char* next, const char* end, ZuvFormatToken token, int64_t width,
                       const ZuvCalendar& calendar, int32_t& value) {
    do {
        const char* start = next;
        next = readOneNumber(next, end, value);
        if (next == nullptr) {
            return nullptr;
        }
        width -= next - start;
    } while (value == 0 && width != 0 && !ZuvReadsZeroAsYear(token, calendar));
    return next;
}

// A sign and the digits of a 32-bit number.
constexpr size_t kLongestNumber = 11;

// As the printer writes a number: zeros before it up to the width (only
// positive numbers get a width here).
char* writeNumber(char* out, int32_t value, size_t width) {
    // Months and days, the most of what is written, in two steps.
    if (width == 2 && value >= 0 && value < 100) {
        out[0] = static_cast<char>('0' + value / 10);
        out[1] = static_cast<char>('0' + value % 10);
        return out + 2;
    }
    char digits[kLongestNumber];
    size_t count = 0;
    uint32_t magnitude =
        value < 0 ? 0 - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *out++ = '-';
    }
    for (; width > count; --width) {
        *out++ = '0';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

}  // namespace

ZuvDayPattern::ZuvDayPattern(const ZuvCompiledFormat& format) {
    bool hasYear = false;
    bool hasMonth = false;
    bool hasDay = false;
    bool onlyNumbers = true;
    writable = true;
    for (size_t index = 0; index < format.partCount(); ++index) {
        const ZuvCompiledFormat::Part part = format.part(index);
        steps.push_back({part.code, static_cast<int64_t>(part.token.size()), part.separator == " ",
                         part.token, part.separator});
        switch (part.code) {
            case ZuvFormatToken::ADYYYY:
                hasYear = true;
                break;
            case ZuvFormatToken::YYYY:
                hasYear = true;
                writable = false;
                break;
            case ZuvFormatToken::MM:
                hasMonth = true;
                break;
            case ZuvFormatToken::DD:
                hasDay = true;
                break;
            case ZuvFormatToken::Other:
                onlyNumbers = onlyNumbers && part.token.empty();
                writable = writable && isAscii(part.token);
                break;
            default:
                onlyNumbers = false;
                writable = false;
        }
    }
    readable = onlyNumbers && hasYear && hasMonth && hasDay;
    longestText = format.pattern().size() + steps.size() * kLongestNumber;
}

bool ZuvDayPattern::read(std::string_view text, const ZuvCalendar& calendar,
                         ZuvDayDate& date) const {
    const char* end = text.data() + text.size();
    const char* next = skipWhiteSpace(text.data(), end);
    // A separator with no character left fails the next number, as in the parser.
    bool failed = false;
    const int monthCount = calendar.getMonthCount();
    int64_t year = 0;
    int month = 0;
    int day = 0;
    for (const Step& step : steps) {
        int32_t value = 0;
        if (step.width != 0) {
            next = failed ? nullptr : readNumber(next, end, step.code, step.width, calendar, value);
            if (next == nullptr) {
                return false;
            }
        }
        bool fits = true;
        switch (step.code) {
            case ZuvFormatToken::ADYYYY:
                year = value;
                fits = ZuvIsHoldableYear(year);
                break;
            case ZuvFormatToken::YYYY:
                // The text counts with a year 0.
                year = ZuvHistoricalYear(int64_t{value});
                fits = ZuvIsHoldableYear(year);
                break;
            case ZuvFormatToken::MM:
                month = value;
                fits = month >= 1 && month <= monthCount;
                break;
            case ZuvFormatToken::DD:
                day = value;
                fits = day >= 1 && day <= 366;
                break;
            default:
                break;
        }
        if (!fits) {
            return false;
        }
        if (!failed) {
            // Any character stands for any separator.
            next = skipWhiteSpace(next, end);
            failed = !step.blank && next == end;
            next += step.blank || failed ? 0 : 1;
        }
    }
    date = {static_cast<int32_t>(year), month, day};
    return day <= calendar.getMonthLength(date.year, month);
}

char* ZuvDayPattern::write(const ZuvDayDate& date, char* out) const {
    for (const Step& step : steps) {
        switch (step.code) {
            case ZuvFormatToken::ADYYYY:
                out = writeNumber(out, date.year, 0);
                break;
            case ZuvFormatToken::MM:
                out = writeNumber(out, date.month, 2);
                break;
            case ZuvFormatToken::DD:
                out = writeNumber(out, date.day, 2);
                break;
            default:
                out = std::copy(step.token.begin(), step.token.end(), out);
                break;
        }
        out = std::copy(step.separator.begin(), step.separator.end(), out);
    }
    return out;
}
