#include "timeline/views/event_table_items.h"

#include "timeline/model/application.h"
#include "timeline/model/object.h"
#include "timeline/model/text_style.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <algorithm>
#include <vector>

namespace {

// Resources shared by every item of a view, under fixed ids. Pen 10 (black)
// is the time scale's; font 1002 is made by whoever builds the view.
constexpr int kBlackPen = 10;
constexpr int kLinePen = 12;
constexpr int kShadowPen = 203;
constexpr int kShadowBrush = 204;
constexpr int kSelectionBrush = 113;
constexpr int kBluePen = 111;
constexpr int kSelectedBarPen = 102;
constexpr int kTextFont = 1002;
constexpr int kSubEventBrush = 16;
constexpr int kHatchedSubEventBrush = 17;

// The text box takes the item's width when this format flag is set.
constexpr int kBoxedTextFlag = 0x8000;

const ZuvColor kShadowColour(178, 178, 178);

// The body's outline runs along this row and along the item's last one.
constexpr int kBodyTop = 3;
// The shadow lies this far right of the body and below it.
constexpr int kShadowOffset = 3;
// The box of an "around" first date starts this far left of the body, and
// that of an "around" last date ends this far right of it.
constexpr int kAroundMarkLeft = 4;
constexpr int kAroundMarkRight = 5;
// The room between a name and the outline on either side of it.
constexpr int kNameGap = 2;

bool isBefore(ZuvTimeModifier modifier) { return modifier == ZuvTimeModifier::MOD_BEFORE; }
bool isAround(ZuvTimeModifier modifier) { return modifier == ZuvTimeModifier::MOD_AROUND; }

// The shadow points right for every end that is still going on; the body only
// for "after" and open ends, since a "from" date has an end of its own.
bool shadowPointsRight(ZuvTimeModifier modifier) {
    return modifier == ZuvTimeModifier::MOD_AFTER || modifier == ZuvTimeModifier::MOD_FROM ||
           modifier == ZuvTimeModifier::MOD_OPEN;
}
bool bodyPointsRight(ZuvTimeModifier modifier) {
    return modifier == ZuvTimeModifier::MOD_AFTER || modifier == ZuvTimeModifier::MOD_OPEN;
}

// The points shifted to the item's place in the view.
std::vector<GPoint> shifted(std::vector<GPoint> points, const GPoint& offset) {
    for (GPoint& point : points) point = point + offset;
    return points;
}

}  // namespace

// --- GEventItem -------------------------------------------------------------

GEventItem::GEventItem(int height, int width, int indent, int kind, const ZuvUIdent& ident,
                       const std::wstring& text, const std::wstring& title, int textFlags,
                       int connector, int childRows, const ZuvColor& colour, int penAfterText)
    : height(height),
      width(width),
      indent(indent),
      kind(kind),
      connector(connector),
      childRows(childRows),
      penAfterText(penAfterText),
      colour(colour),
      text(text),
      title(title),
      ident(ident),
      textFlags(textFlags) {}

GPoint GEventItem::getExtent(GPoint& topLeft, GPoint& bottomRight) const {
    topLeft = GPoint(0, 0);
    bottomRight = GPoint(width, height);
    return GPoint(width, height);
}

void GEventItem::attach(GView& view) {
    view.createPen(kShadowColour, kShadowPen);
    view.createBrush(kShadowColour, kShadowBrush);
    view.createBrush(ZuvColor(0, 204, 153), kSelectionBrush);
    view.createPen(ZuvColorOption(ZuvColor(111, 111, 111), 1), kLinePen);
    view.createPen(ZuvColor(102, 204, 255), kBluePen);
    brushId = view.createBrush(colour, -1);
}

void GEventItem::detach(GView& view) {
    // An unset colour got no brush (id 0): there is nothing to give back.
    if (brushId > 0) view.deleteBrush(brushId);
    brushId = -1;
}

void GEventItem::draw(GView& view, const GPoint& offset, int pass) {
    if (pass == 0) {
        if (const EventTime* when = whenOf(ident)) drawShapes(view, offset, *when);
    } else if (pass == 1) {
        drawText(view, offset, whenOf(ident));
    }
}

const EventTime* GEventItem::whenOf(const ZuvUIdent& ident) {
    const ZuvObject* object = ZuvGetDatabaseGroup().findObject(ident);
    return object ? &object->getWhen() : nullptr;
}

std::wstring GEventItem::shownText() const { return indent != 0 ? L"< " + text : text; }

int GEventItem::outlineLeft(const EventTime& when) const {
    const ZuvTimeModifier first = when.getFirst().getTime().getModifier();
    if (isAround(first)) return -kAroundMarkLeft;
    return isBefore(first) ? -height / 2 : 0;
}

