/*
 * Cuts date format patterns into tokens, each followed by one separator character, and hands them
 * to a handler in order. forEachPiece does the cutting both for scan, which names tokens on every
 * pass, and for ZuvCompiledFormat, which names them once and keeps only offsets into its own copy
 * of the pattern. Both drive the handler the same way through handPiece: non-empty tokens are
 * offered to it, a refusal ends the pass with onError, and only a pass without a refusal ends with
 * onEnd.
 */
#include "dates/time_format.h"

#include <array>
#include <iterator>

namespace {

// A table by character code: every date read or written asks it once a character.
constexpr std::array<bool, 256> kSeparatorTable = [] {
    std::array<bool, 256> table{};
    for (char c : std::string_view("T/\\:;,.|%*[]{}()+-_= ")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

struct TokenName {
    std::string_view text;
    ZuvFormatToken code;
};

// Lookup compares whole texts, case-sensitively, so "YYY" or "yyyy" is Other; the order of the
// rows has no effect.
constexpr TokenName kTokenNames[] = {
    {"YYYY", ZuvFormatToken::YYYY},
    {"ADYYYY", ZuvFormatToken::ADYYYY},
    {"SADYYYY", ZuvFormatToken::SADYYYY},
    {"AHYYYY", ZuvFormatToken::AHYYYY},
    {"SAHYYYY", ZuvFormatToken::SAHYYYY},
    {"YY", ZuvFormatToken::YY},
    {"Y", ZuvFormatToken::Y},
    {"MM", ZuvFormatToken::MM},
    {"M", ZuvFormatToken::M},
    {"SM", ZuvFormatToken::SM},
    {"SSM", ZuvFormatToken::SSM},
    {"DD", ZuvFormatToken::DD},
    {"SDD", ZuvFormatToken::SDD},
    {"DW", ZuvFormatToken::DW},
    {"SDW", ZuvFormatToken::SDW},
    {"DY", ZuvFormatToken::DY},
    {"SDY", ZuvFormatToken::SDY},
    {"HH24", ZuvFormatToken::HH24},
    {"HH12", ZuvFormatToken::HH12},
    {"HH", ZuvFormatToken::HH},
    {"MI", ZuvFormatToken::MI},
    {"SS", ZuvFormatToken::SS},
    {"CC", ZuvFormatToken::CC},
    {"ADCC", ZuvFormatToken::ADCC},
    {"AHCC", ZuvFormatToken::AHCC},
    {"MIL", ZuvFormatToken::MIL},
    {"ADMIL", ZuvFormatToken::ADMIL},
    {"DEC", ZuvFormatToken::DEC},
    {"SDEC", ZuvFormatToken::SDEC},
    {"SCDEC", ZuvFormatToken::SCDEC},
    {"USCDEC", ZuvFormatToken::USCDEC},
    {"JDN", ZuvFormatToken::JDN},
    {"WW", ZuvFormatToken::WW},
    {"SWW", ZuvFormatToken::SWW},
    {"CAL", ZuvFormatToken::CAL},
    {"MOD", ZuvFormatToken::MOD},
};

// Cuts the pattern into pieces: a token (possibly empty) and the separator
// after it, absent after the last piece. `visit` answers false to stop.
template <class Visit>
void forEachPiece(std::string_view pattern, Visit visit) {
    // Each visit gets (start, length, separator position, has separator): "DD.MM.YYYY" gives
    // (0,2,2,true), (3,2,5,true), (6,4,10,false); "DD." gives (0,2,2,true) and then an empty last
    // piece (3,0,3,false); "DD  MM" gives an empty token between the two blanks.
    size_t position = 0;
    bool lastPiece = false;
    // An empty pattern makes no visit.
    while (!lastPiece && !pattern.empty()) {
        size_t end = position;
        while (end < pattern.size() && !ZuvTimeFormat::isSeparator(pattern[end])) {
            ++end;
        }
        lastPiece = end == pattern.size();
        if (!visit(position, end - position, end, !lastPiece)) {
            return;
        }
        position = end + 1;
    }
}

// The calls after one piece: the token (refused: onError, and false), then the
// separator, the blank or the empty separator of the last piece.
bool handPiece(ZuvTimeFormatHandler& handler, bool refused, std::string_view separator) {
    if (refused) {
        handler.onError();
        return false;
    }
    // Only the blank goes to onBlank; every other separator, the empty one after the last piece
    // included, goes to onSeparator.
    if (separator == " ") {
        handler.onBlank();
    } else {
        handler.onSeparator(separator);
    }
    return true;
}

}  // namespace

ZuvFormatToken ZuvFormatTokenOf(std::string_view text) {
    for (const TokenName& name : kTokenNames) {
        if (name.text == text) {
            return name.code;
        }
    }
    return ZuvFormatToken::Other;
}

namespace ZuvTimeFormat {

bool isSeparator(char character) { return kSeparatorTable[static_cast<unsigned char>(character)]; }

void scan(std::string_view pattern, ZuvTimeFormatHandler& handler) {
    bool completed = true;
    forEachPiece(pattern, [&](size_t start, size_t length, size_t separator, bool hasSeparator) {
        const std::string_view token = pattern.substr(start, length);
        // Empty tokens, from adjacent separators or a trailing one, are never offered to the
        // handler, but their separators still are.
        const bool refused = !token.empty() && !handler.onToken(token);
        completed = handPiece(handler, refused,
                              hasSeparator ? pattern.substr(separator, 1) : std::string_view());
        return completed;
    });
    // An empty pattern has no pieces, so completed stays true and onEnd is the only call.
    if (completed) {
        handler.onEnd();
    }
}

}  // namespace ZuvTimeFormat

// Pieces keep offsets rather than views and are cut from the member copy, so a copied or moved
// object still points into its own string.
ZuvCompiledFormat::ZuvCompiledFormat(std::string_view pattern) : text(pattern) {
    forEachPiece(text, [&](size_t start, size_t length, size_t separator, bool hasSeparator) {
        const std::string_view token = std::string_view(text).substr(start, length);
        pieces.push_back({ZuvFormatTokenOf(token), start, length, separator, hasSeparator});
        return true;
    });
}

ZuvCompiledFormat::Part ZuvCompiledFormat::part(size_t index) const {
    const Piece& piece = pieces[index];
    const std::string_view pattern = text;
    return {piece.code, pattern.substr(piece.tokenStart, piece.tokenLength),
            piece.hasSeparator ? pattern.substr(piece.separatorStart, 1) : std::string_view()};
}

void ZuvCompiledFormat::run(ZuvTimeFormatHandler& handler) const {
    for (size_t index = 0; index < pieces.size(); ++index) {
        const Part piece = part(index);
        // Follows the same rules as scan, but the handler receives the stored code and no lookup
        // in kTokenNames is made.
        const bool refused = !piece.token.empty() && !handler.onCodedToken(piece.code, piece.token);
        if (!handPiece(handler, refused, piece.separator)) {
            return;
        }
    }
    handler.onEnd();
}
