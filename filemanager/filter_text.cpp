#include "filemanager/filter_text.h"

#include "base/string_utils.h"

namespace {

constexpr std::string_view kQuote = "\\\"";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isEscapedParenthesis(std::string_view text, size_t i) {
    return text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '(' || text[i + 1] == ')');
}

// Past the closing \" of a quoted value that opens at `i`, or npos. A quoted
// value opens after a blank or at the start, so that a \" inside an older
// unquoted value opens nothing.
size_t quotedEnd(std::string_view text, size_t i) {
    if (text.compare(i, kQuote.size(), kQuote) != 0) return std::string_view::npos;
    if (i > 0 && !isBlank(text[i - 1])) return std::string_view::npos;
    for (size_t j = i + kQuote.size(); j + 1 < text.size(); ++j) {
        if (text[j] != '\\') continue;
        if (text[j + 1] == '"') return j + 2;
        if (text[j + 1] == '\\') ++j;
    }
    return std::string_view::npos;
}

// Past the piece at `i` that holds no syntax: a quoted value, an escaped
// parenthesis or a single character.
size_t skipLiteral(std::string_view text, size_t i) {
    const size_t quoted = quotedEnd(text, i);
    if (quoted != std::string_view::npos) return quoted;
    return isEscapedParenthesis(text, i) ? i + 2 : i + 1;
}

}  // namespace

size_t KyxFindFilterSyntax(std::string_view text, std::string_view needle, size_t from) {
    for (size_t i = from; i < text.size(); i = skipLiteral(text, i)) {
        if (text.compare(i, needle.size(), needle) == 0) return i;
    }
    return std::string_view::npos;
}

size_t KyxFindFilterParenthesis(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); i = skipLiteral(text, i)) {
        if (text[i] == '(' || text[i] == ')') return i;
    }
    return std::string_view::npos;
}

std::string KyxQuoteFilterValue(std::string_view value) {
    std::string text(kQuote);
    for (const char c : value) {
        if (c == '\\') text += '\\';
        text += c;
    }
    return text.append(kQuote);
}

std::string KyxUnquoteFilterValue(std::string_view text) {
    if (quotedEnd(text, 0) != text.size()) return VwUnquote(std::string(text));
    std::string value;
    const std::string_view content = text.substr(kQuote.size(), text.size() - 2 * kQuote.size());
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\\' && i + 1 < content.size() && content[i + 1] == '\\') ++i;
        value += content[i];
    }
    return value;
}

std::string KyxEscapeFilterName(std::string_view name) {
    std::string text;
    for (const char c : name) {
        if (c == '(' || c == ')') text += '\\';
        text += c;
    }
    return text;
}

std::string KyxUnescapeFilterName(std::string_view text) {
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isEscapedParenthesis(text, i)) ++i;
        name += text[i];
    }
    return name;
}
