/*
 * Tests for conversion between ints and Roman numerals, including a '-' sign, "NA" for zero, runs
 * of M beyond 3999, case-insensitive reading and -1 for an ill-formed numeral.
 */
#include "base/roman_numerals.h"

#include <gtest/gtest.h>

namespace {

TEST(RomanNumeralsTest, WritesNumbers) {
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {{1999, "MCMXCIX"}, {-14, "-XIV"}, {0, "NA"},      {4000, "MMMM"},
                          {20, "XX"},        {4, "IV"},     {944, "CMXLIV"}};
    for (const Case& c : cases) {
        EXPECT_EQ(VwIntToRoman(c.value), c.text) << c.value;
    }
}

TEST(RomanNumeralsTest, ReadsNumerals) {
    struct Case {
        const char* text;
        int value;
    };
    // Reading accepts "IIII", stops at a space ("X Y" gives 10) and gives 0 for empty text.
    const Case cases[] = {{"XIV", 14},   {"XCIX", 99}, {"MCMXCIX", 1999}, {"IIII", 4},
                          {"iv", 4},     {"VV", -1},   {"IXI", -1},       {"xxi", 21},
                          {"-XIV", -14}, {"", 0},      {"X Y", 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(VwRomanToInt(c.text), c.value) << c.text;
    }
    // Beyond the int range a numeral is as unreadable as a misplaced letter.
    EXPECT_EQ(VwRomanToInt(std::string(2200000, 'M')), -1);
}

TEST(RomanNumeralsTest, RoundTripsCenturies) {
    for (int value = -3000; value <= 3000; ++value) {
        // Zero is skipped because it is written as "NA" rather than as a numeral.
        if (value != 0) {
            ASSERT_EQ(VwRomanToInt(VwIntToRoman(value)), value);
        }
    }
}

}  // namespace
