#pragma once

#include <string>
#include <string_view>

// Texts from data made safe for the syntax they land in. Every function takes
// and gives UTF-8 and leaves other bytes as they are.

// For element content of HTML and XML: "&", "<" and ">".
std::string VwEscapeMarkupText(std::string_view text);
// For an attribute value between double or single quotes: the text escapes
// and both quote characters.
std::string VwEscapeMarkupAttribute(std::string_view text);
// For the inside of a JavaScript string literal in either quotes, also when
// the script sits in an HTML page: quotes, backslash, line ends and control
// characters escaped, and "<", ">" and "&" written as \u escapes so that no
// "</script>" or "<!--" can end the script.
std::string VwEscapeScriptString(std::string_view text);
