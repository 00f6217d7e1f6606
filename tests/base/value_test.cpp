/*
 * Tests VwValue and VwKey. A VwValue is built from a number, character, flag, text or key and read
 * back as text, number or flag. Streams read it one whitespace-separated or quoted token at a
 * time, and a key is read from and written as "class:id" text. A value is checked against exact
 * text forms, and keys also by how they order and compare.
 */
#include "base/value.h"
#include "base/key.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Doubles are written with six significant digits, so 2/3 gives "0.666667" and 1e20 gives "1e+20".
// A blank or tab character gives empty text. VwKey(12, 7) has id 12 and class 7, and its value
// text is the id alone.
TEST(ValueTest, BuiltFromNumbersCharactersAndTexts) {
    struct Case {
        VwValue value;
        const char* text;
    };
    const Case cases[] = {
        {VwValue(-42), "-42"},
        {VwValue(123456789L), "123456789"},
        {VwValue(0.1), "0.1"},
        {VwValue(2.0 / 3.0), "0.666667"},
        {VwValue(1.0), "1"},
        {VwValue(1e20), "1e+20"},
        {VwValue(static_cast<unsigned char>('x')), "x"},
        {VwValue(static_cast<unsigned char>(' ')), ""},
        {VwValue(static_cast<unsigned char>('\t')), ""},
        {VwValue(true), "true"},
        {VwValue(false), "false"},
        {VwValue("two words"), "two words"},
        {VwValue(std::string("text")), "text"},
        {VwValue(static_cast<const char*>(nullptr)), ""},
        {VwValue(VwKey(12, 7)), "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.asString(), c.text);
    }
}

TEST(ValueTest, ReadsBackNumbersAndFlags) {
    struct Case {
        const char* text;
        long number;
        double real;
        bool nonBlank;
        bool isTrue;
    };
    const Case cases[] = {
        {"12abc", 12, 12, true, false}, {"abc", 0, 0, true, false},
        {"  -7", -7, -7, true, false},  {"2.5e1x", 2, 25, true, false},
        {"false", 0, 0, true, false},   {"0", 0, 0, true, false},
        {"", 0, 0, false, false},       {" \t\n", 0, 0, false, false},
        {"true", 0, 0, true, true},     {"TRUE", 0, 0, true, true},
        {"True", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VwValue value(c.text);
        EXPECT_EQ(value.toLong(), c.number);
        EXPECT_EQ(value.toInt(), static_cast<int>(c.number));
        EXPECT_DOUBLE_EQ(value.toDouble(), c.real);
        EXPECT_EQ(value.toBool(), c.nonBlank);
        EXPECT_EQ(value.isTrue(), c.isTrue);
    }
}

TEST(ValueTest, ComparesCopiesAndClears) {
    VwValue value("a");
    VwValue copy = value;
    EXPECT_EQ(copy, value);
    copy = VwValue("b");
    EXPECT_NE(copy, value);
    EXPECT_FALSE(value.isEmpty());
    value.clear();
    EXPECT_TRUE(value.isEmpty());
    // Unlike a VwValue built from a key, text holding a class keeps it when read as a key.
    EXPECT_EQ(VwValue("7:12").toKey().toString(true), "7:12");

    std::ostringstream out;
    // The text holds a NUL byte, and writing to a stream stops there, leaving "ab".
    out << VwValue(std::string("ab\0cd", 5));
    EXPECT_EQ(out.str(), "ab");
    urdal::test::LogCapture log;
    vwout() << VwValue("shown");
    EXPECT_EQ(log.text(), "shown");
}

// Leading whitespace, newlines included, is skipped. Reading stops right after a word or closing
// quote, so the whitespace that follows stays in the stream. Backslash escapes inside quotes are
// kept as written, not decoded: "\"a\\\"b\"" gives a\"b.
TEST(ValueTest, ReadsTokens) {
    struct Case {
        const char* input;
        const char* value;
        const char* rest;
    };
    const Case cases[] = {
        {"\"a\\\"b\" rest", "a\\\"b", " rest"},
        {"  word next", "word", " next"},
        {"\n\t\"two words\"\nnext", "two words", "\nnext"},
        {"\"\" after", "", " after"},
        {"\"ends with \\\\\" after", "ends with \\\\", " after"},
        {"last", "last", ""},
        {"\"quoted last\"", "quoted last", ""},
        {"\"crlf\"\r\nnext", "crlf", "\r\nnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        VwValue value("old");
        in >> value;
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(value.asString(), c.value);
        in.clear();
        std::string rest(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(rest, c.rest);
    }
}

// Input of only whitespace sets failbit and empties the value.
TEST(ValueTest, TokenReaderAtEndAndWithUnclosedQuote) {
    std::istringstream empty("   \n ");
    VwValue value("old");
    empty >> value;
    EXPECT_TRUE(empty.fail());
    EXPECT_TRUE(value.isEmpty());

    urdal::test::LogCapture log;
    // An unclosed quote empties the value and logs the line. The next read resumes just after the
    // opening quote, so "never" comes back as a plain word.
    std::istringstream unclosed("\"never closed\nnext");
    unclosed >> value;
    EXPECT_TRUE(value.isEmpty());
    EXPECT_NE(log.text().find("] Missing ending quote in line: \"never closed\n"),
              std::string::npos);
    unclosed >> value;
    EXPECT_EQ(value.asString(), "never");

    // An escaped quote does not close the token. The logged line drops the "\r", and the stream is
    // not failed. The following read returns the word a\" up to the blank.
    std::istringstream unclosedAtEnd("\"a\\\" b\r\n");
    unclosedAtEnd >> value;
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(unclosedAtEnd.fail());
    EXPECT_NE(log.text().find("] Missing ending quote in line: \"a\\\" b\n"), std::string::npos);
    unclosedAtEnd >> value;
    EXPECT_EQ(value.asString(), "a\\\"");
}

// 1000-character tokens, quoted and bare, come back whole, and reading continues on the next line.
TEST(ValueTest, LongLinesDoNotStopTheReading) {
    const std::string longText(1000, 'x');
    std::istringstream in("\"" + longText + "\" " + longText + "\nnext \"after\"\n");
    VwValue value;
    for (const std::string& expected :
         {longText, longText, std::string("next"), std::string("after")}) {
        in >> value;
        EXPECT_EQ(value.asString(), expected);
    }
}

// Known escapes are \n, \t, \b, \" and \\. An unknown one such as \q drops the backslash, and a
// lone trailing backslash stays. One left-to-right pass turns "\\\\n" into backslash and n, not a
// newline.
TEST(ValueTest, Escapes) {
    EXPECT_EQ(VwUnescape("\\n\\t"), "\n\t");
    EXPECT_EQ(VwUnescape("a\\\"b\\\\c\\bd\\q"), "a\"b\\c\bdq");
    EXPECT_EQ(VwUnescape("tail\\"), "tail\\");
    EXPECT_EQ(VwUnescape("\\\\n"), "\\n");
    EXPECT_EQ(VwValue("x\\ty").unescaped(), "x\ty");
    EXPECT_EQ(VwEscapeNewlines("x\ny"), "x\\ny");
    EXPECT_EQ(VwEscapeNewlines("\n\n"), "\\n\\n");
}

// Each key starts as id 9, class 3, serial 2, and the serial survives every read. "x:5" keeps
// class 3, "4:y" keeps id 9, and a word with no colon sets class 0: "12" gives 0:12 and "junk"
// gives 0:9.
TEST(KeyTest, ReadsAndWritesKeys) {
    struct Case {
        const char* word;
        int classId;
        int id;
    };
    const Case cases[] = {
        {"7:12", 7, 12}, {"12", 0, 12}, {"x:5", 3, 5}, {"4:y", 4, 9}, {"junk", 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        VwKey key(9, 3);
        key.setSerial(2);
        std::istringstream in(c.word);
        in >> key;
        EXPECT_EQ(key.getClassId(), c.classId);
        EXPECT_EQ(key.getId(), c.id);
        EXPECT_EQ(key.getSerial(), 2);
    }
    VwKey key(12, 7);
    key.setSerial(3);
    // toFullString writes class:id(serial). toString(false) and the stream write the id alone.
    EXPECT_EQ(key.toFullString(), "7:12(3)");
    EXPECT_EQ(key.toString(false), "12");
    EXPECT_EQ(key.toString(true), "7:12");
    urdal::test::LogCapture log;
    vwout() << key;
    EXPECT_EQ(log.text(), "12");
}

// A default key is null. A serial alone makes it non-null but still not defined.
TEST(KeyTest, StatesAndIncrements) {
    VwKey key;
    EXPECT_TRUE(key.isNull());
    key.setSerial(1);
    EXPECT_FALSE(key.isNull());
    EXPECT_TRUE(key.hasSerial());
    EXPECT_FALSE(key.isDefined());

    VwKey counted(5, 2);
    counted.setSerial(8);
    EXPECT_EQ((++counted).getId(), 6);
    // The copy returned by postfix ++ holds only the old id 6, with class and serial 0. The key
    // itself keeps class 2 and serial 8 and moves on to id 7.
    const VwKey old = counted++;
    EXPECT_EQ(old.toFullString(), "0:6(0)");
    EXPECT_EQ(counted.toFullString(), "2:7(8)");
    // getId returns a reference, so assigning through it changes the key.
    counted.getId() = 40;
    EXPECT_EQ(counted.getId(), 40);
}

// Keys with zero id and class order by serial. Otherwise class is compared before id, so (5,1)
// comes before (1,2). Defined keys that differ only in serial are equal. A key with zero id and
// class equals another key exactly when their serials match.
TEST(KeyTest, OrderAndEquality) {
    auto keyOf = [](int id, int classId, int serial) {
        VwKey key(id, classId);
        key.setSerial(serial);
        return key;
    };
    EXPECT_TRUE(keyOf(0, 0, 3) < keyOf(0, 0, 5));
    EXPECT_TRUE(keyOf(5, 1, 9) < keyOf(1, 2, 0));
    EXPECT_TRUE(keyOf(1, 2, 0) < keyOf(2, 2, 0));
    EXPECT_EQ(keyOf(5, 1, 3), keyOf(5, 1, 4));
    EXPECT_NE(keyOf(5, 1, 3), keyOf(5, 2, 3));
    EXPECT_EQ(keyOf(5, 1, 3), keyOf(0, 0, 3));
    EXPECT_NE(keyOf(5, 1, 3), keyOf(0, 0, 4));
}

}  // namespace
