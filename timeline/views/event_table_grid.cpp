#include "timeline/views/event_table_grid.h"

#include "timeline/views/geometry.h"
#include "timeline/views/time_unit.h"

#include <algorithm>

GEventTableGrid::GEventTableGrid(const GTimeUnit& timeUnit, ZuvTimeUnit subDivisionUnit,
                                 int subDivisionWidth, const EventTime& range)
    : fineUnit(timeUnit.getFineUnit()),
      subDivisionUnit(subDivisionUnit),
      subDivisionWidth(subDivisionWidth),
      // Every unit steps by at least one sub-division.
      step(std::max(1, timeUnit.getSubDivisionStep())),
      range(range),
      rangeStart(range.getStart(fineUnit)),
      rangeEnd(range.getEnd(fineUnit)) {}

// Years and months are measured in the range's calendar: counted in the
// date's own, the difference from the range's start would be in years and
// months of another length, and a republican or Islamic day would land away
// from the same day written in the range's calendar.
ZuvTime GEventTableGrid::inRangeCalendar(const ZuvTime& date) const {
    if (date.hasCalendarOf(rangeStart)) return date;
    ZuvTime converted = date;
    converted.setCalendar(rangeStart.getCalendar(), date.getPrecision() != ZuvTimePrecision::NONE);
    return converted;
}

EventTime GEventTableGrid::inRangeCalendar(const EventTime& when) const {
    EventTime converted = when;
    converted.setCalendar(rangeStart.getCalendar(), true);
    return converted;
}

int GEventTableGrid::toPixels(long double steps) const {
    return GToPixel(static_cast<double>(steps * subDivisionWidth));
}

long double GEventTableGrid::getSteps(const ZuvTime& date) const {
    return inRangeCalendar(date).getDifference(rangeStart, subDivisionUnit, false) / step;
}

long double GEventTableGrid::getStepsToEnd(const ZuvTime& date) const {
    return rangeEnd.getDifference(inRangeCalendar(date), subDivisionUnit, false) / step;
}

int GEventTableGrid::getItemWidth(const EventTime& when) const {
    const EventTime measured = inRangeCalendar(when);
    const long double steps = measured.getEnd(fineUnit).getDifference(measured.getStart(fineUnit),
                                                                      subDivisionUnit, true) /
                              step;
    return std::max(4, toPixels(steps));
}

int GEventTableGrid::getItemX(const EventTime& when) const {
    return toPixels(getSteps(inRangeCalendar(when).getStart(fineUnit)));
}

int GEventTableGrid::getRangeWidth() const {
    return toPixels(rangeEnd.getDifference(rangeStart, subDivisionUnit, false) / step);
}
