#pragma once

#include <string>
#include <string_view>

namespace urdal::test {

// The text with each "<XX>" (two upper-case hex digits) made the byte XX, so
// that bytes of other character sets read as they are written about: a C
// string's "\xE2" "e" would take the letter into its escape.
inline std::string withBytes(std::string_view text) {
    const auto digit = [](char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; };
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '<' && at + 3 < text.size() && isHex(text[at + 1]) && isHex(text[at + 2]) &&
            text[at + 3] == '>') {
            bytes += static_cast<char>(digit(text[at + 1]) * 16 + digit(text[at + 2]));
            at += 3;
        } else {
            bytes += text[at];
        }
    }
    return bytes;
}

}  // namespace urdal::test
