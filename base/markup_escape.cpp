/*
 * Escapes text for HTML or XML element content, for quoted attribute values, and for JavaScript
 * string literals. Each function reads the input byte by byte and appends either the byte or its
 * replacement. Bytes it does not name pass through, so UTF-8 sequences come out unchanged.
 */
#include "base/markup_escape.h"

#include <cstdio>

namespace {

const char* markupEntity(char c, bool inAttribute) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            // Quotes are left as they are in element content and replaced only inside attribute
            // values.
            return inAttribute ? "&quot;" : nullptr;
        case '\'':
            return inAttribute ? "&#39;" : nullptr;
        default:
            return nullptr;
    }
}

std::string escapeMarkup(std::string_view text, bool inAttribute) {
    std::string escaped;
    // The reserve is a lower bound: each entity is longer than the byte it replaces.
    escaped.reserve(text.size());
    for (const char c : text) {
        const char* entity = markupEntity(c, inAttribute);
        if (entity != nullptr) {
            escaped += entity;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void appendUnicodeEscape(std::string& output, unsigned char c) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04X", c);
    output += code;
}

}  // namespace

std::string VwEscapeMarkupText(std::string_view text) { return escapeMarkup(text, false); }

std::string VwEscapeMarkupAttribute(std::string_view text) { return escapeMarkup(text, true); }

std::string VwEscapeScriptString(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '"':
                escaped += "\\\"";
                break;
            case '\'':
                escaped += "\\'";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '<':
            case '>':
            case '&':
                appendUnicodeEscape(escaped, byte);
                break;
            default:
                // Tested on the unsigned byte, so bytes 0x80 and above, which are parts of UTF-8
                // sequences, are not taken for control characters.
                if (byte < 0x20 || byte == 0x7F) {
                    appendUnicodeEscape(escaped, byte);
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}