int GEventItem::outlineRight(const EventTime& when) const {
    const ZuvTimeModifier last = when.getLast().getTime().getModifier();
    if (isAround(last)) return width + kAroundMarkRight;
    return bodyPointsRight(last) ? width + height / 2 : width;
}

int GEventItem::viewWidthForName(GView& view, int itemLeft) const {
    if ((textFlags & kBoxedTextFlag) != 0) return view.getWidth();
    GPoint box;
    view.getTextExtent(shownText(), kTextFont, box);
    const EventTime* when = whenOf(ident);
    const int left = itemLeft + nameLeft(view.getWidth(), itemLeft, when, box.x());
    if (left >= 0 && left + box.x() <= view.getWidth()) return view.getWidth();
    const int nameRight = itemLeft + rightOfBarStart(when, box.x()) + box.x();
    return std::max(view.getWidth(), nameRight + kNameGap);
}

void GEventItem::drawShapes(GView& view, const GPoint& offset, const EventTime& when) const {
    const int h = height;
    const int w = width;
    if (connector != -1) {
        view.selectPen(kLinePen);
        view.drawLine(offset + GPoint(-connector, h / 2), offset + GPoint(0, h / 2));
    }
    if (childRows != 0) {
        view.selectPen(kLinePen);
        view.drawLine(offset + GPoint(0, h), offset + GPoint(0, (h - 1) * childRows + h / 2));
    }
    const ZuvTimeModifier first = when.getFirst().getTime().getModifier();
    const ZuvTimeModifier last = when.getLast().getTime().getModifier();

    if (kind != G_ITEM_RELATED && kind != G_ITEM_LINKED) {
        view.selectBrush(kShadowBrush);
        view.selectPen(kShadowPen);
        std::vector<GPoint> shadow{{3, 6}, {w + 3, 6}};
        if (shadowPointsRight(last)) shadow.emplace_back(w + h / 2 + 3, h / 2 + 4);
        shadow.emplace_back(w + 3, h + 3);
        shadow.emplace_back(3, h + 3);
        if (isBefore(first)) shadow.emplace_back(-h / 2 + 3, h / 2 + 4);
        view.drawPolygon(shifted(std::move(shadow), offset));
    }

    view.selectBrush(brushId);
    view.selectPen(kind == G_ITEM_LINKED ? kLinePen : kBlackPen);
    if (isAround(first))
        view.drawRectangle(offset + GPoint(-4, 3), offset + GPoint(-1, h + 1), true);
    if (isAround(last)) {
        view.drawRectangle(offset + GPoint(w + 2, 3), offset + GPoint(w + kAroundMarkRight, h + 1),
                           true);
    }
    std::vector<GPoint> body{{0, kBodyTop}, {w, kBodyTop}};
    if (bodyPointsRight(last)) body.emplace_back(w + h / 2, h / 2 + 1);
    body.emplace_back(w, h);
    body.emplace_back(0, h);
    if (isBefore(first)) body.emplace_back(-h / 2, h / 2 + 1);
    body.emplace_back(0, kBodyTop);
    view.drawPolygon(shifted(std::move(body), offset));

    if (kind == G_ITEM_SELECTED && w != 0) {
        const int m = w < 3 ? 0 : w < 12 ? w / 2 - 1 : 6;
        view.selectPen(kBlackPen);
        view.selectBrush(kSelectionBrush);
        view.drawRectangle(offset + GPoint(m, m), offset + GPoint(w - m, h - m + 2), true);
    }
}

// The text's box is centred on the rows inside the body's outline, so that
// marks above capitals and below letters stay clear of it; a font taller
// than those rows overflows them evenly. A boxed name is fitted to the
// item's width.
void GEventItem::drawText(GView& view, const GPoint& offset, const EventTime* when) const {
    ZuvTextStyle style;
    style.formatFlags = textFlags;
    const bool boxed = (textFlags & kBoxedTextFlag) != 0;
    if (boxed) style.width = width - indent - 2;
    const std::wstring shown = shownText();
    GPoint box;
    view.getTextExtent(shown, kTextFont, box);
    int x = indent + kNameGap;
    if (!boxed) {
        const int left = nameLeft(view.getWidth(), offset.x(), when, box.x());
        // Only a name before its bar starts left of the item; it is set to
        // the left of its position, and a name inside or after, to the right.
        const bool before = left < 0;
        style.formatFlags = before ? textFlags | ZuvTextStyle::kRightAligned
                                   : textFlags & ~ZuvTextStyle::kRightAligned;
        x = before ? left + box.x() : left;
    }
    const int inside = height - kBodyTop - 1;
    const int y = kBodyTop + 1 + (inside - box.y()) / 2;
    view.selectFont(kTextFont);
    view.drawText(shown, offset + GPoint(x, y), style);
    view.selectPen(penAfterText);
}

