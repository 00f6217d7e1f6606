#pragma once

#include "dates/time_value.h"
#include "timeline/model/color.h"
#include "timeline/views/element.h"
#include "timeline/views/font_descriptor.h"

class GTimeUnit;
class ZuvTextStyle;

// The time ruler at the top of a timeline view: from the first visible
// division on, each division (a year, say) bracketed and labelled, its
// sub-divisions (months) as ticks with small labels, optionally a band of
// century labels under it and shaded odd columns reaching into the view
// below. It draws in the shape pass only, with pens, brushes and fonts of
// fixed ids.
class GTimeScale : public GElement {
  public:
    struct Layout {
        int height;
        int width;
        // Only the sub-division width is derived from it.
        int divisionWidth;
        // The top margin and, with the century band, the band's height.
        int bandHeight;
        int subDivisionCount;
        // How far the grid columns reach below the ruler.
        int gridDepth;
    };

    GTimeScale(const Layout& layout, const ZuvColor& color, bool grid, bool centuries,
               const GTimeUnit* timeUnit, ZuvTimeUnit unit, const GFontDescriptor& subDivisionFont,
               const GFontDescriptor& divisionFont);

    // Neither changes the attached flag.
    void attach(GView& view) override;
    void detach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;

    void setUnit(ZuvTimeUnit newUnit) { unit = newUnit; }
    void setFirstDivision(const ZuvTime& date) { firstDivision = date; }
    int getSubDivisionWidth() const { return subDivisionWidth; }
    int getTickLength() const { return tickLength; }

  private:
    // One division: its date and its pixels from start to end.
    struct Division {
        ZuvTime date;
        int start;
        int end;
    };

    // Pixels from the start of the first division to the first visible date.
    int firstShift(const ZuvTime& roundDivision) const;
    void drawBands(GView& view, const GPoint& offset, int bottom) const;
    void drawDivisionLabel(GView& view, const GPoint& offset, const Division& division,
                           ZuvTextStyle& style) const;
    void drawCenturyLabels(GView& view, const GPoint& offset, const Division& division, int bottom,
                           int& lastCentury) const;
    void drawSubDivisions(GView& view, const GPoint& offset, const Division& division, int bottom,
                          ZuvTextStyle& style) const;

    int height;
    int width;
    int divisionWidth;
    int bandHeight;
    int tickLength;
    int subDivisionCount;
    int subDivisionWidth;
    int gridDepth;
    ZuvColor color;
    bool grid;
    bool centuries;
    GFontDescriptor subDivisionFont;
    GFontDescriptor divisionFont;
    ZuvTimeUnit unit;
    ZuvTime firstDivision;
    const GTimeUnit* timeUnit;
};
