/*
 * Writes the markup of a map operation for one object as a tree of location elements, descending
 * through each object's event references. An object without events is written from its logical
 * location. Ids are given in preorder from one shared counter, and each element names its parent's
 * id. path holds the objects on the current descent so that a reference loop ends, and the output
 * closes with a NUL character.
 */
#include "timeline/storage/carto_operation.h"

#include "base/markup_escape.h"
#include "base/text_transcoding.h"
#include "base/xml_string.h"
#include "dates/calendar.h"
#include "dates/multi_lang_label.h"
#include "dates/time_value.h"
#include "timeline/model/database_group.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/object.h"
#include "timeline/model/reference.h"
#include "timeline/storage/native_format.h"

#include <string>
#include <string_view>

namespace {

// The map display parses the text: names and labels from data must not be
// able to end an attribute or open an element.
void writeAttribute(std::ostream& out, std::string_view name, std::string_view value) {
    // Only the value is escaped; every name passed here is a literal.
    out << ' ' << name << "=\"" << VwEscapeMarkupAttribute(value) << '"';
}

void writeAttribute(std::ostream& out, std::string_view name, int value) {
    out << ' ' << name << "=\"" << value << '"';
}

// Open and death dates get no format attribute, but their text is still written.
bool writesNoText(ZuvTimeModifier modifier) {
    return modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH;
}

}  // namespace

void ZuvWriteCartoDateTime(const ZuvTime& date, std::ostream& out) {
    out << "<date-time";
    if (!writesNoText(date.getModifier())) writeAttribute(out, "format", date.getDefaultFormat());
    if (date.getCalendar() != nullptr && !date.getCalendar()->isDefault()) {
        writeAttribute(out, "calendar", date.getCalendar()->getName());
    }
    if (date.hasModifier()) {
        writeAttribute(
            out, "mod",
            VwLocalString(std::u16string(ZuvUdx::modifierWord(date.getModifier())).c_str())
                .getText());
    }
    // Unlike the native file, the text is written for every modifier.
    out << '>' << VwEscapeMarkupText(VwWideToLocal(date.format(date.getDefaultFormat())))
        << "</date-time>";
}

void ZuvWriteCartoDating(const ZuvObject& object, std::ostream& out) {
    out << "<dating";
    if (object.isAutoSize()) writeAttribute(out, "auto-size", "true");
    if (object.isAutoSizeLink()) writeAttribute(out, "auto-size-link", "true");
    out << '>';
    const EventTime& when = object.getWhen();
    // A single date is written only when valid and an interval always with both bounds; any other
    // type leaves the dating element empty.
    if (when.getType() == EventTime::kSingleDate && when.getBound(0).isValid()) {
        ZuvWriteCartoDateTime(when.getBound(0), out);
    } else if (when.getType() == EventTime::kInterval) {
        ZuvWriteCartoDateTime(when.getBound(0), out);
        ZuvWriteCartoDateTime(when.getBound(1), out);
    }
    out << "</dating>";
}

void ZuvWriteCartoNames(const ZuvObject& object, std::ostream& out) {
    for (const auto& [languageId, name] : object.getNames().getTexts()) {
        out << "<name";
        writeAttribute(out, "lg", ZuvGetLanguageCode(languageId));
        writeAttribute(out, "val", VwWideToLocal(name));
        out << "/>";
    }
}

void ZuvWriteCartoDescriptions(const ZuvObject& object, std::ostream& out) {
    for (const auto& [languageId, text] : object.getComments().getTexts()) {
        out << "<desc";
        writeAttribute(out, "lg", ZuvGetLanguageCode(languageId));
        out << '>' << VwEscapeMarkupText(VwWideToLocal(text)) << "</desc>";
    }
}

// A null location writes nothing. A leaf reports no children, and seq is its position among the
// parent's event references.
bool ZuvWriteCartoLeaf(const ZuvLogicalLocation* location, int counter, int parentId, int position,
                       std::ostream& out) {
    if (location == nullptr) return false;
    out << "<location";
    if (location->isGeolocOut()) {
        writeAttribute(out, "type", "geoloc");
        writeAttribute(out, "q", location->getGeoLabel());
    }
    writeAttribute(out, "id", counter);
    writeAttribute(out, "pid", parentId);
    writeAttribute(out, "childs", 0);
    writeAttribute(out, "seq", position);
    out << '>';
    ZuvWriteCartoNames(*location, out);
    ZuvWriteCartoDescriptions(*location, out);
    ZuvWriteCartoDating(*location, out);
    out << "</location>";
    return true;
}

bool ZuvWriteCartoNode(ZuvObject* object, int& counter, int parentId, int position,
                       std::set<ZuvUIdent>& path, std::ostream& out) {
    if (object == nullptr) return false;
    // Incremented before anything is written, so the root gets id 1 and a leaf takes the counter
    // as its id.
    ++counter;
    const ZuvUIdent& ident = object->getOId();
    const ZuvSourcedReferenceList events =
        ZuvGetDatabaseGroup()
            .getDatabase(ident.getDbid())
            .collectReferences(ident.getLocalIdent(), ZUV_REF_EVENT, false, false);
    // When the object's location is not a ZuvLogicalLocation, the cast gives null and nothing is
    // written, though the counter has advanced.
    if (events.empty()) {
        ZuvWriteCartoLeaf(dynamic_cast<const ZuvLogicalLocation*>(object->getLocation()), counter,
                          parentId, position, out);
        return true;
    }
    // Kept apart from counter, which the recursion below advances.
    const int id = counter;
    out << "<location";
    writeAttribute(out, "id", id);
    writeAttribute(out, "pid", parentId);
    // Counts every event reference, including those skipped below.
    writeAttribute(out, "childs", static_cast<int>(events.size()));
    out << '>';
    ZuvWriteCartoNames(*object, out);
    ZuvWriteCartoDescriptions(*object, out);
    ZuvWriteCartoDating(*object, out);
    // Only ancestors are on the path, so an object reached through two branches is written under
    // each.
    path.insert(ident);
    int number = 0;
    for (const ZuvSourcedReference& reference : events) {
        // Counted before the skip, so seq leaves a gap where a looping target was passed over.
        ++number;
        ZuvObject* target = reference.getObject();
        if (target != nullptr && path.count(target->getOId()) != 0) continue;
        ZuvWriteCartoNode(target, counter, id, number, path, out);
    }
    path.erase(ident);
    out << "</location>";
    return true;
}

bool ZuvWriteCartoOperation(const ZuvUIdent& ident, std::ostream& out) {
    if (!ident.isValid()) return false;
    out << "<operation id=\"carto\" version=\"1.0\">"
        << "<viewport cx=\"800px\" cy=\"500px\" zoom=\"city\"/>";
    int counter = 0;
    std::set<ZuvUIdent> path;
    // The root has parent id 0 and position 1.
    ZuvWriteCartoNode(ZuvGetDatabaseGroup().findObject(ident), counter, 0, 1, path, out);
    out << "</operation>" << '\0';
    return true;
}
