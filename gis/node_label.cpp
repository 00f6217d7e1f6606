/*
 * Draws a node label as a text on its own layer only, and widens a given box by its point.
 */
#include "gis/node_label.h"

#include "gis/text.h"
#include "gis/visitor.h"

void GISNodeLabel::accept(GISVisitor* visitor, int layer, int /*flag*/) {
    if (layer != layer_) return;
    visitor->visitText(GISText(position_, label_), 0);
}

void GISNodeLabel::getBounds(GISBoundingBox& box) const {
    box.extend(GISBoundingBox(position_, position_));
}
