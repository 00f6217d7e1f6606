#pragma once

#include <map>
#include <string>
#include <utility>

// Text helpers shared by the whole system. Narrow text is UTF-8, wide text
// holds one character a unit.

// Without leading and trailing blanks and tabs.
std::string VwTrim(const std::string& text);
std::wstring VwTrim(const std::wstring& text);

// Narrow: "A" to "Z" only. Wide: the C library's case mapping.
std::string VwToLower(const std::string& text);
std::wstring VwToLower(const std::wstring& text);
std::string VwToUpper(const std::string& text);
std::wstring VwToUpper(const std::wstring& text);

// The first character raised. Narrow: ASCII letters and the French accented
// small letters (é to É; à and â to A; è and ê to E; î to I; ù to U).
std::string VwCapitalize(const std::string& text);
std::wstring VwCapitalize(const std::wstring& text);

std::string VwIntToString(int value);
// Six significant digits, exponent form for very large or small numbers.
std::string VwDoubleToString(double value);
// The number after leading blanks, 0 when there is none.
int VwStringToInt(const std::string& text);
double VwStringToDouble(const std::string& text);

// "512 oct.", "1.5 Ko", "1 Mo".
void VwSizeToText(int bytes, std::string& output);
// A number and a unit word ("Ko", "Mo", any other counting bytes).
int VwTextToSize(const char* text);

std::string VwQuote(const std::string& text);
// Without enclosing double quotes (or backslash and double quote).
std::string VwUnquote(const std::string& text);
std::string VwDoubleBackslashes(const std::string& text);
// Without the parts from an opening character to the next closing one.
std::wstring VwRemoveEnclosed(const std::wstring& text, wchar_t opening, wchar_t closing);

// Every occurrence replaced, left to right; a replacement is never scanned again.
std::string VwReplaceAll(const std::string& text, const std::string& pattern,
                         const std::string& replacement);
std::wstring VwReplaceAll(const std::wstring& text, const std::wstring& pattern,
                          const std::wstring& replacement);
int VwCountOccurrences(const std::string& text, const std::string& pattern);
int VwCountLines(const std::string& text);

// The non-empty pieces between separators, numbered from 0. With a quote
// character, a quoted part is one piece (quotes kept); an unclosed quote drops
// the rest of the text.
void VwSplit(const std::string& text, char separator, std::map<int, std::string>& pieces,
             char quote);
void VwSplit(const std::wstring& text, wchar_t separator, std::map<int, std::wstring>& pieces);

// Reads the next white-space delimited token (at most 256 characters) from the
// text plus the offset; answers the position after it (null for a null text).
const char* VwReadToken(const char* text, std::string& token, int offset);
int VwReadToken(const char* text, std::wstring& token, int offset);
const wchar_t* VwReadToken(const wchar_t* text, std::wstring& token, int offset);
