#pragma once

#include "dates/event_time.h"
#include "timeline/model/identifiers.h"
#include "timeline/views/group.h"

#include <list>
#include <map>
#include <string>

class GTimeUnit;
class ZuvCalendar;
class ZuvEventTree;
class ZuvFilter;
class ZuvObject;
class ZuvOVCache;
class ZuvTreeItem;
class GEventTableGrid;

// What a view hands to its event table.
struct GEventTableParams {
    const ZuvOVCache* cache = nullptr;
    // The cache's tree: its rows in order.
    const ZuvEventTree* tree = nullptr;
    int firstRow = 0;
    int rowCount = 0;
    // The selected row's object and its parent's object.
    ZuvUIdentPair selection;
    // The visible time range.
    EventTime range;
    const GTimeUnit* timeUnit = nullptr;
    ZuvTimeUnit subDivisionUnit = ZuvTimeUnit::YEAR;
    int subDivisionWidth = 1;
    int rowHeight = 20;
    // Where objects that start after the visible range are recorded.
    int lateX = 0;
    // 0 bars, 1 full event items.
    int style = 1;
    bool showNames = true;
    // The calendar in which event times are measured.
    const ZuvCalendar* calendar = nullptr;
};

// The event rows of a timeline view, laid out once when built: for each
// visible row of the cache's tree an item at the x of the object's start,
// as wide as it lasts, joined to its parent row, with items for the object's
// linked object, for the objects below it that the view's skin filters pick
// out, and for its begin and end marks. Positions are pixels from the start
// of the visible range and from the first visible row.
class GEventTable : public GGroup {
  public:
    explicit GEventTable(const GEventTableParams& params);

    int getRowHeight() const { return rowHeight; }

  private:
    // What the layout of one table carries from row to row.
    struct Layout;

    void placeRow(Layout& layout, const ZuvTreeItem& item, int rowRel);
    // Answers the x recorded for the row's position.
    int placeObject(Layout& layout, const ZuvTreeItem& item, int key, ZuvObject* object,
                    int rowRel);
    void placeMainItem(Layout& layout, const ZuvTreeItem& item, ZuvObject* object, int x, int width,
                       int y, int selected);
    void placeCompanions(Layout& layout, const ZuvTreeItem& item, ZuvObject* object, int y);

    int rowHeight;
};
