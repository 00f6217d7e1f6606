#pragma once

#include "dates/event_time.h"
#include "timeline/views/group.h"

#include <list>
#include <string>
#include <vector>

class GEventTableGrid;
class ZuvObject;
class ZuvOVCache;
class ZuvPalette;

// One lane of the period band: periods that do not overlap in time, on one
// line, and on a second line the objects of their relations once one of
// them has a relation to show.
class GPeriodLane : public GGroup {
  public:
    explicit GPeriodLane(int rowHeight) : rowHeight(rowHeight) {}

    // Each period is an event item on the lane's first line, each object of
    // its relations one on the second line, in shades of the period's skin
    // colour. The range is the visible one. An object without a valid
    // identifier is left out.
    void add(ZuvObject* object, const ZuvOVCache& cache, const EventTime& range);

    // The hull of the periods added, unknown while there is none.
    const EventTime& getSpan() const { return span; }
    const std::list<ZuvObject*>& getObjects() const { return objects; }
    int getLines() const { return lines; }
    int getHeight() const { return lines * rowHeight; }

  private:
    void addItem(const ZuvObject& object, const GEventTableGrid& grid, int y,
                 const std::wstring& text, const std::wstring& title, ZuvPalette& palette);

    std::list<ZuvObject*> objects;
    EventTime span;
    int rowHeight;
    int lines = 1;
};

// The band of periods above the rows of a view: each period of the cache, in
// start-date order, goes into the first lane whose hull it does not overlap
// (the hull only: a gap before the lane's first period is used too); a new
// lane is stacked below the others when none fits.
class GPeriodGroup : public GGroup {
  public:
    // Empty when the view's "period" setting is off (it is on when unset).
    GPeriodGroup(const ZuvOVCache& cache, const EventTime& range);

    const std::vector<GPeriodLane*>& getLanes() const { return lanes; }
    int getHeight() const;

  private:
    // Owned as children of the group.
    std::vector<GPeriodLane*> lanes;
};
