/*
 * Writes and reads texts as single tokens. VwTokenForFile keeps a plain word as it is or hands the
 * text to VwQuoteForFile. VwReadFileToken reads a token through VwValue and resolves escapes only
 * when the token began with a quote.
 */
#include "base/quoted_text.h"

#include "base/character_table.h"
#include "base/value.h"

std::string VwQuoteForFile(const std::string& text) {
    // Appended rather than "\"" + ...: GCC 12 warns wrongly (-Wrestrict) when a
    // literal is put before a temporary string.
    std::string quoted = "\"";
    quoted += VwReplaceCharacters(text, {{'\\', "\\\\"}, {'"', "\\\""}, {'\n', "\\n"}});
    quoted += '"';
    return quoted;
}

std::string VwUnescapeFromFile(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // At the last character next is '\0', so a trailing backslash is copied unchanged, as is
        // one before any other letter (\q stays two characters).
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '\\' && (next == '\\' || next == '"' || next == 'n')) {
            plain += next == 'n' ? '\n' : next;
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::string VwTokenForFile(const std::string& text) {
    const bool plainWord =
        !text.empty() && text.find_first_of(" \t\r\n\v\f\"\\") == std::string::npos;
    return plainWord ? text : VwQuoteForFile(text);
}

bool VwReadFileToken(std::istream& is, std::string& text, bool* quoted) {
    is >> std::ws;
    // The quote is checked before the token is read, because only that first character tells
    // whether to resolve escapes.
    const bool startsQuoted = is.peek() == '"';
    VwValue token;
    is >> token;
    text = startsQuoted ? VwUnescapeFromFile(token.asString()) : token.asString();
    if (quoted) *quoted = startsQuoted;
    return static_cast<bool>(is);
}
