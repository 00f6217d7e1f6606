#pragma once

#include <cstdint>
#include <string_view>

// Reads a date text the way a character input stream does (white space
// skipped before numbers, characters and words; a failure is sticky and the
// read position is then -1), without the cost of a stream per date.
class ZuvDateTextReader {
  public:
    explicit ZuvDateTextReader(std::string_view text) : text(text) {}

    // The read position, -1 once a read failed.
    int64_t position() const { return failed ? -1 : static_cast<int64_t>(next); }
    bool hasFailed() const { return failed; }

    void skipWhiteSpace();
    // A whole number with an optional sign; a number beyond 32 bits fails.
    bool readNumber(int32_t& value);
    bool readCharacter(char& character);
    // The characters up to the next white space; fails at the end of the text.
    bool readWord(std::string_view& word);

  private:
    bool fail();

    std::string_view text;
    size_t next = 0;
    bool failed = false;
};
