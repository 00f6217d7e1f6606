#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads a date text the way a character input stream does (white space
// skipped before numbers, characters and words; a failure is sticky and the
// read position is then -1), without the cost of a stream per date. Every
// date read goes through it, hence the definitions in the header.
class ZuvDateTextReader {
  public:
    explicit ZuvDateTextReader(std::string_view text) : text(text) {}

    // The read position, -1 once a read failed.
    int64_t position() const { return failed ? -1 : static_cast<int64_t>(next); }
    bool hasFailed() const { return failed; }

    void skipWhiteSpace() {
        while (!failed && next < text.size() && isWhiteSpace(text[next])) {
            ++next;
        }
    }

    // A whole number with an optional sign; a number beyond 32 bits fails.
    bool readNumber(int32_t& value) {
        value = 0;
        skipWhiteSpace();
        if (failed || next == text.size()) {
            return fail();
        }
        const bool negative = text[next] == '-';
        if (negative || text[next] == '+') {
            ++next;
        }
        if (next == text.size() || !isDigit(text[next])) {
            return fail();
        }
        int64_t magnitude = 0;
        for (; next < text.size() && isDigit(text[next]); ++next) {
            magnitude = magnitude * 10 + (text[next] - '0');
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

    bool readCharacter(char& character) {
        skipWhiteSpace();
        if (failed || next == text.size()) {
            return fail();
        }
        character = text[next++];
        return true;
    }

    // The characters up to the next white space; fails at the end of the text.
    bool readWord(std::string_view& word) {
        skipWhiteSpace();
        if (failed || next == text.size()) {
            return fail();
        }
        const size_t start = next;
        while (next < text.size() && !isWhiteSpace(text[next])) {
            ++next;
        }
        word = text.substr(start, next - start);
        return true;
    }

  private:
    // White space as the C library's classification has it in the "C" locale.
    static bool isWhiteSpace(char character) {
        return character == ' ' || (character >= '\t' && character <= '\r');
    }
    static bool isDigit(char character) { return character >= '0' && character <= '9'; }

    bool fail() {
        failed = true;
        return false;
    }

    std::string_view text;
    size_t next = 0;
    bool failed = false;
};
