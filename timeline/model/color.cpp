/*
 * Parses and prints colours as "RGB(r,g,b)" text and converts between RGB and an HSV form whose
 * channels share a 0..255 scale. ZuvRgbToHsv finds the hue in degrees and scales it by 0.7083333,
 * so 360 degrees maps to about 255. ZuvHsvToRgb undoes that scale and rebuilds the channels in
 * 60-degree sectors from value, chroma and minimum, rounding halves down. The shift functions
 * convert to HSV, move one channel, clamp it and convert back.
 */
#include "timeline/model/color.h"

#include "base/string_utils.h"

#include <algorithm>
#include <cmath>

namespace {

float clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }

// Halves go down: the ceiling wins only when strictly nearer.
float roundHalfDown(float value) {
    const float floor = std::floor(value);
    const float ceiling = std::ceil(value);
    // For 2.5 both distances are 0.5, which is not strictly less, so 2 is chosen; 2.6 gives 3, and
    // an integer gives itself.
    return ceiling - value < value - floor ? ceiling : floor;
}

// Clamping before the cast keeps the result in 0..255: -3.7 becomes 0 and 300.2 becomes 255.
int toComponent(float value) { return static_cast<int>(roundHalfDown(clamp(value, 0, 255))); }

// The sector follows the largest channel; a tie involving green takes the green branch, and a tie
// of red and blue takes the blue one. Grey, with delta 0, has hue 0.
float hueDegrees(float r, float g, float b, float max, float delta) {
    if (delta == 0) return 0;
    float hue;
    if (max == g) {
        hue = (b - r) / delta * 60 + 120;
    } else if (max == b) {
        hue = (r - g) / delta * 60 + 240;
    } else {
        hue = (g - b) / delta * 60;
        // In the red sector a negative share is lifted by 360: r=255, g=0, b=51 gives
        // (0-51)/255*60 = -12, then 348.
        if (b > g) hue += 360;
    }
    return hue < 0 ? hue + 360 : hue;
}

ZuvColor shift(const ZuvColor& color, float dh, float ds, float dv) {
    const ZuvHsvColor hsv(color);
    // A hue moved past 255 stops at 255 rather than wrapping round to red.
    return ZuvHsvColor(clamp(hsv.getH() + dh, 0, 255), clamp(hsv.getS() + ds, 0, 255),
                       clamp(hsv.getV() + dv, 0, 255))
        .toColor();
}

}  // namespace

ZuvColor::ZuvColor(const std::string& text) {
    static const std::string kPrefix = "RGB(";
    // Text not starting exactly with "RGB(" leaves all three components at -1.
    if (text.compare(0, kPrefix.size(), kPrefix) != 0) return;
    const std::size_t redEnd = text.find(',', kPrefix.size());
    if (redEnd == std::string::npos) return;
    // Each component is read as soon as its separator is found, so "RGB(1,2" keeps red 1 and
    // leaves green and blue at -1.
    red_ = VwStringToInt(text.substr(kPrefix.size(), redEnd - kPrefix.size()));
    const std::size_t greenEnd = text.find(',', redEnd + 1);
    if (greenEnd == std::string::npos) return;
    green_ = VwStringToInt(text.substr(redEnd + 1, greenEnd - redEnd - 1));
    const std::size_t blueEnd = text.find(')', greenEnd + 1);
    if (blueEnd == std::string::npos) return;
    blue_ = VwStringToInt(text.substr(greenEnd + 1, blueEnd - greenEnd - 1));
}

std::string ZuvColor::toString() const {
    if (!isValid()) return "RGB(0,0,0)";
    return "RGB(" + std::to_string(red_) + "," + std::to_string(green_) + "," +
           std::to_string(blue_) + ")";
}

ZuvHsvColor::ZuvHsvColor(int alpha, float h, float s, float v)
    : h_(clamp(h, 0, 255)), s_(clamp(s, 0, 255)), v_(clamp(v, 0, 255)), alpha_(alpha) {}

ZuvHsvColor::ZuvHsvColor(const ZuvColor& color) : ZuvHsvColor(ZuvRgbToHsv(color)) {}

ZuvColor ZuvHsvColor::toColor() const { return ZuvHsvToRgb(*this); }

ZuvHsvColor ZuvRgbToHsv(const ZuvColor& color) {
    const float r = static_cast<float>(color.getRed());
    const float g = static_cast<float>(color.getGreen());
    const float b = static_cast<float>(color.getBlue());
    ZuvHsvColor hsv;
    const float max = std::max({r, g, b});
    // A colour with no positive channel keeps the default HSV of 0, 0, 0 with alpha 0.
    if (!(max > 0)) return hsv;
    const float delta = max - std::min({r, g, b});
    // 348 degrees times 0.7083333 gives a stored hue of about 246.5.
    hsv.h_ = hueDegrees(r, g, b, max, delta) * 0.7083333f;
    // Value is the largest channel, and saturation is the spread as a share of it, both on 0..255.
    hsv.s_ = delta / max * 255;
    hsv.v_ = max;
    return hsv;
}

ZuvColor ZuvHsvToRgb(const ZuvHsvColor& color) {
    const float v = color.getV();
    const float s = color.getS();
    // With no saturation the colour is grey: each channel is the value, rounded.
    if (s == 0) return ZuvColor(toComponent(v), toComponent(v), toComponent(v));
    // c is the chroma and m the smallest channel; in each sector below, one channel sits at v, one
    // at m, and the third moves linearly between them.
    const float c = v * s / 255;
    const float m = v - c;
    const float hue = color.getH() * 360 / 255;
    float r = 0, g = 0, b = 0;
    if (hue < 60) {
        r = v, g = hue * c / 60 + m, b = m;
    } else if (hue < 120) {
        r = -(hue - 120) * c / 60 + m, g = v, b = m;
    } else if (hue < 180) {
        r = m, g = v, b = (hue - 120) * c / 60 + m;
    } else if (hue < 240) {
        r = m, g = -(hue - 240) * c / 60 + m, b = v;
    } else if (hue < 300) {
        r = (hue - 240) * c / 60 + m, g = m, b = v;
    } else if (hue <= 360) {
        r = v, g = m, b = -(hue - 360) * c / 60 + m;
    }
    return ZuvColor(toComponent(r), toComponent(g), toComponent(b));
}

ZuvColor ZuvShiftHue(const ZuvColor& color, float amount) { return shift(color, amount, 0, 0); }

ZuvColor ZuvShiftSaturation(const ZuvColor& color, float amount) {
    return shift(color, 0, amount, 0);
}

ZuvColor ZuvShiftValue(const ZuvColor& color, float amount) { return shift(color, 0, 0, amount); }
