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
      rangeEnd(range.getEnd(fineUnit)),
      calendar(rangeStart.getCalendar()) {}

// Years and months are measured in the range's calendar: counted in the
// date's own, the difference from the range's start would be in years and
// months of another length, and a republican or Islamic day would land away
// from the same day written in the range's calendar. A date that names no
// day has nothing to convert. Most dates are of the range's calendar: they
// are measured as they are, without a copy.
bool GEventTableGrid::isMeasuredAsItIs(const ZuvTime& date) const {
    return date.getPrecision() == ZuvTimePrecision::NONE || date.hasCalendarOf(rangeStart);
}

template <class Measure>
long double GEventTableGrid::inRangeCalendar(const ZuvTime& date, Measure measure) const {
    if (isMeasuredAsItIs(date)) return measure(date);
    ZuvTime converted = date;
    converted.setCalendar(calendar, true);
    return measure(converted);
}

template <class Measure>
long double GEventTableGrid::inRangeCalendar(const EventTime& when, Measure measure) const {
    if (isMeasuredAsItIs(when.getBound(0)) &&
        (when.getType() != EventTime::kInterval || isMeasuredAsItIs(when.getBound(1)))) {
        return measure(when);
    }
    EventTime converted = when;
    converted.setCalendar(calendar, true);
    return measure(converted);
}

int GEventTableGrid::toPixels(long double steps) const {
    return GToPixel(static_cast<double>(steps * subDivisionWidth));
}

long double GEventTableGrid::getSteps(const ZuvTime& date) const {
    return inRangeCalendar(date, [this](const ZuvTime& measured) {
        return measured.getDifference(rangeStart, subDivisionUnit, false) / step;
    });
}

// The difference takes the date into the range end's calendar itself.
long double GEventTableGrid::getStepsToEnd(const ZuvTime& date) const {
    return rangeEnd.getDifference(date, subDivisionUnit, false) / step;
}

int GEventTableGrid::getItemWidth(const EventTime& when) const {
    const long double steps = inRangeCalendar(when, [this](const EventTime& measured) {
        return measured.getEnd(fineUnit).getDifference(measured.getStart(fineUnit), subDivisionUnit,
                                                       true) /
               step;
    });
    return std::max(4, toPixels(steps));
}

int GEventTableGrid::getItemX(const EventTime& when) const {
    return toPixels(inRangeCalendar(
        when, [this](const EventTime& measured) { return getSteps(measured.getStart(fineUnit)); }));
}

int GEventTableGrid::getRangeWidth() const {
    return toPixels(rangeEnd.getDifference(rangeStart, subDivisionUnit, false) / step);
}
