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

int GEventTableGrid::toPixels(long double steps) const {
    return GToPixel(static_cast<double>(steps * subDivisionWidth));
}

long double GEventTableGrid::getSteps(const ZuvTime& date) const {
    return date.getDifference(rangeStart, subDivisionUnit, false) / step;
}

long double GEventTableGrid::getStepsToEnd(const ZuvTime& date) const {
    return rangeEnd.getDifference(date, subDivisionUnit, false) / step;
}

int GEventTableGrid::getItemWidth(const EventTime& when) const {
    const long double steps =
        when.getEnd(fineUnit).getDifference(when.getStart(fineUnit), subDivisionUnit, true) / step;
    return std::max(4, toPixels(steps));
}

int GEventTableGrid::getItemX(const EventTime& when) const {
    return toPixels(getSteps(when.getStart(fineUnit)));
}

int GEventTableGrid::getRangeWidth() const {
    return toPixels(rangeEnd.getDifference(rangeStart, subDivisionUnit, false) / step);
}
