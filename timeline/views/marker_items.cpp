/*
 * Builds marker items: a group whose one owned child is the object's label, placed right of the
 * marker and centred on its row, while subclasses draw the mark itself in pass 0 after the
 * children. The strip item makes its brush on attach and drops it on detach; the thin item draws
 * two lines with the black pen.
 */
#include "timeline/views/marker_items.h"

#include "timeline/model/database_group.h"
#include "timeline/views/font_descriptor.h"
#include "timeline/views/label_items.h"
#include "timeline/views/view.h"

namespace {

// The pen that every timeline element makes as RGB(0, 0, 0).
constexpr int kBlackPen = 10;
// Between the marker and its label.
constexpr int kLabelDistance = 8;

}  // namespace

// A marker size of zero means no bar, and the label text then carries no date. With size 6, a row
// offset of 20 and font height 12, the label sits at (GToPixel(14), -26).
GMarkerItem::GMarkerItem(const ZuvUIdent& ident, const ZuvTime& date, int rowOffset,
                         double markerSize, int labelWidth, const GFontDescriptor& font,
                         const ZuvColor& labelColor, bool rootFlag)
    : ident(ident),
      rowOffset(rowOffset),
      fontHeight(font.getHeight()),
      markerSize(markerSize),
      bar(markerSize != 0) {
    ZuvObject* object = ZuvGetDatabaseGroup().findObject(ident);
    if (object == nullptr) return;
    const std::wstring text = GMakeLabelText(*object, date, bar, rootFlag);
    addChild(new GLabelItem(ident, text, labelWidth, font, labelColor),
             GPoint(GToPixel(markerSize + kLabelDistance), -rowOffset - fontHeight / 2), true);
}

GStripItem::GStripItem(const ZuvUIdent& ident, const ZuvTime& date, int rowOffset,
                       double markerSize, int labelWidth, const GFontDescriptor& font,
                       const ZuvColor& labelColor, bool rootFlag, const ZuvColor& stripColor)
    : GMarkerItem(ident, date, rowOffset, markerSize, labelWidth, font, labelColor, rootFlag),
      stripColor(stripColor) {}

void GStripItem::attach(GView& view) {
    // The guard keeps a second attach from making another brush.
    if (isAttached()) return;
    brushId = view.createBrush(stripColor, -1);
    GMarkerItem::attach(view);
}

void GStripItem::detach(GView& view) {
    GMarkerItem::detach(view);
    view.deleteBrush(brushId);
}

void GStripItem::draw(GView& view, const GPoint& offset, int pass) {
    GMarkerItem::draw(view, offset, pass);
    if (pass != 0 || !hasBar()) return;
    // With a row offset of 20 and size 6 the rectangle spans y from -23 to -17, starting at the
    // date's x.
    const double row = -getRowOffset();
    const double half = getMarkerSize() / 2;
    view.selectPen(kBlackPen);
    view.selectBrush(brushId);
    view.drawRectangle(offset + GPoint(0, GToPixel(row - half)),
                       offset + GPoint(GToPixel(getMarkerSize()), GToPixel(row + half)), true);
}

void GThinItem::draw(GView& view, const GPoint& offset, int pass) {
    GMarkerItem::draw(view, offset, pass);
    if (pass != 0 || !hasBar()) return;
    const int size = GToPixel(getMarkerSize());
    view.selectPen(kBlackPen);
    view.drawLine(offset, offset + GPoint(size, -getRowOffset()));
    // The level line ends 4 pixels right of the marker, short of the label, which starts at
    // markerSize + 8.
    view.drawLine(offset + GPoint(size, -getRowOffset()),
                  offset + GPoint(size + 4, -getRowOffset()));
}
