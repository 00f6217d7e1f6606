#pragma once

#include <string_view>

// What a date format pattern means to one reader or writer of dates. The
// pattern scanner cuts the pattern; the handler gives the pieces their sense.
class ZuvTimeFormatHandler {
  public:
    virtual ~ZuvTimeFormatHandler() = default;
    // A token was refused; the scan ends.
    virtual void onError() = 0;
    // A non-empty token; false refuses it.
    virtual bool onToken(std::string_view token) = 0;
    // The separator character after a token (empty after the last piece).
    virtual void onSeparator(std::string_view separator) = 0;
    // A blank after a token.
    virtual void onBlank() = 0;
    // The whole pattern was scanned without a refusal.
    virtual void onEnd() = 0;
};

namespace ZuvTimeFormat {

// The characters that end a token: "T/\:;,.|%*[]{}()+-_=" and the blank.
bool isSeparator(char character);

// Hands the tokens, separators and blanks of the pattern to the handler in order.
void scan(std::string_view pattern, ZuvTimeFormatHandler& handler);

}  // namespace ZuvTimeFormat
