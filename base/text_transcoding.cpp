/*
 * Converts between narrow UTF-8 text and wide text of one code point per unit; every malformed or
 * overlong sequence, surrogate or value past U+10FFFF becomes U+FFFD, in both directions.
 */
#include "base/text_transcoding.h"

#include <optional>

namespace {

constexpr char32_t kReplacementCode = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at `pos`; nothing when it is malformed, overlong,
// a surrogate or beyond U+10FFFF.
std::optional<char32_t> decodeOne(const std::string& text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The lead byte gives the length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four; a continuation byte or a higher lead gives 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || pos + length > text.size()) {
        // A bad lead or a sequence cut off by the end consumes one byte, so decoding resumes at
        // the next.
        ++pos;
        return std::nullopt;
    }
    // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, so 0xC2 0x80 gives (2 <<
    // 6) | 0 = 0x80.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) {
            // The offending byte is not consumed: it starts the next sequence.
            pos += i;
            return std::nullopt;
        }
        code = (code << 6) | (byte & 0x3F);
    }
    pos += length;
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length; 0xC0 0x80 decodes to 0, under 0x80, and is rejected as overlong.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return code;
}

}  // namespace

void VwAppendLocalChar(char32_t code, std::string& out) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacementCode;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::wstring VwLocalToWide(const std::string& local) {
    std::wstring wide;
    wide.reserve(local.size());
    for (size_t pos = 0; pos < local.size();) {
        wide += static_cast<wchar_t>(decodeOne(local, pos).value_or(kReplacementCode));
    }
    return wide;
}

std::string VwWideToLocal(const std::wstring& wide) {
    // Most texts are plain ASCII: copy them in one pass, encode the rest.
    std::string local(wide.size(), '\0');
    size_t ascii = 0;
    // A negative wchar_t becomes a large char32_t here, ends the ASCII run and is replaced by
    // U+FFFD when encoded.
    while (ascii < wide.size() && static_cast<char32_t>(wide[ascii]) < 0x80) {
        local[ascii] = static_cast<char>(wide[ascii]);
        ++ascii;
    }
    // Cut to the ASCII prefix; the remaining units are appended encoded.
    local.resize(ascii);
    for (size_t i = ascii; i < wide.size(); ++i)
        VwAppendLocalChar(static_cast<char32_t>(wide[i]), local);
    return local;
}
