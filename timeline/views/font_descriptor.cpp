/*
 * Reads and writes the text form of a GFontDescriptor. The helpers in the unnamed namespace turn
 * family words into numbers and back and read the size numbers. The parsing constructor walks the
 * text in one pass: first the flags, then the family, then the face, then the two sizes. format
 * writes the same parts in the same order. scale passes the new sizes through GToPixel, so they
 * stay within its bounds.
 */
#include "timeline/views/font_descriptor.h"

#include "base/string_utils.h"
#include "timeline/views/geometry.h"

#include <array>

namespace {

// Family words by family number; number 0 has none.
constexpr std::array<std::string_view, 6> kFamilyWords = {"",      "roman",  "script",
                                                          "swiss", "modern", "decorative"};
// The flags take indexes 0 to 3, so the family word starts at index 4.
constexpr size_t kFlagCount = 4;
// Shorter texts cannot hold a descriptor.
constexpr size_t kMinimumLength = 8;

// A word that is not in the table gives NONE, because the search never answers number 0.
int familyFromWord(std::string_view word) {
    for (size_t number = 1; number < kFamilyWords.size(); ++number) {
        if (kFamilyWords[number] == word) return static_cast<int>(number);
    }
    return GFontDescriptor::NONE;
}

std::string_view wordOfFamily(int family) {
    const bool known = family > 0 && family < static_cast<int>(kFamilyWords.size());
    return known ? kFamilyWords[family] : std::string_view("-");
}

int readNumber(std::string_view text) { return VwStringToInt(std::string(text)); }

}  // namespace

GFontDescriptor::GFontDescriptor(bool flag1, int height, int width, const std::string& face)
    : flag1(flag1), height(height), width(width), face(face) {}

GFontDescriptor::GFontDescriptor(std::string_view text) {
    // The minimum length ensures that indexes 0 to 3 exist.
    if (text.size() < kMinimumLength) return;
    flag1 = text[0] == '*';
    flag2 = text[1] == '*';
    flag3 = text[2] == '*';
    flag4 = text[3] == '*';
    // The family word sits between the flags and the first full stop after
    // them; a full stop among the flags is no separator.
    size_t faceStart = kFlagCount;
    // For "*---roman.arial+14+6" the stop is at 9, the family word "roman" gives 1, and the face
    // starts at 10.
    const size_t stop = text.find('.', kFlagCount);
    if (stop != std::string_view::npos) {
        family = familyFromWord(text.substr(kFlagCount, stop - kFlagCount));
        faceStart = stop + 1;
    }
    // With no '+', substr runs to the end of the text, so the face takes the rest.
    const size_t firstPlus = text.find('+', faceStart);
    face = std::string(text.substr(faceStart, firstPlus - faceStart));
    if (firstPlus == std::string_view::npos) return;
    const size_t secondPlus = text.find('+', firstPlus + 1);
    // With a single '+' present, the height and width keep their defaults.
    if (secondPlus == std::string_view::npos) return;
    height = readNumber(text.substr(firstPlus + 1, secondPlus - firstPlus - 1));
    width = readNumber(text.substr(secondPlus + 1));
}

std::string GFontDescriptor::format() const {
    std::string text;
    // For NONE, the "-" is read back as NONE.
    for (bool flag : {flag1, flag2, flag3, flag4}) text += flag ? '*' : '-';
    text += wordOfFamily(family);
    text += '.';
    text += face;
    text += '+';
    text += VwIntToString(height);
    text += '+';
    text += VwIntToString(width);
    return text;
}

void GFontDescriptor::scale(double factor) {
    // A height of 15 with a factor of 0.5 gives 7.
    height = GToPixel(height * factor);
    width = GToPixel(width * factor);
}
