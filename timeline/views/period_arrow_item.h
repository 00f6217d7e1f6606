#pragma once

#include "dates/time_order.h"
#include "dates/time_value.h"
#include "timeline/model/color.h"
#include "timeline/model/identifiers.h"
#include "timeline/views/font_descriptor.h"
#include "timeline/views/group.h"

#include <list>
#include <map>
#include <string>

class GBarStyle;
class ZuvCalendar;
class ZuvObject;

// What the life line of an object shows.
struct GPeriodOptions {
    // Dates of linked objects, and of what those aggregate in turn.
    bool followLinks = false;
    bool followLinkedChildren = false;
    // Dates of aggregated objects.
    bool followChildren = false;
    // A tick and a label on the line at regular years.
    bool showYears = false;
    // Read by no item.
    bool reserved = false;
    ZuvColor labelColor{127, 127, 127};
    ZuvColor arrowColor{127, 127, 127};
    ZuvColor stripColor{127, 127, 127};
};

// One object that has a date on a life line, and whether it was reached
// through a link.
struct GDatedObject {
    ZuvObject* object;
    bool isLink;
};

// Dates at day precision, in order, each with the objects that have it.
using GDateMap = std::map<ZuvTime, std::list<GDatedObject>, ZuvTimeOrder>;

// The life line of one object: a baseline (an arrow in the "strip" style)
// over the span of its dates and those of the objects related to it, with a
// marker and a label at each date, the labels stacked in rows so that none
// overlaps the next.
class GPeriodArrowItem : public GGroup {
  public:
    GPeriodArrowItem(const ZuvUIdent& ident, int width, const std::string& styleName,
                     const GPeriodOptions& options, const GFontDescriptor& font);

    // Places the markers; the width shrinks by the room the last label and the
    // arrow's head take.
    void layout(GView& view) override;
    // From (0, 5 - height) to (width, 5): the line lies near the bottom.
    GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const override;
    void attach(GView& view) override;
    void detach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;

    int getWidth() const { return width; }
    int getArrowWidth() const { return arrowWidth; }
    int getHeight() const { return height; }

  private:
    // Pixels per day; 0 when all dates fall on one day.
    double getScale() const;
    void drawYears(GView& view, const GPoint& offset) const;

    ZuvUIdent ident;
    GPoint extent;
    int width;
    int arrowWidth = -1;
    int height = -1;
    GFontDescriptor font;
    int fontId = -1;
    int brushId = -1;
    const GBarStyle* style;
    GPeriodOptions options;
    double minDay = 0;
    double maxDay = 0;
    const ZuvCalendar* calendar;
};

// The dates of the object and, by the flags, of the objects it aggregates or
// links to, each object once however its references loop. The object's own
// end counts with `includeEnd`; objects reached through links are marked so.
void GCollectDates(ZuvObject& object, bool includeEnd, bool followLinks, bool followLinkedChildren,
                   bool followChildren, bool isLink, GDateMap& dates);
