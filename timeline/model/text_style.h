#pragma once

#include "timeline/model/color.h"

// A colour handed to the drawing device with a flag of the caller's own.
struct ZuvColorOption {
    ZuvColorOption() = default;
    ZuvColorOption(const ZuvColor& color, int flag) : color(color), flag(flag) {}

    ZuvColor color;
    int flag = 0;
};

// How the drawing device sets a text: box size, format flags and colours.
class ZuvTextStyle {
  public:
    // Format flags. A centred text lies in the middle of the style's width; a
    // right-aligned one ends at the end of that width, or at its position
    // when the style has no width.
    static constexpr int kCentred = 1;
    static constexpr int kRightAligned = 2;

    // Storing a background colour means the default background is no longer used.
    void setBackground(const ZuvColor& color) {
        background = color;
        defaultBackground = false;
    }
    bool hasDefaultBackground() const { return defaultBackground; }

    int width = -1;
    int height = -1;
    int formatFlags = 0;
    bool defaultBackground = true;
    ZuvColor background{255, 255, 255};
    ZuvColor textColor{0, 0, 0};
    bool transparent = true;
};
