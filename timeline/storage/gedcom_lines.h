#pragma once

#include "base/text_transcoding.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The blanks between a GEDCOM line's parts and between the words of its
// values: a space or a tab, in a line's bytes and in its decoded text alike.
template <typename Char>
constexpr bool ZuvIsGedcomBlank(Char c) {
    return c == Char(' ') || c == Char('\t');
}

// One GEDCOM line split into its parts. The views point into the line reader's
// buffer and hold until its next line.
struct ZuvGedcomLine {
    int level = 0;
    std::int64_t number = 0;  // the line's number in the text read, from 1
    std::string_view id;      // a record id such as "@I1@", or empty
    std::string_view tag;
    std::string_view value;  // the rest of the line after the tag and one blank
};

// Reads GEDCOM lines as real files hold them: a UTF-8 byte-order mark, UTF-16
// (converted to UTF-8), LF, CR LF and lone CR line ends, empty lines and blanks
// before the level, and levels of more than one digit. Lines without a level
// number are skipped. A line longer than kMaxLineLength is cut there.
class ZuvGedcomLineReader {
  public:
    static constexpr std::size_t kMaxLineLength = 32768;

    explicit ZuvGedcomLineReader(std::istream& input);
    // Lines of a UTF-8 text in memory, which must outlive the reader.
    explicit ZuvGedcomLineReader(std::string_view text);
    ZuvGedcomLineReader(const ZuvGedcomLineReader&) = delete;
    ZuvGedcomLineReader& operator=(const ZuvGedcomLineReader&) = delete;

    // The next line with a level; false at the end of the input.
    bool next(ZuvGedcomLine& line);
    // The number of lines read, the empty ones and those without a level
    // too, and the text of the last, which stays at the end of the input.
    std::int64_t lineCount() const { return linesRead; }
    std::string_view lastLine() const { return line; }
    // Whether the texts of the input are UTF-8 whatever its header says: it
    // showed itself to be Unicode, by a byte-order mark or as UTF-16, or all
    // its bytes, those read and those to come, form well-formed UTF-8 with at
    // least one character of more than one byte. A text in another character
    // set almost never does: ANSEL writes a mark byte before an ASCII letter,
    // and its own letters and Latin-1's are single bytes above 0x7F. The
    // bytes are looked at once, at the first call: a stream is read again
    // from where the reader started, and then from where it was; one that
    // cannot go back is taken by its byte-order mark alone.
    bool readsAsUtf8();

  private:
    bool fill();
    bool readRawLine();
    void detectEncoding();
    bool streamHoldsUtf8();

    std::istream* input = nullptr;
    std::streampos origin = -1;  // where the stream was when the reader started
    std::string_view inMemory;   // the text read without a stream
    std::optional<bool> utf8;
    std::vector<char> chunk;
    const char* position = nullptr;
    const char* end = nullptr;
    bool skipLineFeed = false;
    bool markedUnicode = false;
    std::string line;
    std::int64_t linesRead = 0;
};

// Lines kept, their parts copied, to be read again later as they were split.
class ZuvGedcomHeldLines {
  public:
    void add(const ZuvGedcomLine& line);
    // Adds the other's lines after these.
    void append(const ZuvGedcomHeldLines& other);
    // Forgets the lines, keeping the room they took.
    void clear();
    // The lines in the order they were added, from the first after `rewind`.
    bool next(ZuvGedcomLine& line);
    void rewind() { reading = 0; }

  private:
    // Where the parts of a line are in `text`: the id, the tag and the value
    // follow each other.
    struct Held {
        int level;
        std::int64_t number;
        std::size_t id;
        std::size_t tag;
        std::size_t value;
        std::size_t end;
    };

    std::string text;
    std::vector<Held> held;
    std::size_t reading = 0;
};

// Splits one line; false when it holds no level number.
bool ZuvSplitGedcomLine(std::string_view text, ZuvGedcomLine& line);

// False for what no GEDCOM value holds, which a read gives as U+FFFD: the
// controls but the tab and the line breaks of continued values, and U+FFFE
// and U+FFFF, which are no characters at all (kept, they would make the
// database unsaveable in its own XML format).
constexpr bool ZuvGedcomIsTextCharacter(wchar_t c) {
    const bool control = c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r';
    return !control && c != 0xFFFE && c != 0xFFFF;
}

// Appends the character as UTF-8; most characters of a file are ASCII. One
// that a read would give as U+FFFD is written so, so that a file read back
// and written again is the same file.
inline void ZuvGedcomAppendUtf8(std::string& text, wchar_t c) {
    if (c >= 0x20 && c < 0x80) {
        text += static_cast<char>(c);
    } else {
        VwAppendLocalChar(ZuvGedcomIsTextCharacter(c) ? static_cast<char32_t>(c) : U'\uFFFD', text);
    }
}

// How the bytes of a file's texts are read. Unless its header says ANSEL,
// bytes that form UTF-8 are UTF-8 and every other byte is Latin-1, so that
// files in ANSI still give their texts.
enum class ZuvGedcomCharset { kUtf8OrLatin1, kAnsel };

// The text's characters; "@@" stands for "@".
std::wstring ZuvGedcomDecode(std::string_view text);
// The same into `wide`, replacing what it held but keeping its room.
void ZuvGedcomDecode(std::string_view text, std::wstring& wide,
                     ZuvGedcomCharset charset = ZuvGedcomCharset::kUtf8OrLatin1);
// The character set that a header's CHAR value names.
ZuvGedcomCharset ZuvGedcomCharsetNamed(std::string_view name);
// The text without blanks at either end.
std::string_view ZuvGedcomTrim(std::string_view text);
std::wstring_view ZuvGedcomTrim(std::wstring_view text);
