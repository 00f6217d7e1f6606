#pragma once

#include <string>

// An RGB colour whose components may be unset (-1). Components are not
// limited to 0..255: whatever a text gives is kept.
class ZuvColor {
  public:
    ZuvColor() = default;
    ZuvColor(int red, int green, int blue) : red_(red), green_(green), blue_(blue) {}
    // "RGB(r,g,b)"; anything else leaves the colour unset, and a text cut
    // short leaves the missing components unset.
    explicit ZuvColor(const std::string& text);

    bool operator==(const ZuvColor& other) const = default;
    bool isValid() const { return red_ != -1 && green_ != -1 && blue_ != -1; }
    void clear() { *this = ZuvColor(); }

    int getRed() const { return red_; }
    int getGreen() const { return green_; }
    int getBlue() const { return blue_; }

    // "RGB(r,g,b)"; an invalid colour is written "RGB(0,0,0)".
    std::string toString() const;

  private:
    int red_ = -1;
    int green_ = -1;
    int blue_ = -1;
};

// A colour as hue, saturation and value, each on a 0..255 scale (a hue of
// 255 is 360 degrees). The arithmetic is done in 32-bit floats on purpose:
// stored shades depend on its exact rounding.
class ZuvHsvColor {
  public:
    ZuvHsvColor(float h, float s, float v) : ZuvHsvColor(255, h, s, v) {}
    ZuvHsvColor(int alpha, float h, float s, float v);
    explicit ZuvHsvColor(const ZuvColor& color);

    float getH() const { return h_; }
    float getS() const { return s_; }
    float getV() const { return v_; }
    int getAlpha() const { return alpha_; }

    ZuvColor toColor() const;

  private:
    friend ZuvHsvColor ZuvRgbToHsv(const ZuvColor& color);
    ZuvHsvColor() = default;

    float h_ = 0;
    float s_ = 0;
    float v_ = 0;
    int alpha_ = 0;
};

ZuvHsvColor ZuvRgbToHsv(const ZuvColor& color);
ZuvColor ZuvHsvToRgb(const ZuvHsvColor& color);

// A new colour whose hue, saturation or value is moved by the amount and kept
// within 0..255.
ZuvColor ZuvShiftHue(const ZuvColor& color, float amount);
ZuvColor ZuvShiftSaturation(const ZuvColor& color, float amount);
ZuvColor ZuvShiftValue(const ZuvColor& color, float amount);
