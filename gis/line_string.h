#pragma once

#include "gis/object.h"
#include "gis/visitor.h"

// An open sequence of points, drawn as the segments between consecutive points.
class GISLineString : public GISObject {
  public:
    GISLineString() = default;
    GISLineString(const GISLineString&) = default;
    // Takes the other's points; the id stays.
    GISLineString& operator=(const GISLineString& other);

    GISObject* clone() const override { return new GISLineString(*this); }
    int getKind() const override { return GIS_STRING; }
    void accept(GISVisitor* visitor, int layer, int flag) override;
    void getBounds(GISBoundingBox& box) const override;
    bool isPoint() const override { return points_.size() == 1; }

    void addPoint(const GISPoint& point) { points_.push_back(point); }
    void getPoints(GISPointList& points, bool clearFirst) const;
    const GISPointList& getPointList() const { return points_; }
    void clearPoints() { points_.clear(); }

    // An empty line string answers (0, 0) for both ends.
    const GISPoint& getFirstPoint() const;
    const GISPoint& getLastPoint() const;
    // These answer (0, 0)-(0, 0) when there are fewer than two points.
    GISSegment getChord() const;
    GISSegment getFirstSegment() const;
    // From the last point back to the one before it.
    GISSegment getLastSegment() const;

  private:
    GISPointList points_;
};
