#pragma once

#include "gis/geometry.h"

#include <list>

class GISText;

using GISPointList = std::list<GISPoint>;

// Receives the drawable shapes of GIS objects; the drawing code implements it.
class GISVisitor {
  public:
    virtual ~GISVisitor() = default;
    virtual void visitSegment(const GISSegment& segment) = 0;
    virtual void visitPolygon(const GISPointList& points, int layer) = 0;
    virtual void visitPolyline(const GISPointList& points) = 0;
    virtual void visitText(const GISText& text, int flag) = 0;
};
