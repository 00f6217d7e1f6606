/*
 * Provides the GEDCOM test fixture and helpers that the storage tests share. Each GedcomDatabase
 * loads a small set of property definitions from a file written into its temporary folder, and its
 * destructor releases the property manager again. Imports write text into that folder and read it
 * with ZuvReadGedcomFile through an import handler bound to the fixture's database. The query
 * helpers walk the person folder, the relation folder and each person's references, reading
 * properties through propertyOf and names through narrow. ties and describe sort their lines so
 * that tests can compare them as fixed lists.
 */
#include "gedcom_fixture.h"

#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_reader.h"

#include <algorithm>
#include <ostream>
#include <regex>

namespace urdal::test {

namespace {

// The life events as a user's definitions name them.
const char* const kDefinitions =
    "<property-manager version=\"1.1\">"
    "<property name=\"class\" type=\"enumeration\">"
    "<enumeration object=\"event\" parent=\"any\"><value name=\"life\"/>"
    "<value name=\"monarchy\"/></enumeration></property>"
    "<property name=\"sub-class\" type=\"sub-enumeration\" super=\"class\">"
    "<enumeration super=\"life\">"
    "<value name=\"birth\"><name lg=\"en\" val=\"birth\"/></value>"
    "<value name=\"death\"><name lg=\"en\" val=\"death\"/></value>"
    "</enumeration></property></property-manager>";

// The calendar's name is appended only to a valid time that has a calendar, so an undated event
// gives toString's text alone and a dated Julian one gives that text followed by " julian".
std::string describeTime(const ZuvObject& object) {
    const EventTime& when = object.getWhen();
    std::string text = when.toString();
    if (when.isValid() && when.getCalendar()) text += " " + when.getCalendar()->getName();
    return text;
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const GedcomCounts& counts) {
    return stream << "{persons " << counts.persons << ", families " << counts.families
                  << ", children " << counts.children << ", events " << counts.events << ", places "
                  << counts.places << "}";
}

// The result of get is not checked, so for an absent property the string comes from the value as
// it was default-constructed.
std::string propertyOf(const ZuvObject& object, const std::string& name) {
    ZuvPropertyValue value;
    object.getProperties().get(name, value);
    return value.getValue().asString();
}

std::string narrow(const std::wstring& text) { return VwWideToLocal(text); }

bool isGedcomDate(const std::string& text) {
    // The immediately invoked lambda builds the expression once, on the first call, and every
    // later call reuses it.
    static const std::regex kDateValue = [] {
        const std::string day = "[0-9]{1,2}";
        const std::string month = "(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)";
        const std::string republicanMonth =
            "(VEND|BRUM|FRIM|NIVO|PLUV|VENT|GERM|FLOR|PRAI|MESS|THER|FRUC|COMP)";
        // Leading zeros are allowed but a nonzero digit is required, so "0044" matches while "0"
        // and "0000" do not.
        const std::string year = "0*[1-9][0-9]*";
        const std::string beforeChrist = " B\\.C\\.";
        // Each calendar allows three forms: a year alone, a month and a year, or a day, a month
        // and a year, such as "1700", "MAR 1700" and "12 MAR 1700".
        const auto calendarDate = [&](const std::string& months, const std::string& years) {
            return "(" + years + "|" + months + " " + years + "|" + day + " " + months + " " +
                   years + ")";
        };
        // Only a Gregorian year may carry a dual suffix such as "/26"; a Julian year may carry
        // only " B.C.", and a French republican year carries neither. The Gregorian escape is
        // optional, but the other two calendars require theirs.
        const std::string date =
            "((@#DGREGORIAN@ )?" + calendarDate(month, year + "(/[0-9]{2}|" + beforeChrist + ")?") +
            "|@#DJULIAN@ " + calendarDate(month, year + "(" + beforeChrist + ")?") +
            "|@#DFRENCH R@ " + calendarDate(republicanMonth, year) + ")";
        // regex_match must cover the whole text, so surrounding blanks fail. Because the escape
        // belongs to the date, "ABT @#DJULIAN@ 12 MAR 1700" matches, but "@#DJULIAN@ ABT 12 MAR
        // 1700" does not.
        return std::regex(date + "|(ABT|CAL|EST|BEF|AFT|FROM|TO) " + date + "|FROM " + date +
                          " TO " + date + "|BET " + date + " AND " + date);
    }();
    return std::regex_match(text, kDateValue);
}

GedcomDatabase::GedcomDatabase(const std::string& uri) : fixture(uri) {
    // The definitions are read into the process-wide property manager, and the destructor releases
    // that manager again.
    ZuvPropertyManager::instance()->read(folder.write("definitions.xml", kDefinitions).string());
}

GedcomDatabase::~GedcomDatabase() { ZuvPropertyManager::releaseInstance(); }

bool GedcomDatabase::import(const std::string& text, bool keepSlashes, const std::string& name) {
    return importFile(folder.write(name, text).string(), keepSlashes);
}

bool GedcomDatabase::importFile(const std::string& path, bool keepSlashes) {
    // The null progress means this import reports no steps and cannot be cancelled; keepSlashes
    // decides whether the slashes around a surname stay in the name.
    ZuvGedcomImportHandler handler(database(), keepSlashes, nullptr);
    return ZuvReadGedcomFile(path, &handler);
}

GedcomCounts GedcomDatabase::counts() const {
    GedcomCounts counts;
    counts.persons = static_cast<int>(database().getFolder(ZUV_TYPE_PERSON).getObjects().size());
    // Relations are counted by their class: "civil" is a marriage or engagement, and "genealogy"
    // is a child relation. A child with two parents counts twice, so kFamily's one daughter gives
    // children 2.
    for (const auto& entry : database().getFolder(ZUV_TYPE_RELATION).getObjects()) {
        const std::string kind = propertyOf(*entry.second, "class");
        counts.families += kind == "civil";
        counts.children += kind == "genealogy";
    }
    counts.events = database().getEventCount();
    counts.places = static_cast<int>(database().getLocationDatabase().getLocations().size());
    return counts;
}

// The search is linear over language 0's names, and with duplicate names the first one in the
// folder wins.
ZuvObject& GedcomDatabase::person(const std::wstring& name) const {
    for (const auto& entry : database().getFolder(ZUV_TYPE_PERSON).getObjects()) {
        if (entry.second->getName(0) == name) return *entry.second;
    }
    // A missing person throws the int 0, which fails the calling test.
    throw 0;
}

std::vector<ZuvObject*> GedcomDatabase::events(const ZuvObject& person) const {
    std::vector<ZuvObject*> found;
    for (const ZuvReference& reference : database().getReferences(person.getLocalOId())) {
        // Only aggregation references count as the person's events, and they keep the order in
        // which getReferences returns them.
        if (reference.getCKind() == ZUV_AGG) found.push_back(reference.getObject());
    }
    return found;
}

std::vector<std::string> GedcomDatabase::ties(const ZuvObject& person) const {
    std::vector<std::string> found;
    for (const ZuvReference& reference : database().getReferences(person.getLocalOId())) {
        const ZuvObject* relation = reference.getRelation(database().getDbid());
        // Only person references that have a relation within this database become ties, such as
        // "child Ann Smith". Sorting the ties removes any dependence on reference order.
        if (reference.getKind() != ZUV_REF_PERSON || relation == nullptr) continue;
        found.push_back(propertyOf(*relation, "sub-class") + " " +
                        narrow(reference.getObject()->getName(0)));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> GedcomDatabase::describe() const {
    std::vector<std::string> lines;
    for (const auto& entry : database().getFolder(ZUV_TYPE_PERSON).getObjects()) {
        const ZuvObject& person = *entry.second;
        const std::string name = narrow(person.getName(0));
        lines.push_back(name + ": " + propertyOf(person, "gender") + ", occupation " +
                        propertyOf(person, "occupation"));
        for (const ZuvObject* event : events(person)) {
            std::wstring place;
            // The place is filled in as the export writes it, smallest first with trailing commas,
            // such as "Town,Land,".
            ZuvGedcomPlace(database(), event, place);
            lines.push_back(name + " event " + propertyOf(*event, "class") + "/" +
                            propertyOf(*event, "sub-class") + " \"" + narrow(event->getName(0)) +
                            "\" " + describeTime(*event) + " at " + narrow(place));
        }
        // The tie lines repeat the filter that ties uses, but here they add the class and the
        // relation's time.
        for (const ZuvReference& reference : database().getReferences(person.getLocalOId())) {
            const ZuvObject* relation = reference.getRelation(database().getDbid());
            if (reference.getKind() != ZUV_REF_PERSON || relation == nullptr) continue;
            lines.push_back(name + " " + propertyOf(*relation, "class") + "/" +
                            propertyOf(*relation, "sub-class") + " " +
                            narrow(reference.getObject()->getName(0)) + " " +
                            describeTime(*relation));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace urdal::test
