/*
 * Checks that GFontDescriptor reads a text made of four flag characters, a family word closed by a
 * full stop, a face, and a height and width each led by a plus sign. It checks that the descriptor
 * writes this back in a normal form and that the written form reads back to an equal descriptor.
 * It also checks the constructor that takes a flag, height, width and face, and checks scaling.
 */
#include "timeline/views/font_descriptor.h"

#include <gtest/gtest.h>

namespace {

struct Fields {
    bool flag1, flag2, flag3, flag4;
    int family;
    const char* face;
    int height, width;
};

void expectFields(const GFontDescriptor& font, const Fields& f) {
    EXPECT_EQ(font.getFlag1(), f.flag1);
    EXPECT_EQ(font.getFlag2(), f.flag2);
    EXPECT_EQ(font.getFlag3(), f.flag3);
    EXPECT_EQ(font.getFlag4(), f.flag4);
    EXPECT_EQ(font.getFamily(), f.family);
    EXPECT_EQ(font.getFace(), f.face);
    EXPECT_EQ(font.getHeight(), f.height);
    EXPECT_EQ(font.getWidth(), f.width);
}

TEST(FontDescriptorTest, ReadsTextsAndWritesThemBack) {
    struct Case {
        const char* text;
        Fields fields;
        const char* written;
    };
    // Only '*' sets a flag; any other character clears it and is written back as '-'. Family words
    // match case-sensitively, so "Roman" and "unknown" give family 0, which is written as a lone
    // '-'. A missing or non-numeric number reads as 0, and numbers beyond int are clamped, so
    // 99999999999 becomes 2147483647.
    const Case cases[] = {
        {"----roman.arial+14+6",
         {false, false, false, false, 1, "arial", 14, 6},
         "----roman.arial+14+6"},
        {"*---swiss.x+8+4", {true, false, false, false, 3, "x", 8, 4}, "*---swiss.x+8+4"},
        {"-*x*decorative.Papyrus Bold+-3+ 12",
         {false, true, false, true, 5, "Papyrus Bold", -3, 12},
         "-*-*decorative.Papyrus Bold+-3+12"},
        {"----unknown.face+10+5",
         {false, false, false, false, 0, "face", 10, 5},
         "-----.face+10+5"},
        {"----Roman.face+1+1", {false, false, false, false, 0, "face", 1, 1}, "-----.face+1+1"},
        {"----roman.arial+14",
         {false, false, false, false, 1, "arial", 0, 0},
         "----roman.arial+0+0"},
        {"----arial+14+6", {false, false, false, false, 0, "arial", 14, 6}, "-----.arial+14+6"},
        {"----script.a.b", {false, false, false, false, 2, "a.b", 0, 0}, "----script.a.b+0+0"},
        {"----modern.f+x+", {false, false, false, false, 4, "f", 0, 0}, "----modern.f+0+0"},
        {"----roman.f+99999999999+-99999999999",
         {false, false, false, false, 1, "f", 2147483647, -2147483648},
         "----roman.f+2147483647+-2147483648"},
        // A full stop among the flags does not end the family word.
        {".---roman.x+1+1", {false, false, false, false, 1, "x", 1, 1}, "----roman.x+1+1"},
        {"...-roman+2+3", {false, false, false, false, 0, "roman", 2, 3}, "-----.roman+2+3"},
        {"----.a+", {false, false, false, false, 0, "", 0, 0}, "-----.+0+0"},
        {"", {false, false, false, false, 0, "", 0, 0}, "-----.+0+0"},
        {"********", {true, true, true, true, 0, "****", 0, 0}, "****-.****+0+0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GFontDescriptor font(c.text);
        expectFields(font, c.fields);
        EXPECT_EQ(font.format(), c.written);
        // Reading the written text again must give an equal descriptor, so the normal form keeps
        // everything that equality compares.
        EXPECT_EQ(GFontDescriptor(font.format()), font);
    }
}

TEST(FontDescriptorTest, BuiltFontsAndScaling) {
    GFontDescriptor font(true, 14, 7, "elite");
    expectFields(font, {true, false, false, false, 0, "elite", 14, 7});
    EXPECT_EQ(font.format(), "*----.elite+14+7");
    font.scale(1.5);
    // 14 * 1.5 = 21 and 7 * 1.5 = 10.5, which comes out as 10; the next scale by -0.1 turns 21
    // into -2.1, giving -2, and 10 into -1.
    EXPECT_EQ(font.getHeight(), 21);
    EXPECT_EQ(font.getWidth(), 10);
    font.scale(-0.1);
    EXPECT_EQ(font.getHeight(), -2);
    EXPECT_EQ(font.getWidth(), -1);
    font.setFlag1(false);
    // A default-built descriptor has no flags, family 0, an empty face and zero sizes.
    EXPECT_EQ(GFontDescriptor().format(), "-----.+0+0");
}

}  // namespace
