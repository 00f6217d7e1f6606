/*
 * Writes the text shown for one object. The display name comes first, then a line for each parent
 * up the chain, then the formatted event time, the age when the time is valid, and the comment.
 * The name lines end in \r, each time line ends in \n and is flushed, and the whole text ends in a
 * NUL.
 */
#include "timeline/model/object_summary.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/translation.h"
#include "timeline/model/application.h"
#include "timeline/model/object.h"
#include "timeline/model/visited_set.h"

void ZuvWriteObjectSummary(const ZuvObject* object, std::wostream& stream) {
    if (object == nullptr) return;
    const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
    stream << object->getDisplayName(language) << L": \r";
    ZuvVisitedSet visited;
    // The object is marked first, so a parent chain that loops back to it or to a parent stops
    // before repeating one.
    visited.visit(object->getOId());
    for (const ZuvObject* parent = object->getParent();
         parent != nullptr && visited.visit(parent->getOId()); parent = parent->getParent()) {
        stream << L" - " << parent->getDisplayName(language) << L"\r";
    }
    const EventTime& when = object->getWhen();
    // The formatted time is trimmed before it is written.
    stream << VwTrim(when.format("MOD SDW SADYYYY SM SDD (CAL)")) << L"\n" << std::flush;
    // The age is the duration in days, turned into text and then into wide characters.
    if (when.isValid()) {
        stream << VwCapitalize(ZuvTranslate("age", language)) << L": "
               << VwLocalToWide(ZuvGetDurationText(when.getDuration(ZuvTimeUnit::DAY))) << L"\n"
               << std::flush;
    }
    stream << object->getComment(language) << L'\0';
}
