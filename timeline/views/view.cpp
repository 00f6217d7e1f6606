/*
 * Wraps an owned device so that the root of a scene graph can be drawn on it. The view's
 * background is kept as a brush id and a pen id made on that device, where -1 means none. Children
 * are attached to the view when added and detached before removal and before destruction, so they
 * can make and free their device resources through it. Most operations test for a device first and
 * then forward the call.
 */
#include "timeline/views/view.h"

#include "base/text_transcoding.h"
#include "timeline/model/text_style.h"

#include <algorithm>

namespace {

// The background of texts drawn with a default background on a view whose
// background is visible.
const ZuvColor kTextBackground(234, 234, 234);

}  // namespace

GView::GView(const GPoint& size, GDevice* device) : size(size), device(device) {
    // A null device throws before any resource exists; the unique_ptr member holds nothing yet.
    if (device == nullptr) throw 0;
}

// The group part, the device and the background ids of this view stay as they were.
GView& GView::operator=(const GView& other) {
    size = other.size;
    return *this;
}

GView::~GView() {
    for (GGroupChild& child : getChildren()) child.element->detach(*this);
    // Runs while the device is still held, so the background brush and pen are deleted on it
    // rather than only forgotten.
    releaseBackground();
    device.reset();
}

GDevice* GView::setDevice(GDevice* newDevice) {
    // The old device is released rather than deleted; the background ids are kept, so they still
    // name resources made on the old device.
    GDevice* previous = device.release();
    device.reset(newDevice);
    return previous;
}

void GView::setBackground(const ZuvColor& color) {
    releaseBackground();
    backgroundBrush = createBrush(color, -1);
    backgroundPen = createPen(color, -1);
}

void GView::releaseBackground() {
    // The pen is deleted under the brush's test because setBackground always makes the two
    // together.
    if (device && backgroundBrush != -1) {
        deleteBrush(backgroundBrush);
        deletePen(backgroundPen);
    }
    backgroundBrush = -1;
    backgroundPen = -1;
}

void GView::render() {
    // The background is only painted when visible; setBackground alone does not make it visible.
    if (backgroundVisible) {
        selectBrush(backgroundBrush);
        selectPen(backgroundPen);
        drawRectangle(GPoint(0, 0), size, true);
    }
    // Each child is drawn twice, in the same order, so anything a child draws in pass 1 lies above
    // everything drawn by every child in pass 0.
    for (int pass = 0; pass < 2; ++pass) {
        for (GGroupChild& child : getChildren()) child.element->draw(*this, child.position, pass);
    }
}

void GView::addChild(GElement* element, const GPoint& position, bool owned) {
    GGroup::addChild(element, position, owned);
    element->attach(*this);
}

void GView::removeChild(GElement* element) {
    const std::vector<GGroupChild>& children = getChildren();
    const bool isChild = std::any_of(children.begin(), children.end(),
                                     [element](auto& child) { return child.element == element; });
    // An element that is not drawn here has nothing on this device to delete.
    if (!isChild) return;
    element->detach(*this);
    GGroup::removeChild(element);
}

// Every operation below forwards to the wrapped device; a view whose device
// was taken away by setDevice(nullptr) draws nothing and makes nothing.

void GView::drawLine(const GPoint& from, const GPoint& to) {
    if (device) device->drawLine(from, to);
}

void GView::drawRectangle(const GPoint& topLeft, const GPoint& bottomRight, bool fill) {
    if (device) device->drawRectangle(topLeft, bottomRight, fill);
}

void GView::drawPolygon(const std::vector<GPoint>& points) {
    if (device) device->drawPolygon(points);
}

void GView::drawText(const std::wstring& text, const GPoint& position, const ZuvTextStyle& style) {
    if (!device) return;
    // For example, with the background visible, a default-background style is copied with the grey
    // set on it, leaving the caller's style untouched.
    if (backgroundVisible && style.hasDefaultBackground()) {
        ZuvTextStyle onBackground = style;
        onBackground.setBackground(kTextBackground);
        device->drawText(text, position, onBackground);
    } else {
        device->drawText(text, position, style);
    }
}

void GView::drawText(const std::string& text, const GPoint& position, const ZuvTextStyle& style) {
    // Converting and then calling the wide overload gives narrow texts the same background rule.
    drawText(VwLocalToWide(text), position, style);
}

void GView::drawText(const std::wstring& text, const GPoint& position, int format) {
    // The format overloads get no background substitution.
    if (device) device->drawText(text, position, format);
}

void GView::drawText(const std::string& text, const GPoint& position, int format) {
    drawText(VwLocalToWide(text), position, format);
}

void GView::getTextExtent(const std::wstring& text, int fontId, GPoint& size) {
    if (device) device->getTextExtent(text, fontId, size);
}

void GView::getTextExtent(const std::string& text, int fontId, GPoint& size) {
    getTextExtent(VwLocalToWide(text), fontId, size);
}

int GView::createPen(const ZuvColorOption& option, int id) {
    // Returns 0 when there is no device, so callers get 0 instead of a device id.
    return device ? device->createPen(option, id) : 0;
}

int GView::createPen(const ZuvColor& color, int id) {
    return device ? device->createPen(color, id) : 0;
}

int GView::createBrush(const ZuvColor& color, int id) {
    // An unset colour also yields 0, and no device call is made.
    if (!color.isValid() || !device) return 0;
    return device->createBrush(color, id);
}

int GView::createBrush(const ZuvColor& color, int style, int id) {
    if (!color.isValid() || !device) return 0;
    return device->createBrush(color, style, id);
}

void GView::deletePen(int id) {
    if (device) device->deletePen(id);
}

void GView::deleteBrush(int id) {
    if (device) device->deleteBrush(id);
}

void GView::selectPen(int id) {
    if (device) device->selectPen(id);
}

void GView::selectBrush(int id) {
    if (device) device->selectBrush(id);
}

int GView::createFont(const GFontDescriptor& descriptor, int id) {
    return device ? device->createFont(descriptor, id) : 0;
}

void GView::deleteFont(int id) {
    if (device) device->deleteFont(id);
}

void GView::selectFont(int id) {
    if (device) device->selectFont(id);
}

void GView::setClip(const GRect& rect) {
    if (device) device->setClip(rect);
}

bool GView::save(const std::string& fileName, int format) {
    // Returns false without a device, without calling anything.
    return device && device->save(fileName, format);
}
