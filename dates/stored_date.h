#pragma once

#include "dates/time_value.h"

#include <string_view>

class ZuvCompiledFormat;

// Reads a date that this system stored as the text of its default pattern
// (`ZuvTime::getDefaultFormat`) back as the same date. The pattern "MIL" of
// a millennium date is the one that the date-text reader takes otherwise: as
// a century, ten times the numeral, which the converter keeps; a stored
// millennium text names the millennium and reads as its first year. A text
// that names a year 0 that the calendar does not count gives no date, with
// the calendar and the modifier kept.
ZuvTime ZuvReadStoredDate(std::string_view text, const ZuvCompiledFormat& format,
                          ZuvTimeModifier modifier, const ZuvCalendar* calendar);
