// The order of sorted containers of dates must be a strict weak ordering
// over every date that a file or an edit can leave, and say what the date
// comparison says wherever that is consistent; and merges of event times
// made of those dates must cover what they merge. The input is read as up to
// eight dates of raw numbers, each of any precision, modifier and calendar
// (or none), and every pair and triple of them is tried. Years, centuries
// and millennia stay among those that a date can hold, as the readers and
// the arithmetic keep them; the seconds are any.
#include "dates/calendar_registry.h"
#include "dates/event_time.h"
#include "dates/time_order.h"
#include "dates/year_numbering.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

constexpr std::array kPrecisions = {
    ZuvTimePrecision::NONE,           ZuvTimePrecision::DATE_YEAR,
    ZuvTimePrecision::DATE_MONTH,     ZuvTimePrecision::DATE,
    ZuvTimePrecision::DATE_CENTURY,   ZuvTimePrecision::DATE_MILLENNIUM,
    ZuvTimePrecision::DATE_TIME_HOUR, ZuvTimePrecision::DATE_TIME_MINUTE,
    ZuvTimePrecision::DATE_TIME,
};
constexpr int kModifierCount = 11;
constexpr size_t kDateSize = 11;
constexpr size_t kMostDates = 8;

template <typename Value>
Value take(const uint8_t*& data) {
    Value value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

bool isHoldable(int32_t number, ZuvTimePrecision precision) {
    switch (precision) {
        case ZuvTimePrecision::DATE_CENTURY:
            return ZuvIsHoldableCentury(number);
        case ZuvTimePrecision::DATE_MILLENNIUM:
            return ZuvIsHoldableMillennium(number);
        default:
            return ZuvIsHoldableYear(number);
    }
}

ZuvTime dateOf(const uint8_t* data) {
    int32_t n = take<int32_t>(data);
    const uint32_t m = take<uint32_t>(data);
    const ZuvTimePrecision precision = kPrecisions[*data++ % kPrecisions.size()];
    while (!isHoldable(n, precision)) n /= 10;
    const auto modifier = static_cast<ZuvTimeModifier>(1 + *data++ % kModifierCount);
    const auto calendars = ZuvCalendars();
    const size_t calendar = *data % (calendars.size() + 1);
    ZuvTime date(n, m, precision, modifier, nullptr);
    date.setCalendar(calendar < calendars.size() ? calendars[calendar].instance() : nullptr, false);
    return date;
}

[[noreturn]] void fail(const char* what, std::initializer_list<const ZuvTime*> dates) {
    std::cerr << what << ":\n";
    for (const ZuvTime* date : dates) {
        date->dump(std::cerr);
        std::cerr << " " << (date->getCalendar() ? date->getCalendar()->getName() : "none") << "\n";
    }
    std::abort();
}

bool isOpen(const ZuvTime& date) { return date.getModifier() == ZuvTimeModifier::MOD_OPEN; }

// What the stored year number counts: a century, a millennium or a year.
ZuvTimePrecision numbering(const ZuvTime& date) {
    return ZuvIsPeriodPrecision(date.getPrecision()) ? date.getPrecision()
                                                     : ZuvTimePrecision::DATE_YEAR;
}

// The order says what the places say, though it mostly answers without
// them; open ends go last; within one calendar the comparison reads year,
// then seconds, which is consistent unless centuries or millennia meet what
// counts otherwise.
void checkAgreement(const ZuvTime& a, const ZuvTime& b, bool before) {
    if (before != (ZuvTimePlace(a) < ZuvTimePlace(b))) fail("not as the places", {&a, &b});
    if (isOpen(a) != isOpen(b)) {
        if (before != isOpen(b)) fail("an open end not last", {&a, &b});
    } else if (a.getCalendar() == b.getCalendar() && numbering(a) == numbering(b)) {
        if (before != (a < b)) fail("not as the date comparison within a calendar", {&a, &b});
    }
}

// The hull that a merge gives overlaps both event times it was made of, each
// date standing for its whole period; an interval that is reversed has no
// hull to check.
void checkMerges(const std::vector<ZuvTime>& dates) {
    for (size_t i = 0; i + 1 < dates.size(); ++i) {
        const EventTime interval(ZuvTimeRange(dates[i], dates[i + 1]));
        int reason = 0;
        if (!interval.check(reason)) continue;
        for (const ZuvTime& date : dates) {
            const EventTime single(date);
            if (!single.overlaps(interval)) continue;
            const EventTime hull = single.merge(interval);
            if (!hull.overlaps(single) || !hull.overlaps(interval)) {
                fail("a merge that misses what it merged", {&dates[i], &dates[i + 1], &date});
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ZuvTime> dates;
    for (size_t at = 0; at + kDateSize <= size && dates.size() < kMostDates; at += kDateSize) {
        dates.push_back(dateOf(data + at));
    }
    const size_t count = dates.size();
    std::vector<char> before(count * count);
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            before[i * count + j] = ZuvTimeOrder()(dates[i], dates[j]);
            checkAgreement(dates[i], dates[j], before[i * count + j]);
        }
    }
    const auto less = [&](size_t i, size_t j) { return before[i * count + j] != 0; };
    const auto tied = [&](size_t i, size_t j) { return !less(i, j) && !less(j, i); };
    for (size_t i = 0; i < count; ++i) {
        if (less(i, i)) fail("a date before itself", {&dates[i]});
        for (size_t j = 0; j < count; ++j) {
            for (size_t k = 0; k < count; ++k) {
                const std::initializer_list<const ZuvTime*> three = {&dates[i], &dates[j],
                                                                     &dates[k]};
                if (less(i, j) && less(j, k) && !less(i, k)) fail("not transitive", three);
                if (tied(i, j) && tied(j, k) && !tied(i, k)) fail("ties not transitive", three);
            }
        }
    }
    checkMerges(dates);
    return 0;
}
