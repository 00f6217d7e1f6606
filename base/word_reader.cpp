#include "base/word_reader.h"

std::istream& VwReadWord(std::istream& is, std::string& word) {
    // Extraction leaves the word untouched when the stream is already at its end.
    word.clear();
    return is >> word;
}

std::streamoff VwReadPosition(std::istream& is) {
    if (is.fail()) return -1;
    return is.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}
