#pragma once

#include <string>

// Narrow ("local") text is UTF-8 and wide text is UTF-32 on this platform.

// Local to wide and back; malformed bytes become U+FFFD, so there is always a text.
std::wstring VwLocalToWide(const std::string& local);
std::string VwWideToLocal(const std::wstring& wide);
// Appends the local form of one character; surrogates and codes beyond
// U+10FFFF become U+FFFD.
void VwAppendLocalChar(char32_t code, std::string& local);

// The conversions that go through the XML library are in base/xml_string.h.
