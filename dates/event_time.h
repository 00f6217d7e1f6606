#pragma once

#include "dates/time_value.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class VwOstream;

// The two dates from which an interval event time is built.
class ZuvTimeRange {
  public:
    ZuvTimeRange(const ZuvTime& start, const ZuvTime& end) : end(end), start(start) {}

    const ZuvTime& getStart() const { return start; }
    const ZuvTime& getEnd() const { return end; }

  private:
    ZuvTime end;
    ZuvTime start;
};

// The time of an event: unknown, a single date, or an interval between two
// dates, each with its own precision, modifier and calendar. Either bound of an
// interval may be invalid (an open side); a bound that is not set is a default
// date.
class EventTime {
  public:
    static constexpr int32_t kUnknown = 0;
    static constexpr int32_t kSingleDate = 1;
    static constexpr int32_t kInterval = 2;

    // The reasons that check() gives.
    static constexpr int kCheckReversed = 2;
    static constexpr int kCheckOpenStart = 3;

    EventTime() = default;
    explicit EventTime(const ZuvTime& date);
    explicit EventTime(const ZuvTimeRange& range);
    // The text form, as parse() reads it.
    explicit EventTime(const std::string& text);
    // A text read with a pattern that names its bounds with "$from{...}" and
    // "$to{...}", the text between the two parts being the separator; a
    // pattern with neither reads one date.
    EventTime(const std::string& text, const std::string& pattern);

    // The modifiers of the dates do not count; the bounds count whatever the type.
    bool operator==(const EventTime& other) const;
    bool operator!=(const EventTime& other) const { return !(*this == other); }

    int32_t getType() const { return type; }
    // 0 is the start, 1 the end; any other index throws the integer 0.
    const ZuvTime& getBound(int index) const;
    ZuvTime& getBound(int index);
    // The single date or the start of the interval; an empty date when unknown.
    const ZuvTime& getTime() const;
    // The start itself, whatever the type: a change stays in this event time.
    ZuvTime& getTime() { return start; }
    ZuvTimePrecision getPrecision() const;
    ZuvTimeUnit getUnit() const;
    const ZuvCalendar* getCalendar() const { return start.getCalendar(); }
    ZuvTimeModifier getModifier() const { return getTime().getModifier(); }
    // The year, month, day index or century of getTime(); 0 for other units.
    int getFieldValue(ZuvTimeUnit unit) const;

    // An interval needs one valid bound.
    bool isValid() const;
    // False, with a reason, for an open start or an interval that ends before it starts.
    bool check(int& reason) const;

    // "?", the date, or "[" start ";" end "]".
    std::string toString() const;
    // Each date by the pattern (the interval's bounds trimmed); the empty text
    // when not valid. Without a pattern, toString().
    std::wstring format(const char* pattern) const;
    // Reads what toString() writes, qualifier words and Roman centuries too;
    // a text that does not fit gives dates that are not valid.
    static EventTime parse(const std::string& text);

    // The first valid bound, and the last one (the end first for an interval).
    EventTime getFirst() const;
    EventTime getLast() const;
    // Those bounds moved to the start, or the end, of their period of the unit;
    // a default date when unknown.
    ZuvTime getStart(ZuvTimeUnit unit) const;
    ZuvTime getEnd(ZuvTimeUnit unit) const;
    // From start to end at the unit, both periods included.
    ZuvTime getDuration(ZuvTimeUnit unit) const;
    // Whether the event time fits in one period of the unit; with NONE,
    // whether it is a single date.
    bool isPunctual(ZuvTimeUnit unit) const;
    void setCalendar(const ZuvCalendar* calendar, bool convert);
    // Grows to cover the other event time, both taken at the unit. The bounds
    // are chosen in `ZuvTimeOrder`, so that a span grown over many event
    // times starts and ends at the same places in whatever order they come.
    void extend(const EventTime& other, ZuvTimeUnit unit);
    // Whether the two overlap, each date standing for the whole of its period
    // (the 20th century overlaps 1950); never when either is unknown.
    bool overlaps(const EventTime& other) const;
    // The interval covering both when they overlap, from the earlier first
    // date to the last date that ends later; unknown otherwise.
    EventTime merge(const EventTime& other) const;
    // The start toward the start of its period when `toStart` is set, the end
    // of an interval the other way.
    void round(ZuvTimeUnit unit, bool toStart, bool setPrecision);
    // -1 when the date's year is before the first bound's year, 1 when after
    // the last bound's year, else 0.
    int compareYear(const ZuvTime& date) const;

  private:
    // The first valid bound, and the last one (the end first for an interval).
    const ZuvTime& firstBound() const;
    const ZuvTime& lastBound() const;

    ZuvTime start;
    ZuvTime end;
    int32_t type = kUnknown;
};

std::ostream& operator<<(std::ostream& stream, const EventTime& time);
VwOstream& operator<<(VwOstream& stream, const EventTime& time);

// "<years> year(s), <days> day(s)." with the two words in the current language.
std::string ZuvGetDurationText(const ZuvTime& duration);
