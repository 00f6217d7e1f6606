/*
 * Reads a date stored as text back as the same date, turns a millennium pattern's century back
 * into a millennium, and clears dates that name an uncounted year 0.
 */
#include "dates/stored_date.h"

#include "dates/time_format.h"

namespace {

constexpr std::string_view kMillenniumPattern = "MIL";

// The reader made the millennium k the century 10k.
ZuvTime millenniumOfCentury(const ZuvTime& read) {
    // Example: the stored millennium 2 is read as century 20, and 20 / 10 gives back millennium 2,
    // with no seconds into it.
    return ZuvTime(read.getCentury() / 10, 0, ZuvTimePrecision::DATE_MILLENNIUM, read.getModifier(),
                   read.getCalendar());
}

}  // namespace

ZuvTime ZuvReadStoredDate(std::string_view text, const ZuvCompiledFormat& format,
                          ZuvTimeModifier modifier, const ZuvCalendar* calendar) {
    ZuvTime date;
    date.parse(text, format, modifier, calendar);
    if (format.pattern() == kMillenniumPattern &&
        date.getPrecision() == ZuvTimePrecision::DATE_CENTURY) {
        date = millenniumOfCentury(date);
    }
    if (date.namesYearZero()) {
        date = ZuvTime();
        date.setCalendar(calendar, false);
        date.setModifier(modifier);
    }
    return date;
}
