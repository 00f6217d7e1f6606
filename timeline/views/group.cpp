/*
 * Holds a list of child elements, each at an offset from the group's origin, and passes every
 * element operation on to them in list order. Drawing, area visits and hit tests shift the offset
 * or the point into each child's frame by the child's position, so a nested group works in its own
 * coordinates. Children added as owned are deleted by removeChild, clear and the destructor; the
 * others are only dropped from the list.
 */
#include "timeline/views/group.h"

#include "timeline/views/view.h"

#include <algorithm>

GGroup::~GGroup() { clear(); }

// Starts from an empty box at the origin and widens it by each child's box shifted by the child's
// position, then returns the size. A child at (10, 5) whose box runs from (0, 0) to (20, 8) gives
// (0, 0) to (30, 13) and a size of (30, 13).
GPoint GGroup::getExtent(GPoint& topLeft, GPoint& bottomRight) const {
    topLeft = GPoint();
    bottomRight = GPoint();
    for (const GGroupChild& child : children) {
        GPoint childTopLeft;
        GPoint childBottomRight;
        child.element->getExtent(childTopLeft, childBottomRight);
        childTopLeft = childTopLeft + child.position;
        childBottomRight = childBottomRight + child.position;
        topLeft.x() = std::min(topLeft.x(), childTopLeft.x());
        topLeft.y() = std::min(topLeft.y(), childTopLeft.y());
        bottomRight.x() = std::max(bottomRight.x(), childBottomRight.x());
        bottomRight.y() = std::max(bottomRight.y(), childBottomRight.y());
    }
    return bottomRight - topLeft;
}

// Searches depth first in list order. A child that is the element wins before that child's
// descendants are searched, and a nested match adds each enclosing child's position on the way
// out.
bool GGroup::findPosition(const GElement* element, GPoint& position) const {
    for (const GGroupChild& child : children) {
        if (child.element == element) {
            position = child.position;
            return true;
        }
        GPoint inner;
        if (child.element->findPosition(element, inner)) {
            position = inner + child.position;
            return true;
        }
    }
    return false;
}

// Children are attached before the group itself; detach below also handles the children before the
// group.
void GGroup::attach(GView& view) {
    for (GGroupChild& child : children) child.element->attach(view);
    GElement::attach(view);
}

void GGroup::detach(GView& view) {
    for (GGroupChild& child : children) child.element->detach(view);
    GElement::detach(view);
}

void GGroup::draw(GView& view, const GPoint& offset, int pass) {
    const bool clipped = !clip.isEmpty();
    GDevice& device = view;
    if (clipped) device.setClip(clip);
    // The stored clip covers all children and is then replaced by an empty rectangle, not by
    // whatever clip was set before.
    for (GGroupChild& child : children) child.element->draw(view, offset + child.position, pass);
    if (clipped) device.setClip(GRect());
}

void GGroup::visitAreas(int depth, const GPoint& offset, GAreaVisitor& visitor) {
    for (GGroupChild& child : children) {
        child.element->visitAreas(depth + 1, offset + child.position, visitor);
    }
}

// The point is moved into each child's frame; any_of stops at the first child that reports a hit,
// so later children are not asked.
bool GGroup::hitTest(const GPoint& point, int code, GHitListener& listener) {
    return std::any_of(children.begin(), children.end(), [&](GGroupChild& child) {
        return child.element->hitTest(point - child.position, code, listener);
    });
}

void GGroup::translate(const GPoint& delta) {
    for (GGroupChild& child : children) {
        child.element->translate(delta);
        child.position = child.position + delta;
    }
}

void GGroup::addChild(GElement* element, const GPoint& position, bool owned) {
    children.push_back(GGroupChild{position, element, owned});
}

// Without a matching entry nothing happens.
void GGroup::removeChild(GElement* element) {
    const auto entry = findChild(element);
    if (entry == children.end()) return;
    if (entry->owned) delete entry->element;
    children.erase(entry);
}

void GGroup::moveChild(const GElement* element, const GPoint& position) {
    const auto entry = findChild(element);
    if (entry != children.end()) entry->position = position;
}

void GGroup::clear() {
    for (GGroupChild& child : children) {
        if (child.owned) delete child.element;
    }
    children.clear();
}

std::vector<GGroupChild>::iterator GGroup::findChild(const GElement* element) {
    return std::find_if(children.begin(), children.end(),
                        [element](const GGroupChild& child) { return child.element == element; });
}
