/*
 * Pins the behaviour of the narrow and wide string helpers through table-driven cases and direct
 * expectations, with the edge cases each one must keep: empty input, unmatched delimiters,
 * overlapping patterns and size thresholds.
 */
#include "base/string_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(StringUtilsTest, TrimsBlanksAndTabs) {
    EXPECT_EQ(VwTrim("  a b\t"), "a b");
    EXPECT_EQ(VwTrim("   "), "");
    EXPECT_EQ(VwTrim(std::wstring(L"   ")), L"");
    EXPECT_EQ(VwTrim(std::wstring(L"\tx ")), L"x");
    // Only blanks and tabs count as trimmable; newlines stay.
    EXPECT_EQ(VwTrim("\na\n"), "\na\n");
}

TEST(StringUtilsTest, ChangesCase) {
    // The narrow versions change only ASCII letters and leave the multibyte É and é as they are,
    // while the wide versions map accented letters too.
    EXPECT_EQ(VwToLower("ÉCOLE Abc"), "École abc");
    EXPECT_EQ(VwToUpper("école abc"), "éCOLE ABC");
    EXPECT_EQ(VwToLower(std::wstring(L"ÉCOLE")), L"école");
    EXPECT_EQ(VwToUpper(std::wstring(L"école")), L"ÉCOLE");
    struct Case {
        const char* text;
        const char* capitalized;
    };
    // A narrow accented lowercase first letter becomes the plain capital ("à" gives "A", "ê" gives
    // "E"), except "é", which gives "É"; "ñ", digits and the empty string are unchanged.
    const Case cases[] = {{"école", "École"}, {"à la", "A la"}, {"âme", "Ame"}, {"être", "Etre"},
                          {"èze", "Eze"},     {"île", "Ile"},   {"ùx", "Ux"},   {"abc", "Abc"},
                          {"", ""},           {"1a", "1a"},     {"ñ", "ñ"}};
    for (const Case& c : cases) {
        EXPECT_EQ(VwCapitalize(std::string(c.text)), c.capitalized) << c.text;
    }
    EXPECT_EQ(VwCapitalize(std::wstring(L"février")), L"Février");
    EXPECT_EQ(VwCapitalize(std::wstring()), L"");
}

TEST(StringUtilsTest, NumbersAndSizes) {
    EXPECT_EQ(VwIntToString(-42), "-42");
    EXPECT_EQ(VwDoubleToString(1.5), "1.5");
    EXPECT_EQ(VwDoubleToString(1e20), "1e+20");
    EXPECT_EQ(VwStringToInt("  -17x"), -17);
    EXPECT_EQ(VwStringToInt("x"), 0);
    EXPECT_EQ(VwStringToDouble(" 2.5"), 2.5);
    struct Case {
        int bytes;
        const char* text;
    };
    // Sizes below 1024 stay in "oct."; 1536 / 1024 = 1.5 Ko; 1048575 is still below 1048576 and so
    // stays in Ko, where 1023.999 prints as "1024"; negatives stay in bytes.
    const Case sizes[] = {{512, "512 oct."}, {1023, "1023 oct."},  {1024, "1 Ko"},
                          {1536, "1.5 Ko"},  {1048575, "1024 Ko"}, {1048576, "1 Mo"},
                          {-5, "-5 oct."}};
    for (const Case& c : sizes) {
        std::string text;
        VwSizeToText(c.bytes, text);
        EXPECT_EQ(text, c.text);
    }
    // 1.5 * 1048576 = 1572864; an unknown unit reads as bytes, and text with no number gives 0.
    EXPECT_EQ(VwTextToSize("1.5 Mo"), 1572864);
    EXPECT_EQ(VwTextToSize("2 Ko"), 2048);
    EXPECT_EQ(VwTextToSize("3 bytes"), 3);
    EXPECT_EQ(VwTextToSize("none"), 0);
}

