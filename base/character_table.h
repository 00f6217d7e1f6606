#pragma once

#include <initializer_list>
#include <string>

// One character and the text that stands for it.
struct VwCharacterReplacement {
    char character;
    const char* replacement;
};

// The text with each character of the table replaced by its text, in one pass,
// so that what a replacement writes is never replaced again.
std::string VwReplaceCharacters(const std::string& text,
                                std::initializer_list<VwCharacterReplacement> table);
