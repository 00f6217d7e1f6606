#include "timeline/storage/gedcom_lines.h"

#include "base/string_utils.h"
#include "timeline/storage/ansel_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

constexpr std::size_t kChunkSize = 1 << 16;
constexpr int kDeepestLevel = 99;

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && ZuvIsGedcomBlank(text[at])) ++at;
    return at;
}

std::size_t tokenEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && !ZuvIsGedcomBlank(text[at])) ++at;
    return at;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 units to UTF-8; a surrogate without its pair becomes U+FFFD.
std::string utf16ToUtf8(const std::vector<char>& bytes, std::size_t from, bool bigEndian) {
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
        std::uint32_t code = unitAt(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
            unitAt(i + 2) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

// The length of the UTF-8 sequence at the start of the text, or 0 when the
// bytes there are not well-formed UTF-8. It runs for every character above
// ASCII that a file's texts hold: left to itself, the compiler makes it a
// call once the check of a whole file calls it too, which costs the reader
// 2.5% more instructions.
[[gnu::always_inline]] inline std::size_t utf8Length(std::string_view text, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code < 0xE000;
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

// The first byte from `at` on that is not ASCII, or the end. Most bytes of
// a file are ASCII: they are passed eight at a time.
std::size_t asciiEnd(std::string_view bytes, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    for (std::uint64_t word = 0; at + sizeof word <= bytes.size(); at += sizeof word) {
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
    return at;
}

// Looks at the bytes from `at` on, a character at a time, and moves `at`
// past those it looked at; false at the first that is not well-formed
// UTF-8. Unless the bytes are the last of the text, it stops before the last
// three or fewer when they may start a character that goes on past them.
bool lookAtUtf8(std::string_view bytes, bool last, std::size_t& at, bool& multiByte) {
    constexpr std::size_t kLongestCharacter = 4;
    while ((at = asciiEnd(bytes, at)) < bytes.size()) {
        if (!last && bytes.size() - at < kLongestCharacter) return true;
        std::uint32_t code = 0;
        const std::size_t length = utf8Length(bytes.substr(at), code);
        if (length == 0) return false;
        multiByte = true;
        at += length;
    }
    return true;
}

// Whether the whole text is well-formed UTF-8 with a character of more than
// one byte.
bool holdsUtf8(std::string_view text) {
    std::size_t at = 0;
    bool multiByte = false;
    return lookAtUtf8(text, true, at, multiByte) && multiByte;
}

const std::streampos kNoPosition(-1);

// Where the stream's buffer stands (the stream's own flags aside), or
// kNoPosition where it cannot tell.
std::streampos bufferPosition(std::istream& stream) {
    std::streambuf* bytes = stream.rdbuf();
    return bytes ? bytes->pubseekoff(0, std::ios::cur, std::ios::in) : kNoPosition;
}

// Whether the bytes that the stream's buffer gives from where it is are
// well-formed UTF-8 with a character of more than one byte.
bool bytesHoldUtf8(std::streambuf& bytes) {
    std::vector<char> piece(kChunkSize);
    std::size_t kept = 0;  // the start of a character cut at the end of the last piece
    bool multiByte = false;
    for (;;) {
        const auto room = static_cast<std::streamsize>(piece.size() - kept);
        const auto read = static_cast<std::size_t>(bytes.sgetn(piece.data() + kept, room));
        const std::string_view all(piece.data(), kept + read);
        std::size_t at = 0;
        if (!lookAtUtf8(all, read == 0, at, multiByte)) return false;
        if (read == 0) return multiByte;
        kept = all.size() - at;
        std::copy(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(), piece.begin());
    }
}

// Each becomes U+FFFD, as a malformed sequence would.
void replaceNonTextCharacters(std::wstring& text) {
    std::replace_if(text.begin(), text.end(), std::not_fn(ZuvGedcomIsTextCharacter), L'\uFFFD');
}

// A value writes "@" as "@@", so that it is not taken for a pointer.
template <typename Text>
void undoubleAtSigns(Text& text) {
    std::size_t to = 0;
    for (std::size_t from = 0; from < text.size(); ++from, ++to) {
        text[to] = text[from];
        if (text[from] == '@' && from + 1 < text.size() && text[from + 1] == '@') ++from;
    }
    text.resize(to);
}

// The "@@" are undone first: a mark moves past the letter it precedes, and
// could part them.
void decodeAnsel(std::string_view text, std::wstring& wide) {
    if (text.find("@@") == std::string_view::npos) {
        ZuvAnselToWide(text, wide);
    } else {
        std::string single(text);
        undoubleAtSigns(single);
        ZuvAnselToWide(single, wide);
    }
    replaceNonTextCharacters(wide);
}

}  // namespace

ZuvGedcomLineReader::ZuvGedcomLineReader(std::istream& input)
    : input(&input), origin(bufferPosition(input)), chunk(kChunkSize) {
    line.reserve(256);
    detectEncoding();
}

ZuvGedcomLineReader::ZuvGedcomLineReader(std::string_view text)
    : inMemory(text), position(text.data()), end(text.data() + text.size()) {}

bool ZuvGedcomLineReader::readsAsUtf8() {
    if (!utf8) utf8 = markedUnicode || (input ? streamHoldsUtf8() : holdsUtf8(inMemory));
    return *utf8;
}

bool ZuvGedcomLineReader::streamHoldsUtf8() {
    std::streambuf* bytes = input->rdbuf();
    const std::streampos resume = bufferPosition(*input);
    if (origin == kNoPosition || resume == kNoPosition ||
        bytes->pubseekpos(origin, std::ios::in) == kNoPosition) {
        return false;
    }
    const bool holds = bytesHoldUtf8(*bytes);
    // Lines read from anywhere else would be lines of another file.
    if (bytes->pubseekpos(resume, std::ios::in) == kNoPosition) {
        input->setstate(std::ios::badbit);
    }
    return holds;
}

bool ZuvGedcomLineReader::fill() {
    if (!input || !input->good()) return false;
    input->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    position = chunk.data();
    end = position + input->gcount();
    return position != end;
}

void ZuvGedcomLineReader::detectEncoding() {
    if (!fill()) return;
    const auto size = static_cast<std::size_t>(end - position);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(position[i]); };
    if (size >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        position += 3;
        markedUnicode = true;
        return;
    }
    // UTF-16 shows itself by its byte-order mark or by the zero half of "0".
    const bool little = size >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || byte(1) == 0);
    const bool big = size >= 2 && ((byte(0) == 0xFE && byte(1) == 0xFF) || byte(0) == 0);
    if (!little && !big) return;
    markedUnicode = true;
    std::vector<char> bytes(position, end);
    std::copy(std::istreambuf_iterator<char>(*input), std::istreambuf_iterator<char>(),
              std::back_inserter(bytes));
    const bool marked = byte(0) == 0xFF || byte(0) == 0xFE;
    const std::string text = utf16ToUtf8(bytes, marked ? 2 : 0, big && !little);
    chunk.assign(text.begin(), text.end());
    position = chunk.data();
    end = position + chunk.size();
}

bool ZuvGedcomLineReader::readRawLine() {
    bool any = false;
    for (;;) {
        if (position == end && !fill()) {
            linesRead += any;
            return any;
        }
        if (skipLineFeed) {
            skipLineFeed = false;
            if (*position == '\n' && ++position == end) continue;
        }
        // Emptied only for a line that is there: at the end, the last stays.
        if (!any) line.clear();
        any = true;
        const char* start = position;
        while (position != end && *position != '\n' && *position != '\r') ++position;
        const std::size_t room = kMaxLineLength - std::min(line.size(), kMaxLineLength);
        line.append(start, std::min(static_cast<std::size_t>(position - start), room));
        if (position != end) {
            skipLineFeed = *position++ == '\r';
            ++linesRead;
            return true;
        }
    }
}

bool ZuvGedcomLineReader::next(ZuvGedcomLine& parts) {
    while (readRawLine()) {
        if (ZuvSplitGedcomLine(line, parts)) {
            parts.number = linesRead;
            return true;
        }
    }
    return false;
}

void ZuvGedcomHeldLines::add(const ZuvGedcomLine& line) {
    Held parts{line.level, line.number, text.size(), 0, 0, 0};
    text += line.id;
    parts.tag = text.size();
    text += line.tag;
    parts.value = text.size();
    text += line.value;
    parts.end = text.size();
    held.push_back(parts);
}

void ZuvGedcomHeldLines::append(const ZuvGedcomHeldLines& other) {
    const std::size_t shift = text.size();
    for (Held parts : other.held) {
        parts.id += shift;
        parts.tag += shift;
        parts.value += shift;
        parts.end += shift;
        held.push_back(parts);
    }
    text += other.text;
}

void ZuvGedcomHeldLines::clear() {
    text.clear();
    held.clear();
    reading = 0;
}

bool ZuvGedcomHeldLines::next(ZuvGedcomLine& line) {
    if (reading == held.size()) return false;
    const Held& parts = held[reading++];
    const std::string_view all = text;
    line.level = parts.level;
    line.number = parts.number;
    line.id = all.substr(parts.id, parts.tag - parts.id);
    line.tag = all.substr(parts.tag, parts.value - parts.tag);
    line.value = all.substr(parts.value, parts.end - parts.value);
    return true;
}

bool ZuvSplitGedcomLine(std::string_view text, ZuvGedcomLine& line) {
    std::size_t at = skipBlanks(text, 0);
    if (at == text.size() || text[at] < '0' || text[at] > '9') return false;
    int level = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        level = std::min(level * 10 + (text[at] - '0'), kDeepestLevel + 1);
    }
    line.level = level;
    at = skipBlanks(text, at);
    line.id = {};
    if (at < text.size() && text[at] == '@') {
        const std::size_t idEnd = tokenEnd(text, at);
        line.id = text.substr(at, idEnd - at);
        at = skipBlanks(text, idEnd);
    }
    const std::size_t tagEnd = tokenEnd(text, at);
    line.tag = text.substr(at, tagEnd - at);
    line.value = text.substr(std::min(tagEnd + 1, text.size()));
    return true;
}

