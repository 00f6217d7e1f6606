#pragma once

#include "dates/calendar.h"

#include <span>

// The type codes that the calendars answer from `getType`.
enum class ZuvCalendarType : int { Gregorian = 0, Julian = 1, French = 2, Indian = 3, Islamic = 4 };

// One known calendar: its key, its type code and its singleton.
struct ZuvCalendarEntry {
    const char* key;
    ZuvCalendarType type;
    const ZuvCalendar* (*instance)();
};

// Every calendar, in the order of `ZuvCalendar::list` (the Gregorian and the
// Julian calendar first) and of the codes of `ZuvCalendar::findByCode`. A new
// calendar is added here and nowhere else.
std::span<const ZuvCalendarEntry> ZuvCalendars();

// The calendar of a type code.
const ZuvCalendar* ZuvCalendarOfType(ZuvCalendarType type);
