#pragma once

#include <string>

class EventTime;
class ZuvObject;
class ZuvTime;

// The GEDCOM texts of a date: calendar escape, qualifier and date, and the
// time for a date that has an hour. A date without precision gives two empty
// texts.
void ZuvGedcomDate(const ZuvTime& date, std::wstring& dateText, std::wstring& timeText);
// The same for an event time. An interval gives "BET ... AND ...", but a
// Gregorian year about and the next year about give the dual year after ABT
// ("ABT 1725/26"), and a side that no date can be written for leaves the
// other open ("FROM ...", "TO ...").
void ZuvGedcomEventDate(const EventTime& when, std::wstring& dateText, std::wstring& timeText);
// The same for the object's event time.
void ZuvGedcomEventDate(const ZuvObject& object, std::wstring& dateText, std::wstring& timeText);
