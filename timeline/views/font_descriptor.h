#pragma once

#include <string>
#include <string_view>

// A font as views store it in their properties and hand it to a drawing
// device. Its text form is four flag characters ('*' set, '-' clear), the
// family word, a full stop, the face name, then "+height+width":
// "*---roman.arial+14+6". What the flags and the width mean is the device's
// business; elements use the height as the height of one line of text.
class GFontDescriptor {
  public:
    enum Family { NONE = 0, ROMAN = 1, SCRIPT = 2, SWISS = 3, MODERN = 4, DECORATIVE = 5 };

    GFontDescriptor() = default;
    GFontDescriptor(bool flag1, int height, int width, const std::string& face);
    // Reads the text form; a text that is too short to hold one gives the
    // default descriptor, and whatever part is missing keeps its default.
    explicit GFontDescriptor(std::string_view text);

    // The text form. A family outside 1 to 5 is written "-".
    std::string format() const;

    bool getFlag1() const { return flag1; }
    bool getFlag2() const { return flag2; }
    bool getFlag3() const { return flag3; }
    bool getFlag4() const { return flag4; }
    void setFlag1(bool flag) { flag1 = flag; }
    int getHeight() const { return height; }
    int getWidth() const { return width; }
    int getFamily() const { return family; }
    const std::string& getFace() const { return face; }

    // Both sizes multiplied, each truncated towards zero.
    void scale(double factor);

    bool operator==(const GFontDescriptor& other) const = default;

  private:
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    bool flag4 = false;
    int height = 0;
    int width = 0;
    int family = NONE;
    std::string face;
};
