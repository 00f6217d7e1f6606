/*
 * Implements the text helpers with shared templates instantiated for narrow and wide text. Narrow
 * case changes, number parsing and size texts work on ASCII bytes and leave UTF-8 sequences alone,
 * wide case changes go through one locale made on first use, and token reading imitates a bounded
 * scanf, widening a narrow token through the transcoding helpers.
 */
#include "base/string_utils.h"

#include "base/text_transcoding.h"

#include <locale.h>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string_view>

namespace {

// Wide case changes follow Unicode whatever the process locale, which the
// system never sets; the "C" locale would leave every accented letter alone.
locale_t unicodeCaseLocale() {
    // Made once, on first use; null when the system has no such locale, and the callers then fall
    // back to the process locale.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

wchar_t raiseWide(wchar_t character) {
    const locale_t locale = unicodeCaseLocale();
    return static_cast<wchar_t>(locale != static_cast<locale_t>(0) ? towupper_l(character, locale)
                                                                   : towupper(character));
}

wchar_t lower(wchar_t character) {
    const locale_t locale = unicodeCaseLocale();
    return static_cast<wchar_t>(locale != static_cast<locale_t>(0) ? towlower_l(character, locale)
                                                                   : towlower(character));
}

template <class Char>
std::basic_string<Char> trim(const std::basic_string<Char>& text) {
    // The trailing zero ends the set as a C string; only spaces and tabs are stripped, so a text
    // ending in a newline keeps the blanks before it.
    const Char blanks[] = {Char(' '), Char('\t'), Char(0)};
    const size_t first = text.find_first_not_of(blanks);
    // An empty text or one of blanks only gives an empty result.
    if (first == std::basic_string<Char>::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

template <class Char>
std::basic_string<Char> replaceAll(const std::basic_string<Char>& text,
                                   const std::basic_string<Char>& pattern,
                                   const std::basic_string<Char>& replacement) {
    // An empty pattern would match again at the same start each time and the loop would never move
    // on.
    if (pattern.empty()) {
        return text;
    }
    std::basic_string<Char> result;
    size_t start = 0;
    // Each search starts after the last match: "aaa" with "aa" replaced by "b" gives "ba".
    for (size_t found = text.find(pattern); found != std::basic_string<Char>::npos;
         found = text.find(pattern, start)) {
        result.append(text, start, found - start).append(replacement);
        start = found + pattern.size();
    }
    return result.append(text, start, std::basic_string<Char>::npos);
}

template <class Char>
void split(const std::basic_string<Char>& text, Char separator,
           std::map<int, std::basic_string<Char>>& pieces, Char quote) {
    using String = std::basic_string<Char>;
    pieces.clear();
    int number = 0;
    const auto store = [&](size_t start, size_t end) {
        // Empty pieces are dropped without taking a number, so ",,a" gives only piece 0, "a".
        if (end > start) {
            pieces[number++] = text.substr(start, end - start);
        }
    };
    size_t start = 0;
    while (start < text.size()) {
        const size_t next = text.find(separator, start);
        const size_t opening = quote != Char(0) ? text.find(quote, start) : String::npos;
        // A quote before the next separator makes the piece run to the closing quote, separators
        // inside included: a,"b,c",d with comma and double quote gives a, "b,c" and d.
        if (opening != String::npos && opening < next) {
            const size_t closing = text.find(quote, opening + 1);
            if (closing == String::npos) {
                return;
            }
            store(start, closing + 1);
            start = closing + 1;
        } else if (next == String::npos) {
            store(start, text.size());
            return;
        } else {
            store(start, next);
            start = next + 1;
        }
    }
}

bool isScanSpace(wchar_t character) {
    // Space, and tab through carriage return: the C locale's white space.
    return character == ' ' || (character >= '\t' && character <= '\r');
}

// As the C library's "%256s" reads: white space skipped, then at most 256
// characters up to the next white space. Answers the token's length.
template <class Char, class Output>
size_t scanToken(const Char* start, Output& token) {
    constexpr size_t kLongestToken = 256;
    const Char* first = start;
    // Bytes of UTF-8 sequences never fall in that range, so they stay inside tokens.
    while (*first != Char(0) && isScanSpace(static_cast<wchar_t>(*first))) {
        ++first;
    }
    size_t length = 0;
    while (length < kLongestToken && first[length] != Char(0) &&
           !isScanSpace(static_cast<wchar_t>(first[length]))) {
        ++length;
    }
    token.assign(first, first + length);
    return length;
}

}  // namespace

std::string VwTrim(const std::string& text) { return trim(text); }

std::wstring VwTrim(const std::wstring& text) { return trim(text); }

std::string VwToLower(const std::string& text) {
    std::string result = text;
    for (char& character : result) {
        // Bytes of UTF-8 sequences lie outside this range and are copied unchanged.
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return result;
}

std::wstring VwToLower(const std::wstring& text) {
    std::wstring result = text;
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

std::string VwToUpper(const std::string& text) {
    std::string result = text;
    for (char& character : result) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return result;
}

std::wstring VwToUpper(const std::wstring& text) {
    std::wstring result = text;
    std::transform(result.begin(), result.end(), result.begin(), raiseWide);
    return result;
}

std::string VwCapitalize(const std::string& text) {
    struct Raised {
        std::string_view small;
        std::string_view capital;
    };
    static constexpr Raised kAccented[] = {
        {"\xC3\xA9", "\xC3\x89"}, {"\xC3\xA0", "A"}, {"\xC3\xA2", "A"}, {"\xC3\xA8", "E"},
        {"\xC3\xAA", "E"},        {"\xC3\xAE", "I"}, {"\xC3\xB9", "U"},
    };
    if (text.empty()) {
        return text;
    }
    // An ASCII small letter first; anything else, an ASCII capital or a digit included, is looked
    // for in the table.
    if (text[0] >= 'a' && text[0] <= 'z') {
        return static_cast<char>(text[0] - 'a' + 'A') + text.substr(1);
    }
    for (const Raised& letter : kAccented) {
        // Compared as a byte prefix; most capitals in the table are one byte where the small
        // letter takes two, so the result can be one byte shorter.
        if (std::string_view(text).substr(0, letter.small.size()) == letter.small) {
            return std::string(letter.capital) + text.substr(letter.small.size());
        }
    }
    return text;
}

std::wstring VwCapitalize(const std::wstring& text) {
    std::wstring result = text;
    if (!result.empty()) {
        result[0] = raiseWide(result[0]);
    }
    return result;
}

std::string VwIntToString(int value) { return std::to_string(value); }

std::string VwDoubleToString(double value) {
    char text[32];
    // At most six significant digits and an exponent, so 32 bytes hold any double.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

int VwStringToInt(const std::string& text) {
    // strtol skips leading white space and stops at the first non-digit: "  42abc" gives 42, "abc"
    // gives 0. Where long is wider than int, "99999999999" clamps to INT_MAX.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// As strtod reads it; 0.0 when no number starts the text.
double VwStringToDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

void VwSizeToText(int bytes, std::string& output) {
    constexpr int kKilo = 1024;
    constexpr int kMega = 1048576;
    // 1536 is neither under 1024 nor at least 1048576, so it becomes 1536 / 1024 = 1.5 and "1.5
    // Ko"; negative counts fall in the first case.
    if (bytes < kKilo) {
        output = VwIntToString(bytes) + " oct.";
    } else if (bytes >= kMega) {
        output = VwDoubleToString(static_cast<double>(bytes) / kMega) + " Mo";
    } else {
        output = VwDoubleToString(static_cast<double>(bytes) / kKilo) + " Ko";
    }
}

int VwTextToSize(const char* text) {
    float number = 0;
    char unit[16] = "";
    // The unit is optional and bounded to 15 characters: "1.5 Ko" gives 1536, "12" leaves the unit
    // empty and gives 12, and a text without a leading number gives 0.
    if (text == nullptr || std::sscanf(text, "%f %15s", &number, unit) < 1) {
        return 0;
    }
    const std::string_view unitWord = unit;
    const float factor = unitWord == "Ko" ? 1024.0f : unitWord == "Mo" ? 1048576.0f : 1.0f;
    const float size = number * factor;
    // Out of the int range the size is no size at all.
    return size > -2147483648.0f && size < 2147483648.0f ? static_cast<int>(size) : 0;
}

std::string VwQuote(const std::string& text) { return '"' + text + '"'; }

std::string VwUnquote(const std::string& text) {
    size_t start = 0;
    // Either a quote or a backslash followed by a quote opens, and either closes: both "abc" and
    // \"abc\" give abc.
    if (!text.empty() && text[0] == '"') {
        start = 1;
    } else if (text.size() >= 2 && text[0] == '\\' && text[1] == '"') {
        start = 2;
    }
    size_t end = text.size();
    if (end > start && text.back() == '"') {
        end = text.size() > 2 && text[text.size() - 2] == '\\' ? end - 2 : end - 1;
    }
    // A lone quote leaves start and end both at 1, so the result is empty.
    return end > start ? text.substr(start, end - start) : std::string();
}

std::string VwDoubleBackslashes(const std::string& text) {
    return VwReplaceAll(text, "\\", "\\\\");
}

std::wstring VwRemoveEnclosed(const std::wstring& text, wchar_t opening, wchar_t closing) {
    std::wstring result;
    size_t start = 0;
    while (start < text.size()) {
        // Text before each opening is kept and the enclosed part skipped: with ( and ), "a(b)c"
        // gives "ac". Nesting is not tracked, so "a((b))c" gives "a)c".
        const size_t open = text.find(opening, start);
        result.append(text, start, open == std::wstring::npos ? std::wstring::npos : open - start);
        if (open == std::wstring::npos) {
            break;
        }
        const size_t close = text.find(closing, open + 1);
        // An unclosed opening drops the rest of the text from it: "a(b" gives "a".
        if (close == std::wstring::npos) {
            break;
        }
        start = close + 1;
    }
    return result;
}

std::string VwReplaceAll(const std::string& text, const std::string& pattern,
                         const std::string& replacement) {
    return replaceAll(text, pattern, replacement);
}

std::wstring VwReplaceAll(const std::wstring& text, const std::wstring& pattern,
                          const std::wstring& replacement) {
    return replaceAll(text, pattern, replacement);
}

int VwCountOccurrences(const std::string& text, const std::string& pattern) {
    if (pattern.empty()) {
        return 0;
    }
    int count = 0;
    // Matches do not overlap: "aaaa" holds "aa" twice.
    for (size_t found = text.find(pattern); found != std::string::npos;
         found = text.find(pattern, found + pattern.size())) {
        ++count;
    }
    return count;
}

int VwCountLines(const std::string& text) {
    // Counts newline characters: a text of two lines without a final newline counts 1.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void VwSplit(const std::string& text, char separator, std::map<int, std::string>& pieces,
             char quote) {
    split(text, separator, pieces, quote);
}

void VwSplit(const std::wstring& text, wchar_t separator, std::map<int, std::wstring>& pieces) {
    split(text, separator, pieces, L'\0');
}

const char* VwReadToken(const char* text, std::string& token, int offset) {
    if (text == nullptr) {
        return nullptr;
    }
    const char* start = text + offset;
    return start + scanToken(start, token);
}

int VwReadToken(const char* text, std::wstring& token, int offset) {
    if (text == nullptr) {
        return offset;
    }
    std::string narrow;
    // Scanned as bytes and widened afterwards, so the 256 limit and the added length count bytes,
    // not characters.
    const size_t length = scanToken(text + offset, narrow);
    token = VwLocalToWide(narrow);
    return offset + static_cast<int>(length);
}

const wchar_t* VwReadToken(const wchar_t* text, std::wstring& token, int offset) {
    if (text == nullptr) {
        return nullptr;
    }
    const wchar_t* start = text + offset;
    return start + scanToken(start, token);
}
