#pragma once

#include <string>
#include <string_view>

// The spelling of names and values inside a criterion text. A value may be
// quoted as \"...\" (backslash and double quote on each side, its own
// backslashes doubled); a name may hold "\(" and "\)" for parentheses. The
// parser looks for its syntax (parentheses, logical words) outside such
// pieces, so what a name or a value holds never splits the text.

// The first `needle` at or after `from` that stands outside the quoted
// values and escaped parentheses; npos when none does.
size_t KyxFindFilterSyntax(std::string_view text, std::string_view needle, size_t from = 0);
// The same for the first "(" or ")".
size_t KyxFindFilterParenthesis(std::string_view text, size_t from = 0);

// The value as the criterion text holds it: \"...\" with its backslashes
// doubled.
std::string KyxQuoteFilterValue(std::string_view value);
// The value of a trimmed text: the content of one quoted value that spans
// it, else the text without the enclosing quotes of older texts (VwUnquote).
std::string KyxUnquoteFilterValue(std::string_view text);

// A name with its parentheses escaped, and the name that such a text holds.
std::string KyxEscapeFilterName(std::string_view name);
std::string KyxUnescapeFilterName(std::string_view text);
