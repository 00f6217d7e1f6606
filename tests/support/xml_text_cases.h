#pragma once

#include <string>
#include <vector>

namespace urdal::test {

// A text of one class of code points, and the text that an XML file saves
// for it: characters that XML 1.0 cannot carry become U+FFFD, all others
// read back as they were.
struct XmlTextCase {
    const char* what;
    std::wstring text;
    std::wstring saved;

    bool isChanged() const { return text != saved; }
};

inline std::wstring codes(std::initializer_list<char32_t> list) {
    std::wstring text;
    for (const char32_t code : list) text += static_cast<wchar_t>(code);
    return text;
}

inline const std::vector<XmlTextCase>& xmlTextCases() {
    static const std::vector<XmlTextCase> cases = {
        {"tab and line ends", codes({'a', '\t', 'b', '\n', 'c', '\r', 'd', '\r', '\n', 'e'}),
         codes({'a', '\t', 'b', '\n', 'c', '\r', 'd', '\r', '\n', 'e'})},
        {"markup", L"<a href=\"x\">&amp; 'y'</a>", L"<a href=\"x\">&amp; 'y'</a>"},
        {"C0 controls", codes({'a', 0x0, 0x1, 0x8, 0xB, 0xC, 0x1B, 0x1F, 'z'}),
         codes({'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 'z'})},
        {"DEL and C1 controls", codes({'a', 0x7F, 0x80, 0x85, 0x9F}),
         codes({'a', 0x7F, 0x80, 0x85, 0x9F})},
        {"non-characters U+FFFE and U+FFFF", codes({'a', 0xFFFE, 'b', 0xFFFF}),
         codes({'a', 0xFFFD, 'b', 0xFFFD})},
        {"lone surrogates", codes({'a', 0xD800, 'b', 0xDBFF, 0xDC00, 0xDFFF}),
         codes({'a', 0xFFFD, 'b', 0xFFFD, 0xFFFD, 0xFFFD})},
        {"beyond Unicode", codes({'a', 0x110000}), codes({'a', 0xFFFD})},
        {"edges of the allowed ranges",
         codes({' ', 0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF, 0x2028, 0xFEFF}),
         codes({' ', 0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF, 0x2028, 0xFEFF})},
    };
    return cases;
}

}  // namespace urdal::test
