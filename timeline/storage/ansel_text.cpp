#include "timeline/storage/ansel_text.h"

#include <array>

namespace {

constexpr char32_t kUndefinedByte = U'\uFFFD';

struct AnselByte {
    unsigned char byte;
    char32_t code;
};

// The letters and signs of ANSEL; a byte of A1-CF missing here is undefined.
// GEDCOM added the boxes (BE, BF), the midline e and o (CD, CE) and the es
// zet (CF); C7 and C8 are the later eszett and euro sign.
constexpr AnselByte kAnselSpacing[] = {
    {0xA1, U'Ł'}, {0xA2, U'Ø'}, {0xA3, U'Đ'}, {0xA4, U'Þ'}, {0xA5, U'Æ'}, {0xA6, U'Œ'},
    {0xA7, U'ʹ'}, {0xA8, U'·'}, {0xA9, U'♭'}, {0xAA, U'®'}, {0xAB, U'±'}, {0xAC, U'Ơ'},
    {0xAD, U'Ư'}, {0xAE, U'ʼ'}, {0xB0, U'ʻ'}, {0xB1, U'ł'}, {0xB2, U'ø'}, {0xB3, U'đ'},
    {0xB4, U'þ'}, {0xB5, U'æ'}, {0xB6, U'œ'}, {0xB7, U'ʺ'}, {0xB8, U'ı'}, {0xB9, U'£'},
    {0xBA, U'ð'}, {0xBC, U'ơ'}, {0xBD, U'ư'}, {0xBE, U'□'}, {0xBF, U'■'}, {0xC0, U'°'},
    {0xC1, U'ℓ'}, {0xC2, U'℗'}, {0xC3, U'©'}, {0xC4, U'♯'}, {0xC5, U'¿'}, {0xC6, U'¡'},
    {0xC7, U'ß'}, {0xC8, U'€'}, {0xCD, U'e'}, {0xCE, U'o'}, {0xCF, U'ß'},
};

// The combining marks, written before their letter; FD is undefined.
constexpr AnselByte kAnselMarks[] = {
    {0xE0, U'\u0309'},  // hook above
    {0xE1, U'\u0300'},  // grave
    {0xE2, U'\u0301'},  // acute
    {0xE3, U'\u0302'},  // circumflex
    {0xE4, U'\u0303'},  // tilde
    {0xE5, U'\u0304'},  // macron
    {0xE6, U'\u0306'},  // breve
    {0xE7, U'\u0307'},  // dot above
    {0xE8, U'\u0308'},  // umlaut
    {0xE9, U'\u030C'},  // hacek
    {0xEA, U'\u030A'},  // ring above
    {0xEB, U'\uFE20'},  // ligature, first half
    {0xEC, U'\uFE21'},  // ligature, second half
    {0xED, U'\u0315'},  // high comma, off centre
    {0xEE, U'\u030B'},  // double acute
    {0xEF, U'\u0310'},  // candrabindu
    {0xF0, U'\u0327'},  // cedilla
    {0xF1, U'\u0328'},  // right hook (ogonek)
    {0xF2, U'\u0323'},  // dot below
    {0xF3, U'\u0324'},  // double dot below
    {0xF4, U'\u0325'},  // ring below
    {0xF5, U'\u0333'},  // double underscore
    {0xF6, U'\u0332'},  // underscore
    {0xF7, U'\u0326'},  // left hook (comma below)
    {0xF8, U'\u031C'},  // right cedilla
    {0xF9, U'\u032E'},  // half circle below
    {0xFA, U'\uFE22'},  // double tilde, first half
    {0xFB, U'\uFE23'},  // double tilde, second half
    {0xFC, U'\u0338'},  // slash through the letter
    {0xFE, U'\u0313'},  // high comma, centred
};

struct AnselMeaning {
    char32_t code = kUndefinedByte;
    bool mark = false;
};

constexpr std::array<AnselMeaning, 256> anselMeanings() {
    std::array<AnselMeaning, 256> meanings{};
    for (unsigned byte = 0; byte < 0x80; ++byte) meanings[byte].code = byte;
    for (const AnselByte& spacing : kAnselSpacing) meanings[spacing.byte].code = spacing.code;
    for (const AnselByte& mark : kAnselMarks) meanings[mark.byte] = {mark.code, true};
    return meanings;
}

constexpr std::array<AnselMeaning, 256> kAnselMeanings = anselMeanings();

const AnselMeaning& meaningOf(char byte) {
    return kAnselMeanings[static_cast<unsigned char>(byte)];
}

// Per mark, the letters that Unicode has one character for with that mark,
// and those characters in the same order.
struct Compositions {
    char32_t mark;
    std::u32string_view letters;
    std::u32string_view composed;
};

constexpr Compositions kCompositions[] = {
    {U'\u0309', U"AEIOUYaeiouyƠơƯư", U"ẢẺỈỎỦỶảẻỉỏủỷỞởỬử"},
    {U'\u0300', U"AEINOUWYaeinouwyƠơƯư", U"ÀÈÌǸÒÙẀỲàèìǹòùẁỳỜờỪừ"},
    {U'\u0301', U"ACEGIKLMNOPRSUWYZacegiklmnoprsuwyzÆæØøƠơƯư",
     U"ÁĆÉǴÍḰĹḾŃÓṔŔŚÚẂÝŹáćéǵíḱĺḿńóṕŕśúẃýźǼǽǾǿỚớỨứ"},
    {U'\u0302', U"ACEGHIJOSUWYZaceghijosuwyz", U"ÂĈÊĜĤÎĴÔŜÛŴŶẐâĉêĝĥîĵôŝûŵŷẑ"},
    {U'\u0303', U"AEINOUVYaeinouvyƠơƯư", U"ÃẼĨÑÕŨṼỸãẽĩñõũṽỹỠỡỮữ"},
    {U'\u0304', U"AEGIOUYaegiouyÆæ", U"ĀĒḠĪŌŪȲāēḡīōūȳǢǣ"},
    {U'\u0306', U"AEGIOUaegiou", U"ĂĔĞĬŎŬăĕğĭŏŭ"},
    {U'\u0307', U"ABCDEFGHIMNOPRSTWXYZabcdefghmnoprstwxyz",
     U"ȦḂĊḊĖḞĠḢİṀṄȮṖṘṠṪẆẊẎŻȧḃċḋėḟġḣṁṅȯṗṙṡṫẇẋẏż"},
    {U'\u0308', U"AEHIOUWXYaehiotuwxy", U"ÄËḦÏÖÜẄẌŸäëḧïöẗüẅẍÿ"},
    {U'\u030C', U"ACDEGHIKLNORSTUZacdeghijklnorstuz", U"ǍČĎĚǦȞǏǨĽŇǑŘŠŤǓŽǎčďěǧȟǐǰǩľňǒřšťǔž"},
    {U'\u030A', U"AUauwy", U"ÅŮåůẘẙ"},
    {U'\u030B', U"OUou", U"ŐŰőű"},
    {U'\u0327', U"CDEGHKLNRSTcdeghklnrst", U"ÇḐȨĢḨĶĻŅŖŞŢçḑȩģḩķļņŗşţ"},
    {U'\u0328', U"AEIOUaeiou", U"ĄĘĮǪŲąęįǫų"},
    {U'\u0323', U"ABDEHIKLMNORSTUVWYZabdehiklmnorstuvwyzƠơƯư",
     U"ẠḄḌẸḤỊḲḶṂṆỌṚṢṬỤṾẈỴẒạḅḍẹḥịḳḷṃṇọṛṣṭụṿẉỵẓỢợỰự"},
    {U'\u0324', U"Uu", U"Ṳṳ"},
    {U'\u0325', U"Aa", U"Ḁḁ"},
    {U'\u0326', U"STst", U"ȘȚșț"},
    {U'\u032E', U"Hh", U"Ḫḫ"},
};

constexpr bool eachLetterHasItsCharacter() {
    for (const Compositions& row : kCompositions) {
        if (row.letters.size() != row.composed.size()) return false;
    }
    return true;
}
static_assert(eachLetterHasItsCharacter());

// The one character for the letter with the mark, or 0 when Unicode has none.
char32_t composed(char32_t letter, char32_t mark) {
    for (const Compositions& row : kCompositions) {
        if (row.mark != mark) continue;
        const std::size_t at = row.letters.find(letter);
        return at == std::u32string_view::npos ? 0 : row.composed[at];
    }
    return 0;
}

// Each writes at `out` and moves it past what it wrote.
void writeMarks(std::string_view marks, wchar_t*& out) {
    for (const char byte : marks) *out++ = static_cast<wchar_t>(meaningOf(byte).code);
}

void writeMarkedLetter(char32_t letter, std::string_view marks, wchar_t*& out) {
    const char32_t single = marks.size() == 1 ? composed(letter, meaningOf(marks[0]).code) : 0;
    if (single != 0) {
        *out++ = static_cast<wchar_t>(single);
    } else {
        *out++ = static_cast<wchar_t>(letter);
        writeMarks(marks, out);
    }
}

}  // namespace

void ZuvAnselToWide(std::string_view ansel, std::wstring& wide) {
    // No byte gives more than one character.
    wide.resize(ansel.size());
    wchar_t* out = wide.data();
    std::size_t at = 0;
    while (at < ansel.size()) {
        const std::size_t firstMark = at;
        while (at < ansel.size() && meaningOf(ansel[at]).mark) ++at;
        const std::string_view marks = ansel.substr(firstMark, at - firstMark);
        if (at == ansel.size()) {
            writeMarks(marks, out);
            break;
        }
        const char32_t next = meaningOf(ansel[at++]).code;
        // A control, such as the line break of a continued value, is no letter.
        if (next >= 0x20) {
            writeMarkedLetter(next, marks, out);
        } else {
            writeMarks(marks, out);
            *out++ = static_cast<wchar_t>(next);
        }
    }
    wide.resize(static_cast<std::size_t>(out - wide.data()));
}
