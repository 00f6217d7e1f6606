#pragma once

#include "dates/time_value.h"
#include "timeline/model/color.h"
#include "timeline/views/element.h"
#include "timeline/views/font_descriptor.h"

#include <string>
#include <vector>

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

    // The least width, at least `rulerWidth` and at most `most` (unless
    // `rulerWidth` is more), at which this ruler, made anew that wide, draws
    // whole every label that it starts inside itself: the labels of the last
    // tick, of a division cut by the right edge and of its century in the
    // century band. Labels are measured
    // in the ruler's fonts, which it makes when attached to the view. Labels
    // wider than the room between them overlap whatever the width: the
    // answer is then `most`.
    int widthForLabels(GView& view, int rulerWidth, int most) const;

  private:
    // One division: its date and its pixels from start to end.
    struct Division {
        ZuvTime date;
        int start;
        int end;
    };
    // Where a division's label is centred: its bracket, cut at the ruler's edges.
    struct LabelBox {
        int left;
        int right;
    };

    // Pixels from the start of the first division to the first visible date.
    int firstShift(const ZuvTime& roundDivision) const;
    // The divisions of a ruler of the width, from the first visible one to
    // the last that starts inside it.
    std::vector<Division> divisionsWithin(int rulerWidth) const;
    // Calls visit(j, x, date) for each sub-division j of the division whose
    // tick x lies on a ruler of the width.
    template <typename Visit>
    void forEachSubDivision(const Division& division, int rulerWidth, Visit visit) const;
    // Calls visit(text, x) for each label of the century band that the
    // division brings; lastCentury, where the last century shown ended, is
    // carried from one division to the next.
    template <typename Visit>
    void forEachCenturyLabel(const Division& division, int rulerWidth, int& lastCentury,
                             Visit visit) const;
    static LabelBox divisionLabelBox(const Division& division, int rulerWidth);
    std::wstring divisionLabel(const Division& division) const;
    std::wstring subDivisionLabel(const ZuvTime& date) const;
    // The column up to which the labels that start inside a ruler of the
    // width reach; for a division cut by the edge, the width that holds its
    // label in its box.
    int labelsReach(GView& view, int rulerWidth) const;
    int divisionLabelReach(GView& view, const Division& division, int rulerWidth) const;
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
