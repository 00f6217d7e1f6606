#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>

// Texts across the boundary of the XML library: its UTF-16 strings and its
// UTF-8 transcoder. Everything else converts with base/text_transcoding.h.

// Wide text and the XML library's UTF-16 strings; unpaired surrogates and
// codes beyond U+10FFFF become U+FFFD, and so does a NUL on the way to the
// library, whose strings it would end.
std::wstring VwXmlChToWide(const XMLCh* text);
std::wstring VwXmlChToWide(const XMLCh* text, size_t length);
// The local (UTF-8) text of `length` units into the caller's text, which it
// replaces: a reader keeps one buffer for its many short texts.
std::string& VwXmlChToLocal(const XMLCh* text, size_t length, std::string& output);
std::u16string VwWideToXmlCh(const std::wstring& wide);

// The UTF-8 conversions of the XML environment: they need its UTF-8 transcoder,
// hold at most 4096 units, and leave the output as it was when the input is
// malformed or the transcoder is missing.
std::wstring& VwUtf8ToWide(const char* utf8, std::wstring& output);
std::string& VwWideToUtf8(const wchar_t* wide, std::string& output);

// True for a character that an XML 1.0 document can hold: tab, line feed,
// carriage return and every code from U+0020 on, but surrogates, U+FFFE and
// U+FFFF. No character reference can stand for the others either.
constexpr bool VwIsXmlCharacter(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// True when the parser's element name is `expected`. Readers test every
// element against a few names: compared in one pass, without measuring the
// name first.
inline bool VwXmlNameIs(const XMLCh* name, std::u16string_view expected) {
    for (const char16_t unit : expected) {
        if (*name++ != unit) return false;
    }
    return *name == 0;
}

// Local (UTF-8) text of an XML-library string, for the span of one call.
class VwLocalString {
  public:
    explicit VwLocalString(const XMLCh* text);
    const char* getText() const { return text_.c_str(); }

  private:
    std::string text_;
};

// An XML-library string of a local text, for the span of one call.
class VwXmlChString {
  public:
    explicit VwXmlChString(const char* text);
    const XMLCh* get() const { return text_.c_str(); }

  private:
    std::u16string text_;
};
