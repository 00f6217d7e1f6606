/*
 * Holds the table of known calendars and answers every lookup from it: by key, by type code, by
 * position, or as a list. Each entry reaches its singleton through a function, so a lookup calls
 * that function and returns the pointer it gives.
 */
#include "dates/calendar_registry.h"

#include "dates/french_calendar.h"
#include "dates/gregorian_calendar.h"
#include "dates/indian_calendar.h"
#include "dates/islamic_calendar.h"
#include "dates/julian_calendar.h"

#include <iterator>

namespace {

constexpr ZuvCalendarEntry kCalendars[] = {
    {"gregorian", ZuvCalendarType::Gregorian, &ZuvGregorianCalendar::instance},
    {"julian", ZuvCalendarType::Julian, &ZuvJulianCalendar::instance},
    {"indian", ZuvCalendarType::Indian, &ZuvIndianCalendar::instance},
    {"french", ZuvCalendarType::French, &ZuvFrenchCalendar::instance},
    {"islamic", ZuvCalendarType::Islamic, &ZuvIslamicCalendar::instance},
};

// The Gregorian and the Julian calendar.
constexpr size_t kChristianCalendarCount = 2;

}  // namespace

std::span<const ZuvCalendarEntry> ZuvCalendars() { return kCalendars; }

const ZuvCalendar* ZuvCalendarOfType(ZuvCalendarType type) {
    for (const ZuvCalendarEntry& entry : kCalendars) {
        if (entry.type == type) {
            return entry.instance();
        }
    }
    // A type that no entry has falls back to the first entry, the Gregorian calendar.
    return kCalendars[0].instance();
}

const ZuvCalendar* ZuvCalendar::find(const std::string& name, const ZuvCalendar* defaultCalendar) {
    for (const ZuvCalendarEntry& entry : kCalendars) {
        if (name == entry.key) {
            return entry.instance();
        }
    }
    return defaultCalendar;
}

const ZuvCalendar* ZuvCalendar::find(const std::string& name) {
    return find(name, ZuvCalendarOfType(ZuvCalendarType::Gregorian));
}

void ZuvCalendar::list(std::list<const ZuvCalendar*>& calendars, bool gregorianJulianOnly) {
    calendars.clear();
    // With gregorianJulianOnly set, only the first two entries are listed, so those two must stay
    // first in the table.
    const size_t count = gregorianJulianOnly ? kChristianCalendarCount : std::size(kCalendars);
    for (size_t index = 0; index < count; ++index) {
        calendars.push_back(kCalendars[index].instance());
    }
}

const ZuvCalendar* ZuvCalendar::findByCode(int code) {
    // Codes count positions in the table, not ZuvCalendarType values: code 2 gives the Indian
    // calendar, although its type is 3. Zero, negative and too-large codes give the Gregorian
    // calendar.
    const bool listed = code > 0 && code < static_cast<int>(std::size(kCalendars));
    return kCalendars[listed ? code : 0].instance();
}
