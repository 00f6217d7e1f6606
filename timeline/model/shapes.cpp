/*
 * Searches the point shapes of a collection for the one nearest a map point and projects them into
 * view coordinates. Segments are kept apart and are neither searched nor projected.
 */
#include "timeline/model/shapes.h"

#include "timeline/model/object.h"

ZuvObject* ZuvShape::getObject() const {
    if (object_ == nullptr) throw 0;
    return object_;
}

ZuvUIdent ZuvShape::getOId() const { return getObject()->getOId(); }

double ZuvPointShape::squaredDistance(const GISPoint& point) const {
    const GISPoint delta = point_ - point;
    return delta.getX() * delta.getX() + delta.getY() * delta.getY();
}

// Squared distances are compared with the squared radius, so no square root is taken, and the
// strict < keeps the earlier of equal shapes.
const ZuvPointShape& ZuvShapeCollection::findNearest(const GISPoint& point, double radius) const {
    const double limit = radius * radius;
    const ZuvPointShape* nearest = nullptr;
    double best = -1.0;
    for (const ZuvPointShape& shape : points_) {
        const double distance = shape.squaredDistance(point);
        if (distance < limit && (nearest == nullptr || distance < best)) {
            nearest = &shape;
            best = distance;
        }
    }
    if (nearest == nullptr) throw 0;
    return *nearest;
}

void ZuvShapeCollection::project(const ZuvCoordinateTransform& transform) {
    for (ZuvPointShape& shape : points_) {
        const GISPoint& old = shape.getPoint();
        shape.setPoint(
            GISPoint(transform.transformX(old.getX()), transform.transformY(old.getY())));
    }
}
