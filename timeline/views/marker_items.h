#pragma once

#include "timeline/model/color.h"
#include "timeline/model/identifiers.h"
#include "timeline/views/group.h"

class GFontDescriptor;
class ZuvTime;

// The mark of one dated object on a life line, with the object's label to
// the right of it. The marker's row lies rowOffset pixels above the item's
// origin, which sits on the line at the date.
class GMarkerItem : public GGroup {
  public:
    // Without the object (no longer in any open database) the item stays empty.
    GMarkerItem(const ZuvUIdent& ident, const ZuvTime& date, int rowOffset, double markerSize,
                int labelWidth, const GFontDescriptor& font, const ZuvColor& labelColor,
                bool rootFlag);

    const ZuvUIdent& getIdent() const { return ident; }
    int getRowOffset() const { return rowOffset; }
    int getFontHeight() const { return fontHeight; }
    double getMarkerSize() const { return markerSize; }
    bool hasBar() const { return bar; }

  private:
    ZuvUIdent ident;
    int rowOffset;
    int fontHeight;
    double markerSize;
    bool bar;
};

// A filled square in the strip's colour at the marker's row.
class GStripItem : public GMarkerItem {
  public:
    GStripItem(const ZuvUIdent& ident, const ZuvTime& date, int rowOffset, double markerSize,
               int labelWidth, const GFontDescriptor& font, const ZuvColor& labelColor,
               bool rootFlag, const ZuvColor& stripColor);

    void attach(GView& view) override;
    void detach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;

  private:
    ZuvColor stripColor;
    int brushId = -1;
};

// A slanted line from the date up to the marker's row, and a short level
// line under the label.
class GThinItem : public GMarkerItem {
  public:
    using GMarkerItem::GMarkerItem;

    void draw(GView& view, const GPoint& offset, int pass) override;
};
