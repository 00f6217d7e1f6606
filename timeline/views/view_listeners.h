#pragma once

#include "timeline/views/geometry.h"

#include <string>

class GElement;
class ZuvObject;
class ZuvUIdent;

// Receives the clickable areas of a drawn tree, each standing for a database
// object. The texts are the object's own, unescaped: whoever writes them into
// a document escapes them in its syntax.
class GAreaVisitor {
  public:
    virtual ~GAreaVisitor() = default;
    virtual void area(int depth, const GPoint& topLeft, const GPoint& bottomRight,
                      const ZuvUIdent& ident, const std::wstring& altText,
                      const std::wstring& titleText) = 0;
};

// Told which element, and which database object, a point hits.
class GHitListener {
  public:
    virtual ~GHitListener() = default;
    virtual void hit(GElement* element, int code, int flag, ZuvObject* object) = 0;
};
