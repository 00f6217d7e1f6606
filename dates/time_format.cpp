#include "dates/time_format.h"

namespace ZuvTimeFormat {

bool isSeparator(char character) {
    static constexpr std::string_view kSeparators = "T/\\:;,.|%*[]{}()+-_= ";
    return kSeparators.find(character) != std::string_view::npos;
}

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
