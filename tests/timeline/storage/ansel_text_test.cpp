#include "timeline/storage/ansel_text.h"

#include "base/text_transcoding.h"
#include "support/byte_notation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* ansel;  // "<XX>" for the byte XX
    const char* utf8;
};

void expectDecoded(const Case& c) {
    SCOPED_TRACE(c.ansel);
    std::wstring wide = L"what was there";
    ZuvAnselToWide(urdal::test::withBytes(c.ansel), wide);
    EXPECT_EQ(VwWideToLocal(wide), c.utf8);
}

TEST(AnselTextTest, EveryLetterAndSignGivesItsCharacter) {
    const Case cases[] = {
        {"<A1>", "Ł"},
        {"<A2>", "Ø"},
        {"<A3>", "Đ"},
        {"<A4>", "Þ"},
        {"<A5>", "Æ"},
        {"<A6>", "Œ"},
        {"<A7>", "ʹ"},
        {"<A8>", "·"},
        {"<A9>", "♭"},
        {"<AA>", "®"},
        {"<AB>", "±"},
        {"<AC>", "Ơ"},
        {"<AD>", "Ư"},
        {"<AE>", "ʼ"},
        {"<B0>", "ʻ"},
        {"<B1>", "ł"},
        {"<B2>", "ø"},
        {"<B3>", "đ"},
        {"<B4>", "þ"},
        {"<B5>", "æ"},
        {"<B6>", "œ"},
        {"<B7>", "ʺ"},
        {"<B8>", "ı"},
        {"<B9>", "£"},
        {"<BA>", "ð"},
        {"<BC>", "ơ"},
        {"<BD>", "ư"},
        {"<BE>", "□"},
        {"<BF>", "■"},
        {"<C0>", "°"},
        {"<C1>", "ℓ"},
        {"<C2>", "℗"},
        {"<C3>", "©"},
        {"<C4>", "♯"},
        {"<C5>", "¿"},
        {"<C6>", "¡"},
        {"<C7>", "ß"},
        {"<C8>", "€"},
        {"<CD>", "e"},
        {"<CE>", "o"},
        {"<CF>", "ß"},
        // ASCII is ASCII; bytes that ANSEL leaves undefined are no character.
        {"Smith, John @ 1 ~", "Smith, John @ 1 ~"},
        {"<80><9F><A0><AF><BB><C9><CC><D0><DF><FD><FF>",
         "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) expectDecoded(c);
}

// Each mark on a letter: the one character Unicode has for the pair, or the
// letter followed by the mark.
TEST(AnselTextTest, EachMarkFollowsItsLetterComposedWhereUnicodeHasOneCharacter) {
    const Case cases[] = {
        {"<E0>a", "ả"},
        {"<E1>e", "è"},
        {"<E2>e", "é"},
        {"<E3>o", "ô"},
        {"<E4>n", "ñ"},
        {"<E5>a", "ā"},
        {"<E6>g", "ğ"},
        {"<E7>z", "ż"},
        {"<E8>u", "ü"},
        {"<E9>s", "š"},
        {"<EA>a", "å"},
        {"<EB>t", "t\uFE20"},
        {"<EC>s", "s\uFE21"},
        {"<ED>g", "g\u0315"},
        {"<EE>o", "ő"},
        {"<EF>m", "m\u0310"},
        {"<F0>c", "ç"},
        {"<F1>e", "ę"},
        {"<F2>d", "ḍ"},
        {"<F3>u", "ṳ"},
        {"<F4>a", "ḁ"},
        {"<F5>a", "a\u0333"},
        {"<F6>a", "a\u0332"},
        {"<F7>s", "ș"},
        {"<F8>a", "a\u031C"},
        {"<F9>h", "ḫ"},
        {"<FA>n", "n\uFE22"},
        {"<FB>g", "g\uFE23"},
        {"<FC>o", "o\u0338"},
        {"<FE>k", "k\u0313"},
        // Capitals, ANSEL's own letters, and a pair Unicode has no character for.
        {"<E8>O", "Ö"},
        {"<E2>C", "Ć"},
        {"<E2><B2>", "ǿ"},
        {"<E5><B5>", "ǣ"},
        {"<E2><BC>", "ớ"},
        {"<E2>q", "q\u0301"},
    };
    for (const Case& c : cases) expectDecoded(c);
}

TEST(AnselTextTest, MarksInWordsOnSeveralLettersAndWithoutOne) {
    const Case cases[] = {
        {"Ren<E2>e /M<E8>uller/", "René /Müller/"},
        {"R<B2>nne", "Rønne"},
        {"<E9>Cap<E5>ek", "Čapēk"},
        // A ligature's halves go on the two letters they join.
        {"<EB>t<EC>s", "t\uFE20s\uFE21"},
        // Several marks stay combining characters, in their order.
        {"<E3><E1>a", "a\u0302\u0300"},
        // A mark with no letter stays where it stands.
        {"ab<E2>", "ab\u0301"},
        {"a<E2><E8>", "a\u0301\u0308"},
        {"a<E2>\nb", "a\u0301\nb"},
        {"<E2>", "\u0301"},
        // An undefined byte is a character of its own.
        {"<E2><FF>", "\uFFFD\u0301"},
        {"", ""},
    };
    for (const Case& c : cases) expectDecoded(c);
}

}  // namespace
