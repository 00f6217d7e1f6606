#pragma once

#include "gis/container.h"
#include "gis/line_string.h"

// An ordered container of line strings that together trace one outline; drawn
// as a polygon when the outline closes (a ring), as a polyline otherwise.
class GISChain : public GISContainer {
  public:
    GISChain() = default;
    GISChain(const GISChain&) = default;
    GISChain& operator=(const GISChain&) = default;

    GISObject* clone() const override { return new GISChain(*this); }
    int getKind() const override { return GIS_CHAIN; }
    // Joins the line strings end to end, reversing those whose last point meets
    // the current end; the requested layer and the flag are not consulted.
    void accept(GISVisitor* visitor, int layer, int flag) override;

    // An empty chain answers (0, 0) for both ends.
    const GISPoint& getFirstPoint() const;
    const GISPoint& getLastPoint() const;
    bool isClosed() const { return getFirstPoint() == getLastPoint(); }
    // The points of every line string in chain order, none reversed.
    void collectPoints(GISPointList& points, bool clearFirst) const;
    // Adds to the target, as owned, a line string of the first point and then, n
    // times, of the point farthest on average from those chosen so far.
    void addSpreadPoints(int n, GISContainer& target) const;

  private:
    // Throws the integer 0 for an entry that holds no line string.
    const GISLineString& lineString(const GISContainerEntry& entry) const;
};
