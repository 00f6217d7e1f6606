#pragma once

#include "timeline/model/object.h"

#include <string>

class GISBoundingBox;
class GISManifold;
class GISPoint;

// A place as the timeline knows it (a town, a region, a country), arranged in
// a parent hierarchy. Its geography is given only by GIS references to
// manifolds; its position, when it has one, is a manifold labelled
// "[position]" that holds one node label.
class ZuvLogicalLocation : public ZuvObject {
  public:
    ZuvLogicalLocation() = default;
    ZuvLogicalLocation(int id, int dbid) : ZuvObject(id, ZuvUIdent(dbid, id, ZUV_LOCATION)) {}
    ZuvLogicalLocation(const ZuvLogicalLocation&) = default;
    ZuvLogicalLocation& operator=(const ZuvLogicalLocation&) = default;

    int getType() const override { return ZUV_TYPE_LOCATION; }
    // Exactly one GIS reference, to a manifold labelled "[position]". A
    // location that no database stores holds no reference and so has none;
    // one of a database that is not open throws the integer 0.
    bool hasPosition() const override;
    // The lower corner of the position manifold's bounds.
    bool getPosition(GISPoint& point) const override;

    // The "location.ftype" property; 0 when absent.
    int getFeatureType() const;
    void setFeatureType(int featureType);
    // Adds to the result, by reference, every manifold that the location's
    // GIS references name, inside the envelope unless it is empty. Manifolds
    // missing from their GIS part are created empty; the node label of a
    // one-point manifold takes the location's name.
    void getManifold(const GISBoundingBox& envelope, GISManifold& result) const;
    // Places the location at the point and answers the key of its position
    // manifold, made in the database's GIS part when there is none yet. The
    // GIS reference to a new manifold is the caller's to add.
    int createPosition(const GISPoint& point);
    bool isGeolocOut() const;
    // The parts of the location and of its parents that take part in the
    // geographic label, the location's own first, joined by ", ".
    std::string getGeoLabel() const;
};

// A location that always takes its name through its link, with a number and
// a text of its own.
class ZuvLinkedLocation : public ZuvLogicalLocation {
  public:
    ZuvLinkedLocation() = default;
    ZuvLinkedLocation(int id, int dbid, const std::string& text, int number)
        : ZuvLogicalLocation(id, dbid), number_(number), text_(text) {}
    ZuvLinkedLocation(const ZuvLinkedLocation&) = default;
    ZuvLinkedLocation& operator=(const ZuvLinkedLocation&) = default;

    bool hasLink() const override { return true; }
    int getNumber() const { return number_; }
    const std::string& getText() const { return text_; }

  private:
    int number_ = 0;
    std::string text_;
};
