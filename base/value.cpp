/*
 * Converts values to and from their text form and reads them from streams. Each constructor writes
 * its argument through a standard stream and keeps only the first word, and each number reader
 * parses whatever number leads the text. The stream reader takes either a bare word through
 * VwReadWord or a double-quoted text through readQuotedText. When the closing quote is missing, it
 * reports the line and steps back to just past the opening quote, so the rest of that line is read
 * again as words.
 */
#include "base/value.h"

#include "base/key.h"
#include "base/output_stream.h"
#include "base/word_reader.h"

#include <sstream>

namespace {

// The first word of what a standard stream writes for the value.
template <typename T>
std::string firstWordOf(const T& value) {
    std::ostringstream written;
    written << value;
    std::istringstream words(written.str());
    std::string word;
    // VwReadWord skips blanks and finds no word in a character that is itself a blank, tab or line
    // end, which is how such a character gives the empty value.
    VwReadWord(words, word);
    return word;
}

template <typename T>
T leadingNumber(const std::string& text) {
    // Value-initialised so that a text with no leading number gives 0; "12abc" gives 12.
    T number{};
    std::istringstream(text) >> number;
    return number;
}

// Reads the text that the quote under the buffer's position opens, up to the
// quote that closes it on the same line, stepping over escaped characters.
// True, after the closing quote, when found; else `text` holds the rest of
// the line. Each character is read once, so a line of many tokens reads in
// linear time.
bool readQuotedText(std::streambuf& buffer, std::string& text) {
    constexpr int kEnd = std::char_traits<char>::eof();
    // Steps over the opening quote that the caller has already peeked at.
    buffer.sbumpc();
    for (int c = buffer.sgetc(); c != kEnd && c != '\n'; c = buffer.sgetc()) {
        buffer.sbumpc();
        // The closing quote is consumed but is not part of the text.
        if (c == '"') return true;
        text += static_cast<char>(c);
        const int next = buffer.sgetc();
        // A backslash and the character after it are both kept, so an escaped quote does not close
        // the text: "a\"b" followed by a quote yields a\"b. The line end is never consumed.
        if (c == '\\' && next != kEnd && next != '\n') {
            text += static_cast<char>(buffer.sbumpc());
        }
    }
    return false;
}

void seekTo(std::istream& is, std::streamoff position) {
    // Only the end-of-input flag is cleared before seeking; fail and bad flags stay as they are.
    is.clear(is.rdstate() & ~std::ios::eofbit);
    is.seekg(position);
}

char escapedCharacter(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'b':
            return '\b';
        // Any other escaped character stands for itself, so a doubled backslash gives one
        // backslash.
        default:
            return c;
    }
}

}  // namespace

VwValue::VwValue(int number) : text_(firstWordOf(number)) {}
VwValue::VwValue(long number) : text_(firstWordOf(number)) {}
// Cast to char so that the stream writes the character itself rather than its number.
VwValue::VwValue(unsigned char character) : text_(firstWordOf(static_cast<char>(character))) {}
VwValue::VwValue(double number) : text_(firstWordOf(number)) {}
VwValue::VwValue(bool flag) : text_(flag ? "true" : "false") {}
VwValue::VwValue(const VwKey& key) : text_(std::to_string(key.getId())) {}

int VwValue::toInt() const { return leadingNumber<int>(text_); }
long VwValue::toLong() const { return leadingNumber<long>(text_); }
double VwValue::toDouble() const { return leadingNumber<double>(text_); }

// Any text that is not all blanks reads as true, "0" and "false" included; isTrue is the exact
// test.
bool VwValue::toBool() const { return text_.find_first_not_of(" \t\r\n") != std::string::npos; }

VwKey VwValue::toKey() const {
    VwKey key;
    std::istringstream words(text_);
    words >> key;
    return key;
}

std::string VwValue::unescaped() const { return VwUnescape(text_); }

VwOstream& operator<<(VwOstream& os, const VwValue& value) { return os << value.asString(); }

std::ostream& operator<<(std::ostream& os, const VwValue& value) {
    return os << value.asString().c_str();
}

std::istream& operator>>(std::istream& is, VwValue& value) {
    // Cleared first so that a read finding no word leaves the value empty.
    value.clear();
    is >> std::ws;
    if (is.peek() != '"') {
        std::string word;
        VwReadWord(is, word);
        value = VwValue(word);
        return is;
    }
    // The position of the opening quote, kept so that reading can resume right after it.
    const std::streamoff start = VwReadPosition(is);
    std::string text;
    if (readQuotedText(*is.rdbuf(), text)) {
        value = VwValue(text);
        return is;
    }
    // Drops the carriage return of a CRLF line so that the report shows only the line's text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    VwFileLine(vwerr(), __FILE__, __LINE__) << "Missing ending quote in line: \"" << text << vwendl;
    // Resumes one character past the opening quote; the text after it is then read again as
    // ordinary words.
    seekTo(is, start + 1);
    return is;
}

std::string VwEscapeNewlines(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string VwUnescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is copied as it is.
        const bool escape = text[i] == '\\' && i + 1 < text.size();
        plain += escape ? escapedCharacter(text[++i]) : text[i];
    }
    return plain;
}
