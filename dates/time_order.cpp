#include "dates/time_order.h"

#include "dates/calendar.h"
#include "dates/gregorian_calendar.h"

#include <algorithm>

namespace {

constexpr uint32_t kSecondsPerDay = 86400;

// A date without a calendar is read in the Gregorian one, as everywhere else.
const ZuvCalendar& readingCalendar(const ZuvTime& date) {
    const ZuvCalendar* calendar = date.getCalendar();
    return calendar != nullptr ? *calendar : *ZuvGregorianCalendar::instance();
}

int64_t firstDayOfYear(const ZuvCalendar& calendar, int year) {
    return calendar.dayNumberOf({year, 1, 1});
}

// The index from 0 of the last day of the year.
uint32_t lastDayOfYear(const ZuvCalendar& calendar, int year) {
    const int days = calendar.getDaysThroughMonth(year, calendar.getMonthCount());
    return static_cast<uint32_t>(std::max(days, 1) - 1);
}

}  // namespace

ZuvTimePlace::ZuvTimePlace(const ZuvTime& date)
    : open(date.getModifier() == ZuvTimeModifier::MOD_OPEN) {
    const ZuvCalendar& calendar = readingCalendar(date);
    const int year = date.getYear();
    countedYear = year != 0 || calendar.countsYearZero();
    if (!countedYear) {
        day = firstDayOfYear(calendar, 1);
        second = date.getSeconds();
        return;
    }
    const uint32_t dayOfYear =
        std::min(date.getSeconds() / kSecondsPerDay, lastDayOfYear(calendar, year));
    day = firstDayOfYear(calendar, year) + dayOfYear;
    second = date.getSeconds() - dayOfYear * kSecondsPerDay;
}

ZuvTime ZuvLastMoment(const ZuvTime& date) {
    const ZuvTime last = date.getPeriodEnd(ZuvTimeUnit::SECOND, true);
    // A period of the last years that a date holds has no room to end in: the
    // step past it stops at those years, and the date stands for itself.
    return ZuvTimeOrder()(last, date) ? date : last;
}

bool ZuvEndsBefore(const ZuvTime& date, const ZuvTime& other) {
    // The last moment is worked out only for a date that itself comes first.
    const ZuvTimeOrder earlier;
    return earlier(date, other) && earlier(ZuvLastMoment(date), other);
}
