/*
 * Exercises the colour model: reading and printing the RGB(r,g,b) text form, conversion between
 * RGB and HSV, shifts of value, saturation and hue, the palette that steps away from a base
 * colour, and the defaults of text styles and colour options. Most checks are tables of cases run
 * under SCOPED_TRACE, so a failing row reports its own input.
 */
#include "timeline/model/color.h"
#include "timeline/model/palette.h"
#include "timeline/model/text_style.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, ReadsItsTextForm) {
    struct Case {
        const char* text;
        int red, green, blue;
        bool valid;
        const char* printed;
    };
    // Each row holds the text, the components left after the parse (-1 for those it did not fill),
    // whether the colour counts as valid, and its printed form. An invalid colour prints as
    // RGB(0,0,0). A component of exactly -1 makes even a complete parse invalid, while 300 and -5
    // are accepted. Letters read as 0 and still give a valid colour.
    const Case cases[] = {
        {"RGB(12,34,56)", 12, 34, 56, true, "RGB(12,34,56)"},
        {"RGB(12,34,56)tail", 12, 34, 56, true, "RGB(12,34,56)"},
        {"RGB( 7, 8, 9)", 7, 8, 9, true, "RGB(7,8,9)"},
        {"rgb(1,2,3)", -1, -1, -1, false, "RGB(0,0,0)"},
        {"RGB 1,2,3", -1, -1, -1, false, "RGB(0,0,0)"},
        {"RGB(300,-5,7)", 300, -5, 7, true, "RGB(300,-5,7)"},
        {"RGB(1,-1,3)", 1, -1, 3, false, "RGB(0,0,0)"},
        {"RGB(10,20)", 10, -1, -1, false, "RGB(0,0,0)"},
        {"RGB(10,20,30", 10, 20, -1, false, "RGB(0,0,0)"},
        {"RGB(a,b,c)", 0, 0, 0, true, "RGB(0,0,0)"},
        {"", -1, -1, -1, false, "RGB(0,0,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ZuvColor color{std::string(c.text)};
        EXPECT_EQ(color, ZuvColor(c.red, c.green, c.blue));
        EXPECT_EQ(color.isValid(), c.valid);
        // toString writes no spaces, so "RGB( 7, 8, 9)" comes back as "RGB(7,8,9)", and text after
        // the closing bracket is not kept.
        EXPECT_EQ(color.toString(), c.printed);
    }
}

TEST(ColorTest, HsvConversions) {
    // Pure red gives hue 0 with full saturation and value; a colour built from ZuvColor reports
    // alpha 0.
    const ZuvHsvColor red{ZuvColor(255, 0, 0)};
    EXPECT_EQ(red.getH(), 0);
    EXPECT_EQ(red.getS(), 255);
    EXPECT_EQ(red.getV(), 255);
    EXPECT_EQ(red.getAlpha(), 0);
    EXPECT_EQ(red.toColor(), ZuvColor(255, 0, 0));

    const ZuvHsvColor black{ZuvColor(0, 0, 0)};
    EXPECT_EQ(black.getH(), 0);
    EXPECT_EQ(black.getS(), 0);
    EXPECT_EQ(black.getV(), 0);

    // The three-number constructor clamps its inputs: hue 300 reads back as 255 and saturation -4
    // as 0. This path reports alpha 255, unlike the one built from a ZuvColor.
    EXPECT_EQ(ZuvHsvColor(300, -4, 12).getH(), 255);
    EXPECT_EQ(ZuvHsvColor(300, -4, 12).getS(), 0);
    EXPECT_EQ(ZuvHsvColor(300, -4, 12).getAlpha(), 255);

    // Every hue sector comes back to the colour it started from.
    const ZuvColor colors[] = {{0, 255, 0},   {0, 0, 255},     {255, 136, 17},
                               {1, 223, 235}, {102, 204, 255}, {179, 155, 72},
                               {255, 0, 128}, {128, 0, 255},   {200, 200, 200}};
    for (const ZuvColor& color : colors) {
        SCOPED_TRACE(color.toString());
        // The two free functions must undo each other exactly on every listed colour, including
        // the grey (200,200,200), which has no saturation.
        EXPECT_EQ(ZuvHsvToRgb(ZuvRgbToHsv(color)), color);
    }
}

TEST(ColorTest, ShadesClampAndRoundHalvesDown) {
    // 200 + 13.75 = 213.75 becomes 214, so a fraction above a half rounds up.
    EXPECT_EQ(ZuvShiftValue(ZuvColor(200, 200, 200), 13.75f), ZuvColor(214, 214, 214));
    // 250 - 62.5 = 187.5 becomes 187: an exact half rounds down.
    EXPECT_EQ(ZuvShiftValue(ZuvColor(250, 250, 250), -62.5f), ZuvColor(187, 187, 187));
    // 250 + 100 would pass the top, so each component stops at 255.
    EXPECT_EQ(ZuvShiftValue(ZuvColor(250, 250, 250), 100), ZuvColor(255, 255, 255));
    // Taking all the saturation out of red at full value leaves white.
    EXPECT_EQ(ZuvShiftSaturation(ZuvColor(255, 0, 0), -255), ZuvColor(255, 255, 255));
    EXPECT_EQ(ZuvShiftHue(ZuvColor(255, 0, 0), 85), ZuvColor(0, 255, 0));
}

TEST(ColorTest, PaletteGoesLighterOrDarkerAndWrapsBeforeItsLastShade) {
    struct Case {
        ZuvColor base;
        int count;
        std::vector<ZuvColor> handedOut;
    };
    const Case cases[] = {
        // Step 13.75: lighter.
        {{200, 200, 200}, 4, {{214, 214, 214}, {228, 228, 228}, {242, 242, 242}, {200, 200, 200}}},
        // Step 1.25 is below 5, so -62.5: darker, and 187.5 rounds down.
        {{250, 250, 250}, 4, {{187, 187, 187}, {124, 124, 124}, {61, 61, 61}, {250, 250, 250}}},
        // No steps asked for: one step, never a division by zero.
        {{250, 250, 250}, 0, {{250, 250, 250}, {250, 250, 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toString() + " " + std::to_string(c.count));
        // With count 4 and base 200, the first three shades are the base plus one, two and three
        // steps of 13.75, rounded: 214, 228, 242. The fourth call hands back the base instead of
        // reaching 255.
        ZuvPalette palette(c.base, c.count);
        EXPECT_EQ(palette.getColor(), c.base);
        for (const ZuvColor& expected : c.handedOut) EXPECT_EQ(palette.nextColor(), expected);
    }
}

TEST(ColorTest, TextStyleAndColorOptionDefaults) {
    ZuvTextStyle style;
    EXPECT_EQ(style.width, -1);
    EXPECT_EQ(style.height, -1);
    EXPECT_EQ(style.formatFlags, 0);
    // The style starts on its default white background; setBackground both stores the colour and
    // clears the default flag, as the next checks show.
    EXPECT_TRUE(style.hasDefaultBackground());
    EXPECT_EQ(style.background, ZuvColor(255, 255, 255));
    EXPECT_EQ(style.textColor, ZuvColor(0, 0, 0));
    EXPECT_TRUE(style.transparent);
    style.setBackground(ZuvColor(1, 2, 3));
    EXPECT_FALSE(style.hasDefaultBackground());
    EXPECT_EQ(style.background, ZuvColor(1, 2, 3));

    // A default-built option holds an invalid colour and a zero flag.
    const ZuvColorOption option;
    EXPECT_FALSE(option.color.isValid());
    EXPECT_EQ(option.flag, 0);
}

}  // namespace
