#pragma once

#include "timeline/model/color.h"

#include <vector>

// Shades of one base colour, lighter ones unless the base is too light to
// leave room, then darker ones.
class ZuvPalette {
  public:
    // A count below 1 is taken as 1: there is always at least one step.
    ZuvPalette(const ZuvColor& base, int count);

    const ZuvColor& getColor() const { return colors_[current_]; }
    // The cycle wraps to the base colour after count colours, so the last
    // shade made is never handed out.
    void next() { current_ = (current_ + 1) % count_; }
    const ZuvColor& nextColor() {
        next();
        return getColor();
    }

  private:
    std::vector<ZuvColor> colors_;
    int count_;
    int current_ = 0;
};
