#pragma once

#include <string>

// Roman numerals, as the date formats print and read centuries and millennia.

// "-" before a negative number, "NA" for 0, and no upper bound (4000 is "MMMM").
std::string VwIntToRoman(int value);

// Letters in either case, other characters ignored, a leading "-" negates;
// -1 for a text that is no Roman numeral.
int VwRomanToInt(const std::string& text);
