#pragma once

#include "dates/event_time.h"
#include "dates/time_value.h"
#include "support/draw.h"
#include "timeline/model/database_instance.h"

#include <cstdint>
#include <string>
#include <vector>

namespace urdal::test {

// A text that users type and files must keep: what it is, the text, and
// what an XML file saves of it (characters that XML 1.0 cannot carry become
// U+FFFD; all others read back as they were).
struct AwkwardText {
    const char* what;
    std::wstring text;
    std::wstring saved;
};

// Empty, blanks, a long text, markup, 2-, 3- and 4-byte UTF-8, combining
// marks, right-to-left, control characters and the edges of Unicode.
const std::vector<AwkwardText>& awkwardTexts();

// Every calendar, precision and modifier that a stored date can have.
std::vector<const ZuvCalendar*> everyCalendar();
const std::vector<ZuvTimePrecision>& everyPrecision();
const std::vector<ZuvTimeModifier>& everyModifier();

// A date of the calendar at the precision, with the modifier, somewhere in
// the years the calendar holds (an open end or a death carries no numbers).
ZuvTime randomDate(Draw& draw, const ZuvCalendar* calendar, ZuvTimePrecision precision,
                   ZuvTimeModifier modifier);

// The same of any calendar and precision.
ZuvTime randomDate(Draw& draw, ZuvTimeModifier modifier);

// Unknown one time in ten, else a single date or a span, of any calendar,
// precision and modifier: an open end only ends a span, a death stands alone.
EventTime randomEventTime(Draw& draw);

// How many objects of each kind a random database holds.
struct RandomDatabaseSize {
    int events = 24;
    int persons = 10;
    int relations = 12;
    int locations = 6;
    int views = 3;
};

// Which form of the awkward texts the database gets: as typed, or as an XML
// file saves them, which is what a native file read back holds.
enum class AwkwardTextForm { kTyped, kSaved };

// Fills an open, empty database through the model's own operations with
// what the seed draws: events of every precision, modifier and calendar,
// single and spanning, nested under each other; persons of every gender;
// relations of every class and sex pair, some dated; works; nested
// locations; properties, among them values of the enumerations it defines
// in the process-wide property manager; names and descriptions in several
// languages, from the awkward texts; and a workspace with views, profiles
// and filters. The same seed, size and form always give the same database,
// on every platform. A database whose objects and references do not hold
// together throws std::logic_error, which names the faults.
void fillRandomDatabase(ZuvDatabaseInstance& database, uint64_t seed,
                        const RandomDatabaseSize& size = {},
                        AwkwardTextForm form = AwkwardTextForm::kTyped);

}  // namespace urdal::test
