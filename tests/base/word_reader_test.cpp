/*
 * Checks VwReadWord and VwReadPosition on string streams. A word is taken after leading
 * whitespace, and the stream is left just past that word. At the end of input the word is cleared
 * and the call returns false. The position stays known until a read past the end fails.
 */
#include "base/word_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(WordReaderTest, ReadsOneWordAndLeavesTheRest) {
    std::istringstream in("  abc def");
    std::string word = "old";
    EXPECT_TRUE(VwReadWord(in, word));
    EXPECT_EQ(word, "abc");
    std::string rest;
    std::getline(in, rest);
    // The space before "def" is still in the stream, so the read stops at the end of the word
    // without consuming the delimiter.
    EXPECT_EQ(rest, " def");
}

TEST(WordReaderTest, EndOfInputGivesAnEmptyWordAndFails) {
    std::istringstream in(" \t\r\n");
    std::string word = "old";
    EXPECT_FALSE(VwReadWord(in, word));
    EXPECT_EQ(word, "");
    word = "again";
    EXPECT_FALSE(VwReadWord(in, word));
    EXPECT_EQ(word, "");
}

TEST(WordReaderTest, LongWordsAreReadWhole) {
    const std::string longWord(1000, 'x');
    std::istringstream in(longWord + " next");
    std::string word;
    VwReadWord(in, word);
    EXPECT_EQ(word, longWord);
    VwReadWord(in, word);
    EXPECT_EQ(word, "next");
}

TEST(WordReaderTest, PositionStaysKnownAtTheEndUntilAReadFails) {
    std::istringstream in("one two");
    std::string word;
    EXPECT_EQ(VwReadPosition(in), 0);
    VwReadWord(in, word);
    EXPECT_EQ(VwReadPosition(in), 3);
    VwReadWord(in, word);
    EXPECT_EQ(word, "two");
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(VwReadPosition(in), 7);
    VwReadWord(in, word);
    EXPECT_EQ(VwReadPosition(in), -1);
}

}  // namespace
