/*
 * Builds count shades after the base, each one value step past the last; when lightening steps
 * would fall under 5, the shades darken toward 0 instead.
 */
#include "timeline/model/palette.h"

#include <algorithm>

ZuvPalette::ZuvPalette(const ZuvColor& base, int count) : count_(std::max(count, 1)) {
    const float value = ZuvHsvColor(base).getV();
    float step = (255 - value) / static_cast<float>(count_);
    if (step < 5) step = -value / static_cast<float>(count_);
    colors_.reserve(count_ + 1);
    colors_.push_back(base);
    for (int i = 0; i < count_; ++i) colors_.push_back(ZuvShiftValue(colors_.back(), step));
}
