#pragma once

#include <istream>
#include <string>

// Texts in the system's own text files are written as one token each: a plain
// word where a word holds them, else a double-quoted text with three escapes,
// "\\" for a backslash, "\"" for a quote and "\n" for a line feed. Any other
// backslash reads as it stands, so that files written before the escapes
// existed read as they did.

// The text in double quotes, escaped.
std::string VwQuoteForFile(const std::string& text);
// A quoted text's inside with its three escapes resolved.
std::string VwUnescapeFromFile(const std::string& text);
// The text as it stands when a blank-delimited word can hold it (not empty,
// no white space, no quote, no backslash), else quoted.
std::string VwTokenForFile(const std::string& text);

// Reads one token: a quoted text, unescaped, or a plain word as it stands;
// `quoted` tells which it was. False once nothing could be read.
bool VwReadFileToken(std::istream& is, std::string& text, bool* quoted = nullptr);
