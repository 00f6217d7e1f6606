/*
 * Turns scaled doubles into pixel ints through GToPixel and adds or subtracts points one component
 * at a time.
 */
#include "timeline/views/geometry.h"

#include <cmath>

int GToPixel(double value) {
    constexpr double kLimit = 1e9;
    // NaN compares false with both bounds, so it is caught first. For example, 2.5e9 gives 1e9 and
    // -3.7 gives -3.
    if (std::isnan(value)) return 0;
    if (value > kLimit) return static_cast<int>(kLimit);
    if (value < -kLimit) return static_cast<int>(-kLimit);
    return static_cast<int>(value);
}

void GPoint::scale(double factor) {
    x_ = GToPixel(x_ * factor);
    y_ = GToPixel(y_ * factor);
}

void GPoint::negate() {
    x_ = -x_;
    y_ = -y_;
}

GPoint operator+(const GPoint& left, const GPoint& right) {
    return GPoint(left.x() + right.x(), left.y() + right.y());
}

GPoint operator-(const GPoint& left, const GPoint& right) {
    return GPoint(left.x() - right.x(), left.y() - right.y());
}
