/*
 * Implements a line string over a list of points: its segments for a visitor, its bounds, and its
 * end points and end segments, with fallbacks for lists too short to have them.
 */
#include "gis/line_string.h"

#include <iterator>

namespace {

const GISPoint& noLinePoint() {
    // A static origin lets an empty line string answer a reference that outlives the call.
    static const GISPoint origin;
    return origin;
}

}  // namespace

GISLineString& GISLineString::operator=(const GISLineString& other) {
    points_ = other.points_;
    return *this;
}

void GISLineString::accept(GISVisitor* visitor, int /*layer*/, int /*flag*/) {
    // The guard keeps std::next off an empty list. One point gives no segment, and n points give n
    // - 1 segments.
    if (points_.empty()) return;
    for (auto first = points_.begin(), second = std::next(first); second != points_.end();
         ++first, ++second) {
        visitor->visitSegment(GISSegment(*first, *second));
    }
}

void GISLineString::getBounds(GISBoundingBox& box) const {
    // The box starts empty, so a line string with no points leaves it invalid.
    box = GISBoundingBox();
    for (const GISPoint& point : points_) box.extend(GISBoundingBox(point, point));
}

void GISLineString::getPoints(GISPointList& points, bool clearFirst) const {
    // Without clearFirst, the points are appended after those already in the list.
    if (clearFirst) points.clear();
    points.insert(points.end(), points_.begin(), points_.end());
}

const GISPoint& GISLineString::getFirstPoint() const {
    return points_.empty() ? noLinePoint() : points_.front();
}

const GISPoint& GISLineString::getLastPoint() const {
    return points_.empty() ? noLinePoint() : points_.back();
}

GISSegment GISLineString::getChord() const {
    if (points_.size() < 2) return {};
    return {points_.front(), points_.back()};
}

GISSegment GISLineString::getFirstSegment() const {
    if (points_.size() < 2) return {};
    return {points_.front(), *std::next(points_.begin())};
}

GISSegment GISLineString::getLastSegment() const {
    if (points_.size() < 2) return {};
    // The next reverse iterator is the point before the last.
    return {points_.back(), *std::next(points_.rbegin())};
}
