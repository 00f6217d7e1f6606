#pragma once

#include "gis/geometry.h"
#include "timeline/model/identifiers.h"

#include <vector>

class ZuvObject;

// A database object with its geometry, for finding the object under a point
// on a map. Shapes do not own their objects.
class ZuvShape {
  public:
    ZuvShape() = default;
    explicit ZuvShape(ZuvObject* object) : object_(object) {}
    virtual ~ZuvShape() = default;

    virtual double squaredDistance(const GISPoint& point) const = 0;

    // Throws the integer 0 for a shape without object.
    ZuvObject* getObject() const;
    ZuvUIdent getOId() const;

  protected:
    ZuvShape(const ZuvShape&) = default;
    ZuvShape& operator=(const ZuvShape&) = default;

  private:
    ZuvObject* object_ = nullptr;
};

class ZuvPointShape : public ZuvShape {
  public:
    ZuvPointShape() = default;
    ZuvPointShape(ZuvObject* object, const GISPoint& point) : ZuvShape(object), point_(point) {}
    ZuvPointShape(const ZuvPointShape&) = default;
    ZuvPointShape& operator=(const ZuvPointShape&) = default;

    double squaredDistance(const GISPoint& point) const override;
    const GISPoint& getPoint() const { return point_; }
    void setPoint(const GISPoint& point) { point_ = point; }

  private:
    GISPoint point_;
};

class ZuvSegmentShape : public ZuvShape {
  public:
    ZuvSegmentShape() = default;
    explicit ZuvSegmentShape(const GISSegment& segment) : segment_(segment) {}
    ZuvSegmentShape(const ZuvSegmentShape&) = default;
    ZuvSegmentShape& operator=(const ZuvSegmentShape&) = default;

    double squaredDistance(const GISPoint&) const override { return 0; }
    const GISSegment& getSegment() const { return segment_; }
    void setSegment(const GISSegment& segment) { segment_ = segment; }

  private:
    GISSegment segment_;
};

// Turns world coordinates into integer view coordinates; the views supply it.
class ZuvCoordinateTransform {
  public:
    virtual ~ZuvCoordinateTransform() = default;
    virtual int transformX(double x) const = 0;
    virtual int transformY(double y) const = 0;
};

class ZuvShapeCollection {
  public:
    void addPoint(const ZuvPointShape& shape) { points_.push_back(shape); }
    const std::vector<ZuvPointShape>& getPoints() const { return points_; }
    const std::vector<ZuvSegmentShape>& getSegments() const { return segments_; }
    // The segments stay.
    void clear() { points_.clear(); }
    // The point shape strictly within the radius and nearest to the point,
    // the first one of equal distances; throws the integer 0 when none.
    const ZuvPointShape& findNearest(const GISPoint& point, double radius) const;
    void project(const ZuvCoordinateTransform& transform);

  private:
    std::vector<ZuvPointShape> points_;
    std::vector<ZuvSegmentShape> segments_;
};
