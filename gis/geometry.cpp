/*
 * Implements the arithmetic, ordering and printing of points, the length and unit direction of
 * segments, and the tests and growth of bounding boxes. The two-point constructor and extend keep
 * lower_ at the componentwise minimum and upper_ at the maximum.
 */
#include "gis/geometry.h"

#include <algorithm>
#include <cmath>

bool GISPoint::operator<(const GISPoint& other) const {
    // Equal points answer false both ways.
    if (*this == other) return false;
    // Both on the right, with x = 0 tested here first: the higher y comes first, so (1, 5) < (1,
    // 3).
    if (x_ >= 0 && other.x_ >= 0) return y_ > other.y_;
    // Both on the left, or one on x = 0 and the other on the left: the lower y comes first, so
    // (-1, 3) < (-1, 5).
    if (x_ <= 0 && other.x_ <= 0) return y_ < other.y_;
    // Points on opposite sides put the left one first, so (-1, 0) < (1, 0).
    return x_ < 0;
}

GISPoint& GISPoint::operator/=(double divisor) {
    x_ /= divisor;
    y_ /= divisor;
    return *this;
}

GISPoint operator-(const GISPoint& a, const GISPoint& b) {
    return {a.getX() - b.getX(), a.getY() - b.getY()};
}

GISPoint operator+(const GISPoint& a, const GISPoint& b) {
    return {a.getX() + b.getX(), a.getY() + b.getY()};
}

// This is a componentwise product, not a dot or cross product: (2, 3) * (4, 5) is (8, 15).
GISPoint operator*(const GISPoint& a, const GISPoint& b) {
    return {a.getX() * b.getX(), a.getY() * b.getY()};
}

GISPoint GISAbsDifference(const GISPoint& a, const GISPoint& b) {
    return {std::abs(a.getX() - b.getX()), std::abs(a.getY() - b.getY())};
}

GISPoint GISMin(const GISPoint& a, const GISPoint& b) {
    return {std::min(a.getX(), b.getX()), std::min(a.getY(), b.getY())};
}

GISPoint GISMax(const GISPoint& a, const GISPoint& b) {
    return {std::max(a.getX(), b.getX()), std::max(a.getY(), b.getY())};
}

std::ostream& operator<<(std::ostream& stream, const GISPoint& point) {
    return stream << "(" << point.getX() << "," << point.getY() << ")";
}

double GISSegment::getLength() const {
    // Euclidean distance, so (0, 0) to (3, 4) gives 5.
    const GISPoint delta = second_ - first_;
    return std::sqrt(delta.getX() * delta.getX() + delta.getY() * delta.getY());
}

void GISSegment::toUnitDirection() {
    // The length is taken before the ends move, because getLength measures from first_ to second_.
    const double length = getLength();
    // Example: (1, 1)-(4, 5) has delta (3, 4) and length 5, and becomes (0, 0)-(0.6, 0.8).
    second_ = second_ - first_;
    second_ /= length;
    first_ = GISPoint();
}

std::ostream& operator<<(std::ostream& stream, const GISSegment& segment) {
    return stream << "(" << segment.getFirst() << segment.getSecond() << ")";
}

bool GISBoundingBox::contains(const GISPoint& point) const {
    // All four comparisons are inclusive, so points on an edge are inside.
    return lower_.getX() <= point.getX() && point.getX() <= upper_.getX() &&
           lower_.getY() <= point.getY() && point.getY() <= upper_.getY();
}

bool GISBoundingBox::intersects(const GISBoundingBox& other) const {
    // The boxes are apart only when the other lies wholly above, below, right or left of this one;
    // the empty flag is not consulted.
    return !(other.lower_.getY() > upper_.getY() || other.upper_.getY() < lower_.getY() ||
             other.lower_.getX() > upper_.getX() || other.upper_.getX() < lower_.getX());
}

void GISBoundingBox::extend(const GISBoundingBox& other) {
    // Extending by an empty box changes nothing. An empty box takes the other's corners outright
    // rather than merging them with the placeholder (0, 0).
    if (other.empty_) return;
    if (empty_) {
        lower_ = other.lower_;
        upper_ = other.upper_;
    } else {
        lower_ = GISMin(lower_, other.lower_);
        upper_ = GISMax(upper_, other.upper_);
    }
    // Once extended by a non-empty box, the box stays non-empty.
    empty_ = 0;
}

void GISBoundingBox::enlarge() {
    // Example: (0, 0)-(2, 4) has width 2, height 4 and centre (1, 2), and becomes (-1, -2)-(3, 6).
    const double width = getWidth();
    const double height = getHeight();
    const double centreX = upper_.getX() - width / 2;
    const double centreY = lower_.getY() + height / 2;
    lower_ = GISPoint(centreX - width, centreY - height);
    upper_ = GISPoint(centreX + width, centreY + height);
}