TEST(StringUtilsTest, Quotes) {
    EXPECT_EQ(VwQuote("a"), "\"a\"");
    EXPECT_EQ(VwUnquote("\"abc\""), "abc");
    // A lone quote, escaped quotes and a quote on one side only are all stripped.
    EXPECT_EQ(VwUnquote("\""), "");
    EXPECT_EQ(VwUnquote("\\\""), "");
    EXPECT_EQ(VwUnquote(""), "");
    EXPECT_EQ(VwUnquote("\\\"abc\\\""), "abc");
    EXPECT_EQ(VwUnquote("\"abc"), "abc");
    EXPECT_EQ(VwUnquote("abc\""), "abc");
    EXPECT_EQ(VwDoubleBackslashes("a\\b"), "a\\\\b");
}

TEST(StringUtilsTest, ReplacesCountsAndRemoves) {
    // Matches are taken left to right without overlap ("aaa" gives "b" then "a"), replaced text is
    // not searched again, and an empty pattern changes nothing.
    EXPECT_EQ(VwReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(VwReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(VwReplaceAll("aXa", "a", "aa"), "aaXaa");
    EXPECT_EQ(VwReplaceAll(std::wstring(L"é-é"), L"é", L"e"), L"e-e");
    EXPECT_EQ(VwCountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(VwCountOccurrences("abc", ""), 0);
    // A trailing newline does not start an extra line.
    EXPECT_EQ(VwCountLines("a\nb\n"), 2);
    EXPECT_EQ(VwRemoveEnclosed(L"a(b)c(d)e", L'(', L')'), L"ace");
    // The first closing mark ends the removal whatever the nesting, so "((b)" goes and ")d" stays;
    // an unclosed opener removes to the end.
    EXPECT_EQ(VwRemoveEnclosed(L"a((b)c)d", L'(', L')'), L"ac)d");
    EXPECT_EQ(VwRemoveEnclosed(L"a(bc", L'(', L')'), L"a");
}

TEST(StringUtilsTest, SplitsWithAndWithoutQuotes) {
    std::map<int, std::string> pieces;
    // With a quote character, a quoted comma stays inside one piece, quotes kept. Empty pieces are
    // dropped and keys stay consecutive. An unclosed quote drops the rest. A quote character of 0
    // turns quoting off. Each call replaces the map's contents.
    VwSplit("a,\"b,c\",d", ',', pieces, '"');
    EXPECT_EQ(pieces, (std::map<int, std::string>{{0, "a"}, {1, "\"b,c\""}, {2, "d"}}));
    VwSplit("a,,b", ',', pieces, 0);
    EXPECT_EQ(pieces, (std::map<int, std::string>{{0, "a"}, {1, "b"}}));
    VwSplit("a,\"b,c", ',', pieces, '"');
    EXPECT_EQ(pieces, (std::map<int, std::string>{{0, "a"}}));
    VwSplit("a,\"b,c", ',', pieces, 0);
    EXPECT_EQ(pieces, (std::map<int, std::string>{{0, "a"}, {1, "\"b"}, {2, "c"}}));
    std::map<int, std::wstring> widePieces;
    VwSplit(L";x;;y;", L';', widePieces);
    EXPECT_EQ(widePieces, (std::map<int, std::wstring>{{0, L"x"}, {1, L"y"}}));
}

TEST(StringUtilsTest, ReadsTokens) {
    const char* line = "abc def";
    std::string token;
    // The pointer overload returns the position just past the token; the third argument is the
    // offset to start reading from.
    const char* after = VwReadToken(line, token, 0);
    EXPECT_EQ(token, "abc");
    EXPECT_EQ(after, line + 3);
    after = VwReadToken(line, token, 4);
    EXPECT_EQ(token, "def");
    EXPECT_EQ(after, line + 7);
    EXPECT_EQ(VwReadToken(static_cast<const char*>(nullptr), token, 0), nullptr);
    std::wstring wide;
    // With a narrow line and a wide token, an index comes back instead: "é" fills bytes 2 and 3,
    // so reading ends at 4.
    EXPECT_EQ(VwReadToken("x é", wide, 2), 4);
    EXPECT_EQ(wide, L"é");
    const wchar_t* wideLine = L"  long";
    EXPECT_EQ(VwReadToken(wideLine, wide, 0), wideLine + 4);
    EXPECT_EQ(wide, L"long");
    const std::string longWord(300, 'w');
    VwReadToken(longWord.c_str(), token, 0);
    // The token is cut to 256 characters.
    EXPECT_EQ(token.size(), 256u);
}

}  // namespace
