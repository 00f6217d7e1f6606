/*
 * Draws text labels through the view: a label makes its font when attached, draws in pass 1 with a
 * style that a subclass may change last, and frees the font when detached. The item subclass adds
 * a box of the label's width and font height, a hit test against that box that reports the
 * database object, and a colour background. GMakeLabelText builds the text such labels show.
 */
#include "timeline/views/label_items.h"

#include "timeline/model/application.h"
#include "timeline/model/object.h"
#include "timeline/model/text_style.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

namespace {

// The format flag of every label text; the device decides what it means.
constexpr int kLabelFormat = 0x8000;
// Put into every label's style before adjustStyle runs, so a subclass can still override it.
const ZuvColor kLabelBackground(234, 234, 234);

}  // namespace

GLabel::GLabel(const std::wstring& text, int width, const GFontDescriptor& font, bool opaque)
    : text(text), width(width), font(font), opaque(opaque) {}

void GLabel::attach(GView& view) {
    fontId = view.createFont(font, -1);
    GElement::attach(view);
}

void GLabel::detach(GView& view) {
    view.deleteFont(fontId);
    GElement::detach(view);
}

// Only pass 1 draws; every other pass leaves the label out.
void GLabel::draw(GView& view, const GPoint& offset, int pass) {
    if (pass != 1) return;
    view.selectFont(fontId);
    view.selectBrush(-1);
    ZuvTextStyle style;
    style.formatFlags = kLabelFormat;
    style.transparent = !opaque;
    // Set directly, not through setBackground: the view may still replace a
    // default background by its own.
    style.background = kLabelBackground;
    style.width = width;
    adjustStyle(style);
    view.drawText(text, offset, style);
}

void GLabel::adjustStyle(ZuvTextStyle&) const {}

GLabelItem::GLabelItem(const ZuvUIdent& ident, const std::wstring& text, int width,
                       const GFontDescriptor& font, const ZuvColor& color)
    : GLabel(text, width, font, true), ident(ident), color(color) {}

// The returned size equals bottomRight because the box starts at the origin.
GPoint GLabelItem::getExtent(GPoint& topLeft, GPoint& bottomRight) const {
    topLeft = GPoint(0, 0);
    bottomRight = GPoint(getWidth(), getFont().getHeight());
    return bottomRight;
}

// With width 100 and font height 12, (50, 6) hits while (0, 6) and (50, 12) miss, as the edges are
// excluded. The object is looked up afresh on each hit.
bool GLabelItem::hitTest(const GPoint& point, int code, GHitListener& listener) {
    const bool inside = point.x() > 0 && point.x() < getWidth() && point.y() > 0 &&
                        point.y() < getFont().getHeight();
    if (!inside) return false;
    ZuvObject* object = ZuvGetDatabaseGroup().findObject(ident);
    if (object == nullptr) return false;
    listener.hit(this, code, 0, object);
    return true;
}

void GLabelItem::adjustStyle(ZuvTextStyle& style) const {
    if (color.isValid()) {
        style.transparent = false;
        style.setBackground(color);
    } else {
        style.transparent = true;
    }
}

std::wstring GMakeLabelText(ZuvObject& object, const ZuvTime& date, bool withDate, bool rootFlag) {
    // The application's current language is used for both the object's name and its root's.
    const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
    std::wstring text = withDate ? date.format("ADYYYY") + L": " : L"  - ";
    text += object.getDisplayName(language);
    if (rootFlag) {
        const ZuvObject* root = object.getRoot();
        if (root != nullptr && root != &object) {
            text += L" (" + root->getDisplayName(language) + L")";
        }
    }
    return text;
}