// A name wider than the body goes after the outline, clear of the shadow, so
// that no letter is lost on the outline or the fill of a bar a few pixels
// wide; a name set to the left of its position, before the outline. Where
// that would take the name past its edge of the view, it goes to the other
// side of the bar, when it lies whole in the view there.
int GEventItem::nameLeft(int viewWidth, int itemLeft, const EventTime* when, int nameWidth) const {
    const auto inView = [&](int left) {
        return itemLeft + left >= 0 && itemLeft + left + nameWidth <= viewWidth;
    };
    const bool asked = textFlags == ZuvTextStyle::kRightAligned;
    const int right = rightOfBarStart(when, nameWidth);
    // Most names lie on the right and fit there: the dates are not read again.
    if (!asked && inView(right)) return right;
    const int before = (when ? outlineLeft(*when) : 0) - kNameGap - nameWidth;
    if (asked) return inView(before) || !inView(right) ? before : right;
    return inView(before) ? before : right;
}

int GEventItem::rightOfBarStart(const EventTime* when, int nameWidth) const {
    const bool fitsInside = !when || indent + kNameGap + nameWidth + kNameGap <= width;
    return fitsInside ? indent + kNameGap : outlineRight(*when) + kShadowOffset + kNameGap;
}

void GEventItem::visitAreas(int depth, const GPoint& offset, GAreaVisitor& visitor) {
    visitor.area(depth, offset + GPoint(0, 2), offset + GPoint(width, height), ident, text, title);
}

bool GEventItem::hitTest(const GPoint& point, int code, GHitListener& listener) {
    if (!ident.isValid()) return false;
    if (point.x() <= 0 || point.y() <= 0 || point.x() >= width || point.y() >= height) {
        return false;
    }
    listener.hit(this, code, 0, ZuvGetDatabaseGroup().findObject(ident));
    return true;
}

// --- GSubEventItem ----------------------------------------------------------

GSubEventItem::GSubEventItem(int height, int width, bool hatched)
    : GEventItem(height, width, 0, G_ITEM_PLAIN, ZuvUIdent(), std::wstring(), std::wstring(), 0, -1,
                 0, ZuvColor(0, 0, 0), kBlackPen),
      hatched(hatched) {
    brushId = hatched ? kHatchedSubEventBrush : kSubEventBrush;
}

void GSubEventItem::attach(GView& view) {
    view.createBrush(ZuvColor(0, 0, 0), hatched ? 1 : 0, brushId);
}

void GSubEventItem::detach(GView& view) { view.deleteBrush(brushId); }

void GSubEventItem::draw(GView& view, const GPoint& offset, int pass) {
    if (pass != 1) return;
    view.selectBrush(brushId);
    view.drawPolygon(shifted(
        {{0, 3}, {getWidth(), 3}, {getWidth(), getHeight()}, {0, getHeight()}, {0, 3}}, offset));
}

// --- GEventBar --------------------------------------------------------------

GEventBar::GEventBar(int height, int width, int top, int pointWidth, int ends, int selected,
                     int brushId, int penId)
    : height(height),
      width(width),
      top(top),
      pointWidth(pointWidth),
      ends(ends),
      selected(selected),
      brushId(brushId),
      penId(penId) {}

void GEventBar::attach(GView& view) {
    // The fill takes the pen's colour as well: a bar is drawn in one colour,
    // that of its database.
    const ZuvColor colour = ZuvApplication::getInstance(0)->getColor(penId);
    view.createPen(colour, penId);
    view.createBrush(colour, brushId);
    view.createPen(ZuvColor(255, 0, 0), kSelectedBarPen);
}

void GEventBar::draw(GView& view, const GPoint& offset, int pass) {
    if (pass != 0) return;
    view.selectBrush(brushId);
    view.selectPen(penId);
    view.drawRectangle(offset + GPoint(0, top), offset + GPoint(width, top + height), true);
    if (selected == 1) {
        view.selectPen(kSelectedBarPen);
        view.drawRectangle(offset + GPoint(6, top + 3),
                           offset + GPoint(width - 6, top + height - 3), true);
    }
    view.selectPen(penId);
    if (ends == 0 || ends == 2)
        view.drawPolygon(shifted({{0, 0}, {0, top}, {pointWidth, top}}, offset));
    if (ends == 0 || ends == 1) {
        view.drawPolygon(
            shifted({{width - 1, 0}, {width - 1, top}, {width - pointWidth - 1, top}}, offset));
    }
}
