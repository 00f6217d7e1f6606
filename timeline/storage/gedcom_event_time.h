#pragma once

#include "timeline/storage/gedcom_handler.h"

#include <string>

class ZuvObject;

// The date pattern for a GEDCOM date text by its number of words: "YYYY",
// "SM YYYY" or "DD SM YYYY".
const std::string& ZuvGedcomDateFormat(const std::wstring& date);

// Sets the object's time from the date keys of the texts. A date of the
// French republican calendar names its month with GEDCOM's word for it (VEND
// to FRUC, and COMP for the complementary days). A text that is not a date,
// or a date of a calendar that is not converted here (Hebrew, Roman,
// unknown), leaves a date without precision; no date at all leaves the time
// as it was. Answers false when the texts hold a date, or a DATE line, that
// gave no date: the date is left out.
bool ZuvGedcomEventTime(ZuvObject& object, const ZuvGedcomProperties& props);
