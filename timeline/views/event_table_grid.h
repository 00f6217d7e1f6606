#pragma once

#include "dates/event_time.h"

class GTimeUnit;

// The time grid of a view: pixels from the start of the visible range, a
// sub-division of the time unit being subDivisionWidth pixels wide. Dates are
// taken at the unit's fine unit and measured in sub-division units, so that
// items and the ruler above them agree. Dates of any calendar are measured
// at their day in the range's calendar. Results are whole pixels, held to
// what a picture can hold (an unknown range gives far-away positions).
class GEventTableGrid {
  public:
    GEventTableGrid(const GTimeUnit& timeUnit, ZuvTimeUnit subDivisionUnit, int subDivisionWidth,
                    const EventTime& range);

    // From the start to the end of the event time; at least 4 pixels, so
    // that a short event can still be seen and hit.
    int getItemWidth(const EventTime& when) const;
    // Of the event time's start.
    int getItemX(const EventTime& when) const;
    // Sub-division steps from the range's start to the date at the fine unit.
    long double getSteps(const ZuvTime& date) const;
    // Sub-division steps from the date at the fine unit to the range's end.
    long double getStepsToEnd(const ZuvTime& date) const;
    int toPixels(long double steps) const;
    int getRangeWidth() const;

    ZuvTimeUnit getFineUnit() const { return fineUnit; }
    ZuvTimeUnit getSubDivisionUnit() const { return subDivisionUnit; }
    int getSubDivisionWidth() const { return subDivisionWidth; }
    int getStep() const { return step; }
    const EventTime& getRange() const { return range; }

  private:
    bool isMeasuredAsItIs(const ZuvTime& date) const;
    // What the measure gives of the date, or of the event time, in the
    // range's calendar.
    template <class Measure>
    long double inRangeCalendar(const ZuvTime& date, Measure measure) const;
    template <class Measure>
    long double inRangeCalendar(const EventTime& when, Measure measure) const;

    ZuvTimeUnit fineUnit;
    ZuvTimeUnit subDivisionUnit;
    int subDivisionWidth;
    int step;
    EventTime range;
    ZuvTime rangeStart;
    ZuvTime rangeEnd;
    const ZuvCalendar* calendar;
};
