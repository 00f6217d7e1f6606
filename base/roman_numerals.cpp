/*
 * Converts ints to Roman numerals and back. Writing subtracts the largest fitting amounts of
 * kAmounts in turn, so 1994 gives M, CM, XC, IV: MCMXCIV. Reading walks the letters from right to
 * left through addLetter, which uses the running total to decide whether a letter adds or
 * subtracts.
 */
#include "base/roman_numerals.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

struct RomanAmount {
    int amount;
    const char* letters;
};

constexpr RomanAmount kAmounts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                    {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                    {5, "V"},    {4, "IV"},   {1, "I"}};

// The running total after one more letter, read from the right; -1 for a
// letter that cannot stand there.
long long addLetter(long long total, char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'I':
            if (total <= 4) {
                return total + 1;
            }
            return total == 5 || total == 10 ? total - 1 : -1;
        case 'V':
            return total <= 3 ? total + 5 : -1;
        case 'X':
            // X subtracts once the total has reached 50: XL reads 50 then 40, and XC reads 100
            // then 90.
            return total < 50 ? total + 10 : total - 10;
        case 'L':
            return total + 50;
        case 'C':
            return total < 500 ? total + 100 : total - 100;
        case 'D':
            return total + 500;
        case 'M':
            return total + 1000;
        default:
            // Letters outside the seven, the '-' included, leave the total unchanged.
            return total;
    }
}

}  // namespace

std::string VwIntToRoman(int value) {
    if (value == 0) {
        return "NA";
    }
    std::string text = value < 0 ? "-" : "";
    long long rest = std::llabs(static_cast<long long>(value));
    for (const RomanAmount& step : kAmounts) {
        for (; rest >= step.amount; rest -= step.amount) {
            text += step.letters;
        }
    }
    return text;
}

int VwRomanToInt(const std::string& text) {
    long long total = 0;
    for (auto letter = text.rbegin(); letter != text.rend(); ++letter) {
        total = addLetter(total, *letter);
        // A numeral beyond the int range is as unreadable as a misplaced letter.
        if (total < 0 || total > INT_MAX) {
            return -1;
        }
    }
    const int value = static_cast<int>(total);
    // addLetter skipped the leading '-', so the sign is applied here.
    return !text.empty() && text.front() == '-' ? -value : value;
}
