#include "dates/event_time.h"

#include "dates/time_order.h"

namespace {

// What the read-only accessor answers for an unknown event time. It is never
// handed out writable, so it stays empty for the whole run.
const ZuvTime& emptyDate() {
    static const ZuvTime empty;
    return empty;
}

}  // namespace

EventTime::EventTime(const ZuvTime& date) : start(date), type(kSingleDate) {}

EventTime::EventTime(const ZuvTimeRange& range)
    : start(range.getStart()), end(range.getEnd()), type(kInterval) {}

EventTime::EventTime(const std::string& text) : EventTime(parse(text)) {}

bool EventTime::operator==(const EventTime& other) const {
    return start == other.start && end == other.end && type == other.type;
}

const ZuvTime& EventTime::getBound(int index) const {
    switch (index) {
        case 0:
            return start;
        case 1:
            return end;
        default:
            throw 0;
    }
}

ZuvTime& EventTime::getBound(int index) {
    return const_cast<ZuvTime&>(static_cast<const EventTime&>(*this).getBound(index));
}

const ZuvTime& EventTime::getTime() const { return type == kUnknown ? emptyDate() : start; }

ZuvTimePrecision EventTime::getPrecision() const {
    return type == kUnknown ? ZuvTimePrecision::NONE : start.getPrecision();
}

ZuvTimeUnit EventTime::getUnit() const { return static_cast<ZuvTimeUnit>(getPrecision()); }

int EventTime::getFieldValue(ZuvTimeUnit unit) const {
    const ZuvTime& date = getTime();
    switch (unit) {
        case ZuvTimeUnit::YEAR:
            return date.getYear();
        case ZuvTimeUnit::MONTH:
            return date.getMonth();
        case ZuvTimeUnit::DAY:
            return date.getDayIndex();
        case ZuvTimeUnit::CENTURY:
            return date.getCentury();
        default:
            return 0;
    }
}

bool EventTime::isValid() const {
    switch (type) {
        case kUnknown:
            return false;
        case kSingleDate:
            return start.isValid();
        default:
            return start.isValid() || end.isValid();
    }
}

bool EventTime::check(int& reason) const {
    // An unknown bound names no date, so it never comes before the other; an
    // end stands for the whole of its period, as in `overlaps`.
    const bool reversed =
        type == kInterval && start.isValid() && end.isValid() && ZuvEndsBefore(end, start);
    reason = 0;
    if (start.getModifier() == ZuvTimeModifier::MOD_OPEN) {
        reason = kCheckOpenStart;
    } else if (reversed) {
        reason = kCheckReversed;
    }
    return reason == 0;
}
