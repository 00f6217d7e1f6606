/*
 * Converts text between the libraries' UTF-16 strings, wide strings, the local encoding and UTF-8.
 * decodeUtf16 pairs surrogates into code points and feeds each one to a callback, and the wide and
 * local conversions share it. VwWideToXmlCh encodes back and puts U+FFFD where UTF-16 cannot hold
 * a value. The UTF-8 conversions go through the process-wide transcoder, so they return the
 * caller's output unchanged until VwXmlCreateUtf8Transcoder has run.
 */
#include "base/xml_string.h"

#include "base/text_transcoding.h"
#include "base/xml_environment.h"

#include <xercesc/util/TransService.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kUtf8WorkUnits = 4096;

// Calls `take` with each character of the UTF-16 text; unpaired surrogates
// give U+FFFD.
template <typename Take>
void decodeUtf16(const XMLCh* text, size_t length, Take take) {
    for (size_t i = 0; i < length; ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the ++i skips
            // the low half.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // This branch takes a high surrogate that ends the text or has no low one after it,
            // and any lone low surrogate.
            unit = kReplacement;
        }
        take(unit);
    }
}

std::wstring utf16ToWide(const XMLCh* text, size_t length) {
    std::wstring wide;
    // Reserving the UTF-16 length is enough, since a pair yields one character.
    wide.reserve(length);
    decodeUtf16(text, length, [&wide](char32_t code) { wide += static_cast<wchar_t>(code); });
    return wide;
}

}  // namespace

VwLocalString::VwLocalString(const XMLCh* text) {
    if (text) VwXmlChToLocal(text, std::char_traits<char16_t>::length(text), text_);
}

VwXmlChString::VwXmlChString(const char* text)
    : text_(VwWideToXmlCh(VwLocalToWide(text ? text : ""))) {}

std::wstring VwXmlChToWide(const XMLCh* text) {
    if (!text) return {};
    return utf16ToWide(text, std::char_traits<char16_t>::length(text));
}

std::wstring VwXmlChToWide(const XMLCh* text, size_t length) { return utf16ToWide(text, length); }

std::string& VwXmlChToLocal(const XMLCh* text, size_t length, std::string& output) {
    output.clear();
    decodeUtf16(text, length, [&output](char32_t code) { VwAppendLocalChar(code, output); });
    return output;
}

std::u16string VwWideToXmlCh(const std::wstring& wide) {
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) {
        auto code = static_cast<char32_t>(c);
        // The library's strings end at a NUL, which would cut the text short.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            code = kReplacement;
        }
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            code -= 0x10000;
            // U+1F600 less 0x10000 is 0xF600, which gives high 0xD800 + 0x3D = 0xD83D and low
            // 0xDC00 + 0x200 = 0xDE00.
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    return out;
}

std::wstring& VwUtf8ToWide(const char* utf8, std::wstring& output) {
    XMLTranscoder* transcoder = VwXmlUtf8Transcoder();
    // With no transcoder yet or a null input, the output comes back as it was, not cleared.
    if (!transcoder || !utf8) return output;
    try {
        std::vector<XMLCh> units(kUtf8WorkUnits + 1, 0);
        std::vector<unsigned char> sizes(kUtf8WorkUnits, 0);
        XMLSize_t consumed = 0;
        const XMLSize_t length = std::char_traits<char>::length(utf8);
        const XMLSize_t produced =
            transcoder->transcodeFrom(reinterpret_cast<const XMLByte*>(utf8), length, units.data(),
                                      kUtf8WorkUnits, consumed, sizes.data());
        // The transcoder keeps an incomplete final sequence for a next call
        // instead of throwing; with the whole text given, that is malformed too.
        const bool truncatedSequence = consumed < length && produced < kUtf8WorkUnits;
        // "ab" followed by the lone lead byte 0xC3 gives consumed 2 of length 3 and produced 2,
        // below 4096, so the output is left untouched; a full buffer means the text was long, not
        // cut short.
        if (!truncatedSequence) output = utf16ToWide(units.data(), produced);
    } catch (...) {
        // A malformed input leaves the caller's text as it was.
    }
    return output;
}

std::string& VwWideToUtf8(const wchar_t* wide, std::string& output) {
    XMLTranscoder* transcoder = VwXmlUtf8Transcoder();
    if (!transcoder || !wide) return output;
    try {
        const std::u16string units = VwWideToXmlCh(wide);
        std::vector<XMLByte> bytes(kUtf8WorkUnits + 1, 0);
        XMLSize_t consumed = 0;
        const XMLSize_t produced =
            transcoder->transcodeTo(units.data(), units.size(), bytes.data(), kUtf8WorkUnits,
                                    consumed, XMLTranscoder::UnRep_Throw);
        output.assign(reinterpret_cast<const char*>(bytes.data()), produced);
    } catch (...) {
        // An unrepresentable text leaves the caller's text as it was.
    }
    return output;
}
