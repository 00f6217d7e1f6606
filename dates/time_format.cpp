#include "dates/time_format.h"

#include <array>

namespace ZuvTimeFormat {

namespace {

// A table by character code: every date read or written asks it once a character.
constexpr std::array<bool, 256> kSeparatorTable = [] {
    std::array<bool, 256> table{};
    for (char c : std::string_view("T/\\:;,.|%*[]{}()+-_= ")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

}  // namespace

bool isSeparator(char character) { return kSeparatorTable[static_cast<unsigned char>(character)]; }

void scan(std::string_view pattern, ZuvTimeFormatHandler& handler) {
    size_t position = 0;
    bool lastPiece = false;
    while (!lastPiece && !pattern.empty()) {
        size_t end = position;
        while (end < pattern.size() && !isSeparator(pattern[end])) {
            ++end;
        }
        lastPiece = end == pattern.size();
        const std::string_view token = pattern.substr(position, end - position);
        const std::string_view separator = lastPiece ? std::string_view() : pattern.substr(end, 1);
        position = end + 1;
        if (!token.empty() && !handler.onToken(token)) {
            handler.onError();
            return;
        }
        if (separator == " ") {
            handler.onBlank();
        } else {
            handler.onSeparator(separator);
        }
    }
    handler.onEnd();
}

}  // namespace ZuvTimeFormat
