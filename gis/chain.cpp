/*
 * Turns a chain of line strings into one outline for a visitor, and answers its end points, its
 * points and a spread sample of them. Every entry is read through lineString, which throws for an
 * entry that holds anything else. accept joins the strings in entry order, flipping a string whose
 * last point meets the running end, and hands the result on as a polygon when it closes and as a
 * polyline otherwise. addSpreadPoints takes its points from collectPoints, in which no string is
 * reversed.
 */
#include "gis/chain.h"

#include "gis/visitor.h"

namespace {

const GISPoint& noPoint() {
    // A static default point, so the reference returned for an empty chain never dangles.
    static const GISPoint origin;
    return origin;
}

// The point of the collection with the highest mean distance to the chosen
// points; on equal scores the later point wins.
const GISPoint& farthestPoint(const GISPointList& collected, const GISPointList& chosen) {
    const GISPoint* best = nullptr;
    double bestScore = 0;
    for (const GISPoint& candidate : collected) {
        double sum = 0;
        for (const GISPoint& point : chosen) sum += GISSegment(candidate, point).getLength();
        const double score = sum / static_cast<double>(chosen.size());
        // The first candidate is taken even at score 0, so best is set whenever the collection is
        // not empty.
        if (!best || score >= bestScore) {
            best = &candidate;
            bestScore = score;
        }
    }
    return *best;
}

}  // namespace

const GISLineString& GISChain::lineString(const GISContainerEntry& entry) const {
    const auto* lineString = dynamic_cast<const GISLineString*>(entry.getObject());
    if (!lineString) throw 0;
    return *lineString;
}

void GISChain::accept(GISVisitor* visitor, int /*layer*/, int /*flag*/) {
    GISPointList outline;
    GISPoint end;
    bool first = true;
    for (const GISContainerEntry& entry : getEntries()) {
        const GISPointList& points = lineString(entry).getPointList();
        // The first string is always taken forwards. With A (0,0)-(1,0) and then B (2,0)-(1,0), B
        // ends at the current end (1,0), so it is appended as (1,0),(2,0), and the end becomes
        // (2,0). The shared point appears twice.
        const bool reversed = !first && lineString(entry).getLastPoint() == end;
        if (reversed) {
            outline.insert(outline.end(), points.rbegin(), points.rend());
            end = lineString(entry).getFirstPoint();
        } else {
            outline.insert(outline.end(), points.begin(), points.end());
            end = lineString(entry).getLastPoint();
        }
        first = false;
    }
    if (outline.empty()) return;
    // Closed means the joined outline starts and ends on the same point.
    if (outline.front() == outline.back()) {
        visitor->visitPolygon(outline, getLayer());
    } else {
        visitor->visitPolyline(outline);
    }
}

const GISPoint& GISChain::getFirstPoint() const {
    return getEntries().empty() ? noPoint() : lineString(getEntries().front()).getFirstPoint();
}

const GISPoint& GISChain::getLastPoint() const {
    return getEntries().empty() ? noPoint() : lineString(getEntries().back()).getLastPoint();
}

void GISChain::collectPoints(GISPointList& points, bool clearFirst) const {
    if (clearFirst) points.clear();
    for (const GISContainerEntry& entry : getEntries()) lineString(entry).getPoints(points, false);
}

void GISChain::addSpreadPoints(int n, GISContainer& target) const {
    GISPointList collected;
    collectPoints(collected, true);
    GISPointList chosen;
    if (!collected.empty()) chosen.push_back(collected.front());
    // Each pass adds one point, and every pass measures against all the points chosen so far,
    // including the first.
    for (int pass = 0; pass < n && !collected.empty(); ++pass) {
        chosen.push_back(farthestPoint(collected, chosen));
    }
    // The target owns the new line string. An empty chain adds an empty one.
    auto* spread = new GISLineString;
    for (const GISPoint& point : chosen) spread->addPoint(point);
    target.addObject(spread, true);
}
