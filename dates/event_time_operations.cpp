// What is computed with event times: their first and last dates at a unit,
// duration, punctuality, calendar conversion, extension, merging, rounding.

#include "dates/event_time.h"

#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "dates/time_order.h"
#include "dates/translation.h"

#include <sstream>

namespace {

// Of the other event time's date and this one's own: the other when both are
// valid and it wins, the valid one when only one is, else the own.
ZuvTime pickValid(const ZuvTime& other, const ZuvTime& own, bool otherWins) {
    if (!other.isValid()) {
        return own;
    }
    if (!own.isValid()) {
        return other;
    }
    return otherWins ? other : own;
}

// A bound in another calendar: a date that has a precision becomes the same
// day there; one without (unknown, an open end, a death) names no day, so it
// only takes the calendar and stays what it was.
ZuvTime inCalendar(ZuvTime date, const ZuvCalendar* calendar) {
    date.setCalendar(calendar, date.getPrecision() != ZuvTimePrecision::NONE);
    return date;
}

// Whether the date names no day (unknown, an open end, a death), or names
// it in the calendar.
bool namesNoDayOutside(const ZuvTime& date, const ZuvCalendar* calendar) {
    return date.getPrecision() == ZuvTimePrecision::NONE || date.getCalendar() == calendar;
}

// Days, times, centuries and millennia convert as one date, as the date value
// converts them, and a date without precision stays what it is; years and
// months become the span of their days.
bool convertsAsOneDate(const ZuvTime& date) {
    const ZuvTimePrecision precision = date.getPrecision();
    return precision == ZuvTimePrecision::NONE ||
           static_cast<int32_t>(precision) >= static_cast<int32_t>(ZuvTimePrecision::DATE);
}

// The last day of the period that the date names: the day itself for a
// time of day, which the end of its day would take to the next day's start.
ZuvTime lastDayOf(const ZuvTime& date) {
    const bool withinADay = ZuvGetUnitRank(date.getPrecision()) < ZuvGetUnitRank(ZuvTimeUnit::DAY);
    return withinADay ? date.getPeriodStart(ZuvTimeUnit::DAY, true)
                      : date.getPeriodEnd(ZuvTimeUnit::DAY, true);
}

}  // namespace

const ZuvTime& EventTime::firstBound() const { return start.isValid() ? start : end; }

const ZuvTime& EventTime::lastBound() const {
    if (type == kInterval) {
        return end.isValid() ? end : start;
    }
    return start.isValid() ? start : end;
}

EventTime EventTime::getFirst() const { return EventTime(firstBound()); }

EventTime EventTime::getLast() const { return EventTime(lastBound()); }

ZuvTime EventTime::getStart(ZuvTimeUnit unit) const {
    return type == kUnknown ? ZuvTime() : firstBound().getPeriodStart(unit, true);
}

ZuvTime EventTime::getEnd(ZuvTimeUnit unit) const {
    return type == kUnknown ? ZuvTime() : lastBound().getPeriodEnd(unit, true);
}

ZuvTime EventTime::getDuration(ZuvTimeUnit unit) const {
    ZuvTime duration = getEnd(unit) - getStart(unit);
    // A date known only to the unit lasts that whole unit.
    if (static_cast<int32_t>(getPrecision()) == static_cast<int32_t>(unit)) {
        duration.add(unit, 1, false);
    }
    return duration;
}

bool EventTime::isPunctual(ZuvTimeUnit unit) const {
    if (unit == ZuvTimeUnit::NONE) {
        return type == kSingleDate;
    }
    switch (type) {
        case kSingleDate:
            return ZuvGetUnitRank(getUnit()) < ZuvGetUnitRank(unit);
        case kInterval:
            return getDuration(unit).getValue(unit, true) == 0;
        default:
            return true;
    }
}

void EventTime::setCalendar(const ZuvCalendar* calendar, bool convert) {
    // An unknown event time has no day to convert: it stays unknown. An
    // interval's end may be of another calendar than its start (a range read
    // from GEDCOM that ends in a republican year): it is converted too.
    const bool endAlreadyIn = type != kInterval || namesNoDayOutside(end, calendar);
    if (!convert || type == kUnknown || (calendar == start.getCalendar() && endAlreadyIn)) {
        return;
    }
    if (type == kSingleDate && convertsAsOneDate(start)) {
        start = inCalendar(start, calendar);
        return;
    }
    // An interval keeps an unknown or open bound as it is; a single year or
    // month becomes the interval of its first and last days.
    const ZuvTime& last = type == kInterval ? end : start;
    const ZuvTime firstDay = start.getPeriodStart(ZuvTimeUnit::DAY, true);
    const ZuvTime lastDay = lastDayOf(last);
    *this = EventTime(ZuvTimeRange(inCalendar(firstDay, calendar), inCalendar(lastDay, calendar)));
}

void EventTime::extend(const EventTime& other, ZuvTimeUnit unit) {
    const ZuvTime otherStart = other.getStart(unit);
    const ZuvTime ownStart = getStart(unit);
    const ZuvTime newStart = pickValid(otherStart, ownStart, ZuvTimeOrder()(otherStart, ownStart));
    const ZuvTime otherEnd = other.getEnd(unit);
    const ZuvTime ownEnd = getEnd(unit);
    const ZuvTime newEnd = pickValid(otherEnd, ownEnd, !ZuvTimeOrder()(otherEnd, ownEnd));
    *this = newStart == newEnd ? EventTime(newStart) : EventTime(ZuvTimeRange(newStart, newEnd));
}

bool EventTime::overlaps(const EventTime& other) const {
    // An unknown time overlaps nothing: its default dates would answer
    // according to where they happen to lie.
    if (!firstBound().isValid() || !other.firstBound().isValid()) return false;
    return !ZuvEndsBefore(lastBound(), other.firstBound()) &&
           !ZuvEndsBefore(other.lastBound(), firstBound());
}

EventTime EventTime::merge(const EventTime& other) const {
    if (!overlaps(other)) return EventTime();
    const ZuvTimeOrder earlier;
    const ZuvTime& first = firstBound();
    const ZuvTime& otherFirst = other.firstBound();
    const ZuvTime& last = lastBound();
    const ZuvTime& otherLast = other.lastBound();
    return EventTime(
        ZuvTimeRange(earlier(first, otherFirst) ? first : otherFirst,
                     earlier(ZuvLastMoment(otherLast), ZuvLastMoment(last)) ? last : otherLast));
}

void EventTime::round(ZuvTimeUnit unit, bool toStart, bool setPrecision) {
    if (type == kUnknown) {
        return;
    }
    start.round(unit, toStart, setPrecision);
    if (type == kInterval) {
        end.round(unit, !toStart, setPrecision);
    }
}

int EventTime::compareYear(const ZuvTime& date) const {
    if (date.getYear() < firstBound().getYear()) {
        return -1;
    }
    return lastBound().getYear() < date.getYear() ? 1 : 0;
}

std::string ZuvGetDurationText(const ZuvTime& duration) {
    const int language = ZuvDatesContext::current().getCurrentLanguage();
    std::ostringstream text;
    text << duration.getYear() << ' ' << VwWideToLocal(ZuvTranslate("year", language)) << "(s), "
         << duration.getDayIndex() << ' ' << VwWideToLocal(ZuvTranslate("day", language)) << "(s).";
    return text.str();
}
