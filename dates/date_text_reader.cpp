/*
 * Scans a date text forward from one index, each read first skipping white space and then moving
 * past what it took. The first failed read sets a flag, after which every read fails at once and
 * the index no longer moves.
 */
#include "dates/date_text_reader.h"

#include <cstdint>

namespace {

// White space as the C library's classification has it in the "C" locale.
bool isWhiteSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

}  // namespace

void ZuvDateTextReader::skipWhiteSpace() {
    while (!failed && next < text.size() && isWhiteSpace(text[next])) {
        ++next;
    }
}

bool ZuvDateTextReader::readNumber(int32_t& value) {
    // Cleared first, so a failed read always leaves 0.
    value = 0;
    skipWhiteSpace();
    if (failed || next == text.size()) {
        return fail();
    }
    const bool negative = text[next] == '-';
    if (negative || text[next] == '+') {
        ++next;
    }
    // No white space may follow the sign: "- 5" fails.
    if (next == text.size() || !isDigit(text[next])) {
        return fail();
    }
    int64_t magnitude = 0;
    for (; next < text.size() && isDigit(text[next]); ++next) {
        magnitude = magnitude * 10 + (text[next] - '0');
        // One beyond INT32_MAX is allowed so that "-2147483648" reads; "2147483648" passes here
        // and fails the check below.
        if (magnitude > int64_t{INT32_MAX} + 1) {
            return fail();
        }
    }
    const int64_t number = negative ? -magnitude : magnitude;
    if (number > INT32_MAX) {
        return fail();
    }
    value = static_cast<int32_t>(number);
    return true;
}

bool ZuvDateTextReader::readCharacter(char& character) {
    skipWhiteSpace();
    if (failed || next == text.size()) {
        return fail();
    }
    character = text[next++];
    return true;
}

bool ZuvDateTextReader::readWord(std::string_view& word) {
    skipWhiteSpace();
    if (failed || next == text.size()) {
        return fail();
    }
    const size_t start = next;
    // Stops only at white space or the end, so a word holds at least one character.
    while (next < text.size() && !isWhiteSpace(text[next])) {
        ++next;
    }
    word = text.substr(start, next - start);
    return true;
}

bool ZuvDateTextReader::fail() {
    failed = true;
    return false;
}
