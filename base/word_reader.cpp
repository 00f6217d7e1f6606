#include "base/word_reader.h"

namespace {

// The blanks of the C locale, which formatted extraction skips.
bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::istream& VwReadWord(std::istream& is, std::string& word) {
    // Read straight from the buffer: the converter reads a million words, and
    // formatted extraction consults the stream's locale for every one.
    word.clear();
    if (!is.good()) {
        is.setstate(std::ios::failbit);
        return is;
    }
    std::streambuf* buffer = is.rdbuf();
    constexpr int kEnd = std::char_traits<char>::eof();
    int c = buffer->sgetc();
    while (c != kEnd && isBlank(c)) c = buffer->snextc();
    while (c != kEnd && !isBlank(c)) {
        word += static_cast<char>(c);
        c = buffer->snextc();
    }
    if (c == kEnd) is.setstate(std::ios::eofbit);
    if (word.empty()) is.setstate(std::ios::failbit);
    return is;
}

std::streamoff VwReadPosition(std::istream& is) {
    if (is.fail()) return -1;
    return is.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}
