#pragma once

#include "timeline/views/geometry.h"

class GView;
class GAreaVisitor;
class GHitListener;

// Something drawn in a view: the ruler, a marker, a label, a group of them. An
// element creates its pens, brushes and fonts on the view's device when it is
// attached and deletes them when it is detached; in between it is drawn twice
// per render, pass 0 for shapes and pass 1 for text. Every operation does
// nothing here; elements override what they need.
class GElement {
  public:
    GElement() = default;
    // A copy has none of the original's device resources: it starts detached.
    GElement(const GElement&) {}
    // The target keeps the resources it has, and so its own flag.
    GElement& operator=(const GElement&) { return *this; }
    virtual ~GElement() = default;

    virtual void layout(GView& view);
    // The size of the element; the base leaves both corners as they are.
    virtual GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const;
    // The position of a descendant relative to this element's origin.
    virtual bool findPosition(const GElement* element, GPoint& position) const;
    virtual void attach(GView& view);
    virtual void detach(GView& view);
    // `offset` is the element's absolute origin in the view.
    virtual void draw(GView& view, const GPoint& offset, int pass);
    virtual void visitAreas(int depth, const GPoint& offset, GAreaVisitor& visitor);
    // `point` is relative to the element's origin; a hit element tells the
    // listener and answers true.
    virtual bool hitTest(const GPoint& point, int code, GHitListener& listener);
    virtual void translate(const GPoint& delta);

    bool isAttached() const { return attached; }

  private:
    bool attached = false;
};
