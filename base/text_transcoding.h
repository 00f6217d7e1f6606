#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

// Narrow ("local") text is UTF-8 and wide text is UTF-32 on this platform.

// Local to wide and back; malformed bytes become U+FFFD, so there is always a text.
std::wstring VwLocalToWide(const std::string& local);
std::string VwWideToLocal(const std::wstring& wide);

// The UTF-8 conversions of the XML environment: they need its UTF-8 transcoder,
// hold at most 4096 units, and leave the output as it was when the input is
// malformed or the transcoder is missing.
std::wstring& VwUtf8ToWide(const char* utf8, std::wstring& output);
std::string& VwWideToUtf8(const wchar_t* wide, std::string& output);

// The one boundary between wide text and the XML library's UTF-16 strings.
std::wstring VwXmlChToWide(const XMLCh* text);
std::u16string VwWideToXmlCh(const std::wstring& wide);
