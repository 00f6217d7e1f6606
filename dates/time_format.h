#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The tokens that a reader or a writer of dates knows, named as in patterns.
// `Other` is any other run of characters, which the writer copies as it stands.
enum class ZuvFormatToken : uint8_t {
    Other,
    YYYY,
    ADYYYY,
    SADYYYY,
    AHYYYY,
    SAHYYYY,
    YY,
    Y,
    MM,
    M,
    SM,
    SSM,
    DD,
    SDD,
    DW,
    SDW,
    DY,
    SDY,
    HH24,
    HH12,
    HH,
    MI,
    SS,
    CC,
    ADCC,
    AHCC,
    MIL,
    ADMIL,
    DEC,
    SDEC,
    SCDEC,
    USCDEC,
    JDN,
    WW,
    SWW,
    CAL,
    MOD,
};

// The token named by a text.
ZuvFormatToken ZuvFormatTokenOf(std::string_view text);

// What a date format pattern means to one reader or writer of dates. The
// pattern scanner cuts the pattern; the handler gives the pieces their sense.
class ZuvTimeFormatHandler {
  public:
    virtual ~ZuvTimeFormatHandler() = default;
    // A token was refused; the scan ends.
    virtual void onError() = 0;
    // A non-empty token; false refuses it.
    virtual bool onToken(std::string_view token) = 0;
    // The same token, already named by a compiled pattern; handlers that know
    // tokens take it from here so that a date costs no name comparisons.
    virtual bool onCodedToken(ZuvFormatToken, std::string_view token) { return onToken(token); }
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

// A pattern cut and its tokens named once, for a run that reads or writes
// many dates by it: handing it to a handler makes the calls of the scan.
class ZuvCompiledFormat {
  public:
    explicit ZuvCompiledFormat(std::string_view pattern);

    // A token (possibly empty) and the separator after it: one character, a
    // blank, or the empty text after the last piece.
    struct Part {
        ZuvFormatToken code;
        std::string_view token;
        std::string_view separator;
    };

    void run(ZuvTimeFormatHandler& handler) const;
    const std::string& pattern() const { return text; }
    size_t partCount() const { return pieces.size(); }
    Part part(size_t index) const;

  private:
    struct Piece {
        ZuvFormatToken code;
        size_t tokenStart;
        size_t tokenLength;
        // The separator's place in the pattern; none after the last piece.
        size_t separatorStart;
        bool hasSeparator;
    };

    std::string text;
    std::vector<Piece> pieces;
};