std::wstring ZuvGedcomDecode(std::string_view text) {
    std::wstring wide;
    ZuvGedcomDecode(text, wide);
    return wide;
}

void ZuvGedcomDecode(std::string_view text, std::wstring& wide, ZuvGedcomCharset charset) {
    // Loops without an early exit, which the compiler turns into vector code:
    // a plain ASCII text, the most common in every character set, is only
    // widened.
    unsigned char highBits = 0;
    bool controls = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        highBits |= byte;
        controls |= byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    }
    if (highBits >= 0x80 && charset == ZuvGedcomCharset::kAnsel) {
        decodeAnsel(text, wide);
        return;
    }
    if (highBits < 0x80) {
        wide.resize(text.size());
        std::copy(text.begin(), text.end(), wide.begin());
    } else {
        wide.clear();
    }
    for (std::size_t i = wide.size(); i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        const std::size_t length = byte < 0x80 ? 0 : utf8Length(text.substr(i), code);
        if (length == 0) {
            wide += static_cast<wchar_t>(byte);
            ++i;
        } else {
            wide += static_cast<wchar_t>(code);
            i += length;
        }
    }
    if (controls || highBits >= 0x80) replaceNonTextCharacters(wide);
    // No byte of a multi-byte character is an "@", so the narrow text tells.
    if (text.find("@@") != std::string_view::npos) undoubleAtSigns(wide);
}

ZuvGedcomCharset ZuvGedcomCharsetNamed(std::string_view name) {
    const bool ansel = VwToUpper(std::string(ZuvGedcomTrim(name))) == "ANSEL";
    return ansel ? ZuvGedcomCharset::kAnsel : ZuvGedcomCharset::kUtf8OrLatin1;
}

std::string_view ZuvGedcomTrim(std::string_view text) {
    const std::size_t first = skipBlanks(text, 0);
    std::size_t last = text.size();
    while (last > first && ZuvIsGedcomBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::wstring_view ZuvGedcomTrim(std::wstring_view text) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}
