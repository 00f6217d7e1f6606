#include "timeline/storage/gedcom_export.h"

#include "base/safe_file.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/model/visited_set.h"

#include <algorithm>
#include <utility>

namespace {

std::string propertyText(const ZuvObject& object, const std::string& name) {
    ZuvPropertyValue value;
    object.getProperties().get(name, value);
    return value.getValue().asString();
}

// The line of the head, a pointer such as "@I12@" and the tail, built by
// appending (GCC 12 wrongly warns of overlapping copies when a literal is
// put before a temporary string).
std::string pointerLine(std::string_view head, char kind, int id, std::string_view tail = "") {
    std::string line(head);
    line += '@';
    line += kind;
    line += std::to_string(id);
    line += '@';
    line += tail;
    return line;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where a piece of a long value may end: at most `limit` bytes, never inside
// a UTF-8 sequence, and preferably not beside a blank, which some readers
// drop at the ends of CONC lines.
std::size_t cutPosition(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    const auto inside = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t cut = limit;
    while (cut > 1 && inside(cut)) --cut;
    for (std::size_t at = cut; at > cut / 2; --at) {
        if (!inside(at) && !isBlank(text[at]) && !isBlank(text[at - 1])) return at;
    }
    return cut;
}

const wchar_t* modifierPrefix(ZuvTimeModifier modifier) {
    switch (modifier) {
        case ZuvTimeModifier::MOD_AROUND:
            return L"ABT ";
        case ZuvTimeModifier::MOD_BEFORE:
            return L"BEF ";
        case ZuvTimeModifier::MOD_AFTER:
            return L"AFT ";
        case ZuvTimeModifier::MOD_FROM:
            return L"FROM ";
        case ZuvTimeModifier::MOD_TO:
            return L"TO ";
        default:
            return L"";
    }
}

const char* datePattern(ZuvTimePrecision precision) {
    switch (precision) {
        case ZuvTimePrecision::DATE_YEAR:
        case ZuvTimePrecision::DATE_CENTURY:
        case ZuvTimePrecision::DATE_MILLENNIUM:
            return "YYYY";
        case ZuvTimePrecision::DATE_MONTH:
            return "SSM YYYY";
        default:
            return "DD SSM YYYY";
    }
}

bool hasHour(ZuvTimePrecision precision) {
    return precision == ZuvTimePrecision::DATE_TIME_HOUR ||
           precision == ZuvTimePrecision::DATE_TIME_MINUTE ||
           precision == ZuvTimePrecision::DATE_TIME;
}

// The husband and the wife of a couple, as the parent couples of a child
// order them.
std::pair<int, int> spousesOf(ZuvObject& holder, ZuvObject& target) {
    ZuvCoupleList couple;
    ZuvAddParentCouple(&holder, &target, 0, couple);
    return {couple[0].first->getOId().getLid(), couple[0].second->getOId().getLid()};
}

int lidOf(const ZuvObject* person) { return person == nullptr ? 0 : person->getOId().getLid(); }

void collectFamilies(ZuvDatabaseInstance& database, ZuvObject& person, ZuvGedcomWriter& writer) {
    for (const ZuvReference& reference : database.getReferences(person.getLocalOId())) {
        if (reference.getCKind() != ZUV_LINK) continue;
        ZuvObject* target = reference.getObject();
        const ZuvObject* relation = reference.getRelation();
        if (target == nullptr || relation == nullptr) continue;
        const std::string kind = propertyText(*relation, "class");
        const std::string subClass = propertyText(*relation, "sub-class");
        std::wstring date;
        std::wstring time;
        if (kind == "civil" && (subClass == "mariage" || subClass == "engagement")) {
            ZuvGedcomEventDate(*relation, date, time);
            const auto [husband, wife] = spousesOf(person, *target);
            writer.addFamily(husband, wife, subClass == "mariage" ? L"MARR" : L"ENGA", date, time);
        } else if (kind == "genealogy" && ZuvIsChildRelation(subClass)) {
            ZuvGedcomEventDate(*relation, date, time);
            ZuvCoupleList couples;
            ZuvPerson::getParentCouples(*target, couples);
            for (const ZuvCouple& couple : couples) {
                if (couple.first != &person && couple.second != &person) continue;
                writer.addChild(lidOf(couple.first), lidOf(couple.second), lidOf(target), date,
                                time, ZuvGedcomPedigreeCode(subClass), 3);
            }
        }
    }
}

void writePerson(ZuvDatabaseInstance& database, ZuvObject& person, ZuvGedcomWriter& writer) {
    const int language = ZuvDatesContext::current().getCurrentLanguage();
    const std::string gender = propertyText(person, "gender");
    const int id = person.getOId().getLid();
    writer.writeIndividual(id, person.getName(language),
                           gender == "female"         ? "F"
                           : gender == "undetermined" ? "U"
                                                      : "M");
    for (const ZuvReference& reference : database.getReferences(person.getLocalOId())) {
        if (reference.getCKind() != ZUV_AGG) continue;
        const ZuvObject* event = reference.getObject();
        if (event == nullptr) continue;
        const std::string kind = propertyText(*event, "class");
        const std::string subClass = propertyText(*event, "sub-class");
        std::wstring date;
        std::wstring time;
        ZuvGedcomEventDate(*event, date, time);
        if (subClass == "birth" || subClass == "death") {
            std::wstring place;
            ZuvGedcomPlace(database, event, place);
            writer.writeEvent(subClass == "birth" ? "BIRT" : "DEAT", date, time, place);
        } else if (kind == "monarchy" && subClass == "other") {
            writer.writeTitle(event->getName(language), date, time);
        }
    }
    if (person.getProperties().has("occupation")) {
        writer.writeOccupation(VwLocalToWide(propertyText(person, "occupation")));
    }
    writer.writeAdoptions(id);
    writer.writeFamilyLinks(id);
}

}  // namespace

const char* ZuvGedcomPedigreeName(int code) {
    switch (code) {
        case 1:
            return "adopted";
        case 2:
            return "foster";
        case 3:
            return "sealing";
        default:
            return "child";
    }
}

const char* ZuvGedcomAdopterName(int code) {
    switch (code) {
        case 1:
            return "HUSB";
        case 2:
            return "WIFE";
        default:
            return "BOTH";
    }
}

int ZuvGedcomPedigreeCode(const std::string& word) {
    if (word == "adopted") return 1;
    if (word == "foster") return 2;
    if (word == "sealing") return 3;
    return 0;
}

void ZuvGedcomDate(const ZuvTime& date, std::wstring& dateText, std::wstring& timeText) {
    dateText.clear();
    timeText.clear();
    if (date.getPrecision() == ZuvTimePrecision::NONE) return;
    ZuvTime copy = date;
    const std::string calendar = copy.getCalendar() ? copy.getCalendar()->getName() : "gregorian";
    // The date printer writes a republican date with Christian years and
    // month words, which no reader could take back: it goes as the
    // Gregorian day, like the dates of the other calendars.
    if (calendar == "julian") {
        dateText = L"@#DJULIAN@ ";
    } else if (calendar != "gregorian") {
        copy.setCalendar(ZuvCalendar::find("gregorian"), true);
    }
    dateText += modifierPrefix(date.getModifier());
    dateText += VwToUpper(copy.format(datePattern(copy.getPrecision())));
    if (hasHour(copy.getPrecision())) timeText = copy.format("HH24:MI");
}

void ZuvGedcomEventDate(const ZuvObject& object, std::wstring& dateText, std::wstring& timeText) {
    const EventTime& when = object.getWhen();
    dateText.clear();
    timeText.clear();
    if (!when.isValid()) return;
    if (when.getType() != EventTime::kInterval) {
        ZuvGedcomDate(when.getTime(), dateText, timeText);
        return;
    }
    // A range holds plain dates: a qualifier inside it ("BET FROM 1950 AND
    // ...") is no GEDCOM date, and the reader would lose the whole range.
    const auto plainDate = [](const ZuvTime& bound, std::wstring& text, std::wstring& time) {
        ZuvTime plain = bound;
        if (*modifierPrefix(plain.getModifier()) != L'\0') {
            plain.setModifier(ZuvTimeModifier::MOD_NONE);
        }
        ZuvGedcomDate(plain, text, time);
    };
    std::wstring endText;
    std::wstring endTime;
    ZuvGedcomDate(when.getBound(0), dateText, timeText);
    plainDate(when.getBound(1), endText, endTime);
    // An open or undated side leaves the other alone: a title that lasts
    // until death is written by its start, as it is read.
    if (dateText.empty()) {
        // The end alone, written as a date "TO" it is read back.
        if (endText.empty()) return;
        ZuvTime to = when.getBound(1);
        to.setModifier(ZuvTimeModifier::MOD_TO);
        ZuvGedcomDate(to, dateText, timeText);
    } else if (!endText.empty()) {
        plainDate(when.getBound(0), dateText, timeText);
        dateText = L"BET " + dateText + L" AND " + endText;
    }
}

void ZuvGedcomPlace(ZuvDatabaseInstance& database, const ZuvObject* object, std::wstring& place) {
    place.clear();
    if (object == nullptr) return;
    const int language = ZuvDatesContext::current().getCurrentLanguage();
    const ZuvObject* location = nullptr;
    for (const ZuvReference& reference : database.getReferences(object->getLocalOId())) {
        if (reference.getKind() == ZUV_REF_LOC && (location = reference.getObject())) break;
    }
    // Containers come from a file and may hold each other.
    ZuvVisitedSet visited;
    while (location != nullptr && visited.visit(location->getOId())) {
        place += location->getName(language) + L",";
        ZuvReferenceList holders;
        database.getReferrers(holders, location->getOId(), ZUV_REF_LOC, true);
        location = holders.empty() ? nullptr : holders.front().getObject();
    }
}

ZuvGedcomWriter::ZuvGedcomWriter(std::string path) : path(std::move(path)) {}

bool ZuvGedcomWriter::close() {
    if (namesSubmitter) {
        writeLine("0 @X1@ SUBM");
        writeText(1, "NAME", submitter);
    }
    writeLine("0 TRLR");
    return VwWriteFileSafely(path, text);
}

void ZuvGedcomWriter::writeLine(std::string_view line) {
    text += line;
    text += '\n';
}

void ZuvGedcomWriter::writeText(int level, std::string_view tag, const std::wstring& value) {
    const std::string escaped = VwReplaceAll(VwWideToLocal(value), "@", "@@");
    std::string_view rest = escaped;
    std::string_view lineTag = tag;
    for (;;) {
        const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
        writePieces(level, lineTag, rest.substr(0, end));
        if (end == rest.size()) return;
        const std::size_t ending = rest.substr(end).starts_with("\r\n") ? 2 : 1;
        rest.remove_prefix(end + ending);
        if (lineTag == tag) ++level;
        lineTag = "CONT";
    }
}

void ZuvGedcomWriter::writePieces(int level, std::string_view tag, std::string_view value) {
    std::string_view lineTag = tag;
    for (;;) {
        std::string line = std::to_string(level) + " " + std::string(lineTag);
        if (value.empty()) {
            writeLine(line);
            return;
        }
        line += ' ';
        const std::size_t cut = cutPosition(value, kMaxLineLength - line.size());
        line += value.substr(0, cut);
        writeLine(line);
        value.remove_prefix(cut);
        if (value.empty()) return;
        if (lineTag == tag) ++level;
        lineTag = "CONC";
    }
}

void ZuvGedcomWriter::writeHeader(const std::wstring& date, const std::wstring& time,
                                  const std::string& source, const std::wstring& author) {
    writeLine("0 HEAD");
    writeText(1, "SOUR", VwLocalToWide(source));
    writeLine("2 VERS 1.3");
    writeLine("2 NAME UR-DAL Timeline 1.1.5.4");
    writeLine("2 CORP Sorbek Software");
    writeLine("1 DEST ANY");
    if (!date.empty()) {
        writeLine("1 DATE " + VwWideToLocal(date));
        if (!time.empty()) writeLine("2 TIME " + VwWideToLocal(time));
    }
    if (!author.empty()) {
        namesSubmitter = true;
        submitter = author;
        writeLine("1 SUBM @X1@");
        writeText(2, "NAME", author);
    }
    writeLine("1 GEDC");
    writeLine("2 VERS 5.5");
    writeLine("2 FORM LINEAGE-LINKED");
    writeLine("1 CHAR UTF-8");
}

void ZuvGedcomWriter::writeIndividual(int id, const std::wstring& name, const std::string& sex) {
    writeLine(pointerLine("0 ", 'I', id, " INDI"));
    writeText(1, "NAME", name);
    writeLine("1 SEX " + sex);
}

void ZuvGedcomWriter::writeOccupation(const std::wstring& occupation) {
    writeText(1, "OCCU", occupation);
}

void ZuvGedcomWriter::writeDateTime(const std::wstring& date, const std::wstring& time) {
    // Made here of words, numbers and calendar escapes: written as they are.
    if (date.empty()) return;
    writeLine("2 DATE " + VwWideToLocal(date));
    if (!time.empty()) writeLine("3 TIME " + VwWideToLocal(time));
}

void ZuvGedcomWriter::writePlace(const std::wstring& place) {
    if (!place.empty()) writeText(2, "PLAC", place);
}

void ZuvGedcomWriter::writeEvent(const std::string& tag, const std::wstring& date,
                                 const std::wstring& time, const std::wstring& place) {
    writeLine("1 " + tag + (date.empty() ? " Y" : ""));
    writeDateTime(date, time);
    writePlace(place);
}

void ZuvGedcomWriter::writeTitle(const std::wstring& name, const std::wstring& date,
                                 const std::wstring& time) {
    writeText(1, "TITL", name);
    writeDateTime(date, time);
}

void ZuvGedcomWriter::writeAdoptions(int id) {
    const auto links = childLinks.find(id);
    if (links == childLinks.end()) return;
    for (const ZuvGedcomChildLink& link : links->second) {
        if (link.pedigree == 0) continue;
        writeLine("1 ADOP");
        writeDateTime(link.date, link.time);
        writeLine(pointerLine("2 FAMC ", 'F', link.family));
        writeLine(std::string("3 ADOP ") + ZuvGedcomAdopterName(link.adopter));
    }
}

void ZuvGedcomWriter::writeFamilyLinks(int id) {
    if (const auto links = childLinks.find(id); links != childLinks.end()) {
        for (const ZuvGedcomChildLink& link : links->second) {
            writeLine(pointerLine("1 FAMC ", 'F', link.family));
            writeLine(std::string("2 PEDI ") + ZuvGedcomPedigreeName(link.pedigree));
        }
    }
    if (const auto spouses = spouseFamilies.find(id); spouses != spouseFamilies.end()) {
        for (int family : spouses->second) writeLine(pointerLine("1 FAMS ", 'F', family));
    }
}

void ZuvGedcomWriter::writeFamilies() {
    for (const auto& [id, family] : families) {
        writeLine(pointerLine("0 ", 'F', id, " FAM"));
        if (family.husband != 0) writeLine(pointerLine("1 HUSB ", 'I', family.husband));
        if (family.wife != 0) writeLine(pointerLine("1 WIFE ", 'I', family.wife));
        if (!family.tag.empty()) {
            writeLine("1 " + VwWideToLocal(family.tag));
            writeDateTime(family.date, family.time);
        }
        if (const auto children = familyChildren.find(id); children != familyChildren.end()) {
            for (int child : children->second) writeLine(pointerLine("1 CHIL ", 'I', child));
        }
    }
}

int ZuvGedcomWriter::findFamily(int husband, int wife) const {
    const auto spouses = spouseFamilies.find(husband);
    if (spouses == spouseFamilies.end()) return 0;
    for (int family : spouses->second) {
        if (families.at(family).husband == husband && families.at(family).wife == wife) {
            return family;
        }
    }
    return 0;
}

int ZuvGedcomWriter::addFamily(int husband, int wife, const std::wstring& tag,
                               const std::wstring& date, const std::wstring& time) {
    if (const int found = findFamily(husband, wife)) {
        ZuvGedcomFamily& family = families[found];
        family.tag = tag;
        family.date = date;
        family.time = time;
        return found;
    }
    const int id = nextFamily++;
    families[id] = ZuvGedcomFamily{tag, date, time, husband, wife};
    spouseFamilies[husband].push_back(id);
    if (wife != husband) spouseFamilies[wife].push_back(id);
    return id;
}

void ZuvGedcomWriter::addChild(int husband, int wife, int child, const std::wstring& date,
                               const std::wstring& time, int pedigree, int adopter) {
    int family = findFamily(husband, wife);
    if (family == 0) family = addFamily(husband, wife, L"", L"", L"");
    std::vector<int>& children = familyChildren[family];
    if (std::find(children.begin(), children.end(), child) != children.end()) return;
    children.push_back(child);
    ZuvGedcomChildLink link;
    link.pedigree = pedigree;
    link.adopter = adopter;
    link.family = family;
    link.date = date.substr(0, 63);
    link.time = time.substr(0, 63);
    childLinks[child].push_back(link);
}

void ZuvWriteGedcom(ZuvDatabaseInstance& database, ZuvGedcomWriter& writer) {
    ZuvPropertyValue modified;
    database.getProperties().get("last modification date", modified);
    std::wstring date;
    std::wstring time;
    if (!modified.getValue().asString().empty()) {
        const ZuvTime changed(modified.getValue().asString(), "YYYY/MM/DD HH24:MI:SS",
                              ZuvTimeModifier::MOD_NONE, nullptr);
        if (changed.isValid()) {
            date = VwToUpper(changed.format("DD SSM YYYY"));
            time = changed.format("HH24:MI");
        }
    }
    writer.writeHeader(date, time, "URDAL", VwLocalToWide(propertyText(database, "author")));
    const auto& persons = database.getFolder(ZUV_TYPE_PERSON).getObjects();
    for (const auto& entry : persons) collectFamilies(database, *entry.second, writer);
    for (const auto& entry : persons) writePerson(database, *entry.second, writer);
    writer.writeFamilies();
}

bool ZuvExportGedcom(ZuvDatabaseInstance& database, const std::string& path) {
    ZuvGedcomWriter writer(path);
    ZuvWriteGedcom(database, writer);
    return writer.close();
}
