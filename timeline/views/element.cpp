/*
 * Gives every GElement operation its do-nothing default: layout, drawing, area visits and
 * translation do nothing, the extent is a default GPoint, lookups and hit tests fail, and attach
 * and detach only set the attached flag.
 */
#include "timeline/views/element.h"

void GElement::layout(GView&) {}

GPoint GElement::getExtent(GPoint&, GPoint&) const { return GPoint(); }

bool GElement::findPosition(const GElement*, GPoint&) const { return false; }

void GElement::attach(GView&) { attached = true; }

void GElement::detach(GView&) { attached = false; }

void GElement::draw(GView&, const GPoint&, int) {}

void GElement::visitAreas(int, const GPoint&, GAreaVisitor&) {}

bool GElement::hitTest(const GPoint&, int, GHitListener&) { return false; }

void GElement::translate(const GPoint&) {}
