#include "timeline/support/gedcom_round_trip.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "support/capturing_sink.h"
#include "support/text_difference.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_lines.h"
#include "timeline/storage/gedcom_reader.h"
#include "timeline/support/random_database.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace urdal::test {

namespace {

// What a file carries of a text, as the import reads it back. These are the
// decided losses of the format: characters that no GEDCOM value holds come
// back as U+FFFD, and a line break is a CONT line, read back as a line feed.
// (The import is asked to keep the slashes of names, which would otherwise
// be read as the marks of a surname and dropped.)
std::wstring asRead(std::wstring_view text) {
    std::wstring read;
    for (std::size_t at = 0; at < text.size(); ++at) {
        wchar_t c = text[at];
        if (c == L'\r') {
            if (at + 1 < text.size() && text[at + 1] == L'\n') continue;
            c = L'\n';
        }
        read += ZuvGedcomIsTextCharacter(c) ? c : L'\uFFFD';
    }
    return read;
}

std::string narrowAsRead(std::wstring_view text) { return VwWideToLocal(asRead(text)); }

// A place is its pieces between commas, each trimmed of blanks, the empty
// ones left out: a place name that holds a comma or only blanks is not one
// place of the file.
std::string placeOf(ZuvDatabaseInstance& database, const ZuvObject& event) {
    std::wstring place;
    ZuvGedcomPlace(database, &event, place);
    const std::wstring read = asRead(place);
    std::string pieces;
    std::wstringstream stream(read);
    for (std::wstring piece; std::getline(stream, piece, L',');) {
        const auto first = piece.find_first_not_of(L" \t");
        if (first == std::wstring::npos) continue;
        const auto last = piece.find_last_not_of(L" \t");
        pieces += VwWideToLocal(piece.substr(first, last - first + 1)) + ",";
    }
    return pieces;
}

// The date of the time that a file writes beside a date: the start of a
// range, or its end where the start has no text.
const ZuvTime& timedBound(const EventTime& when) {
    if (when.getType() != EventTime::kInterval) return when.getTime();
    std::wstring date;
    std::wstring time;
    ZuvGedcomDate(when.getBound(0), date, time);
    return date.empty() ? when.getBound(1) : when.getBound(0);
}

// The hour and minute of the date, as the model holds them, whatever its
// calendar: a file keeps them (not the seconds) beside the date it writes.
std::string timeOfDay(const ZuvTime& date) {
    int hour = -1;
    int minute = -1;
    int second = -1;
    date.getTime(hour, minute, second);
    if (hour < 0) return "";
    const auto twoDigits = [](int number) {
        return (number < 10 ? "0" : "") + std::to_string(number);
    };
    return " at " + twoDigits(hour) + ":" + twoDigits(std::max(minute, 0));
}

// A date as the file writes it: GEDCOM holds fewer calendars, precisions and
// modifiers than the model, and the export writes each date as the text that
// the import takes back. Its time of day is the model's own, so that one the
// export leaves out shows.
std::string dateOf(const ZuvObject& object) {
    std::wstring date;
    std::wstring time;
    ZuvGedcomEventDate(object, date, time);
    if (date.empty()) return "";
    return VwWideToLocal(date) + timeOfDay(timedBound(object.getWhen()));
}

std::string textOf(const ZuvObject& object, const std::string& name) {
    return object.getProperties().getText(name);
}

// What the file carries of one database. Only what the export writes is
// compared: the events that persons aggregate (not those they link to) of
// the classes birth, death and title (a title's name is capitalised by the
// import); marriages and engagements between persons (of each couple and
// kind the file keeps one, whose date is one of the couple's); and child
// relations.
struct Carried {
    // The author, the persons, their events and their children, one line each.
    std::multiset<std::string> lines;
    std::map<std::tuple<int, int, std::string>, std::set<std::string>> unions;
    // A parent's tie to a child, by their numbers: the lowest of a parent's
    // ties to one child, as a family lists the child once.
    std::map<std::pair<int, int>, ZuvChildRelation> children;
};

std::string eventLine(ZuvDatabaseInstance& database, int person, const ZuvObject& event) {
    const std::string subClass = textOf(event, "sub-class");
    std::string line = std::to_string(person) + " ";
    if (subClass == "birth" || subClass == "death") {
        line += subClass + " at " + placeOf(database, event);
    } else if (subClass == "other" && textOf(event, "class") == "monarchy") {
        const int language = ZuvDatesContext::current().getCurrentLanguage();
        line += "title " + VwWideToLocal(VwCapitalize(asRead(event.getName(language))));
    } else {
        return "";
    }
    return line + " on " + dateOf(event);
}

void addTie(Carried& carried, int holder, int relative, const ZuvObject& relation) {
    const std::string kind = textOf(relation, "class");
    const std::string subClass = textOf(relation, "sub-class");
    if (kind == "civil" && (subClass == "mariage" || subClass == "engagement")) {
        carried.unions[{std::min(holder, relative), std::max(holder, relative), subClass}].insert(
            dateOf(relation));
    } else if (kind == "genealogy" && ZuvIsChildRelation(subClass)) {
        const auto [tie, added] =
            carried.children.try_emplace({holder, relative}, ZuvChildRelationOf(subClass));
        tie->second = std::min(tie->second, ZuvChildRelationOf(subClass));
    }
}

Carried carriedBy(ZuvDatabaseInstance& database) {
    Carried carried;
    carried.lines.insert("author " +
                         narrowAsRead(VwLocalToWide(database.getProperties().getText("author"))));
    const int language = ZuvDatesContext::current().getCurrentLanguage();
    std::map<int, int> numbers;  // of the persons by their ids
    const auto& persons = database.getFolder(ZUV_TYPE_PERSON).getObjects();
    for (const auto& [lid, person] : persons)
        numbers.emplace(lid, static_cast<int>(numbers.size()));
    for (const auto& [lid, person] : persons) {
        const int number = numbers.at(lid);
        const std::string gender = textOf(*person, "gender");
        carried.lines.insert(std::to_string(number) + " is " +
                             narrowAsRead(person->getNames().getText(language, false)) + " / " +
                             (gender == "female" || gender == "undetermined" ? gender : "male"));
        for (const ZuvReference& reference : database.getReferences(person->getLocalOId())) {
            const ZuvObject* target = reference.getObject();
            if (target == nullptr) continue;
            if (reference.getKind() == ZUV_REF_EVENT && reference.getCKind() == ZUV_AGG) {
                const std::string line = eventLine(database, number, *target);
                if (!line.empty()) carried.lines.insert(line);
            }
            const ZuvObject* relation = reference.getRelation(database.getDbid());
            const auto relative = numbers.find(target->getOId().getLid());
            if (reference.getKind() == ZUV_REF_PERSON && relation != nullptr &&
                relative != numbers.end()) {
                addTie(carried, number, relative->second, *relation);
            }
        }
    }
    for (const auto& [pair, pedigree] : carried.children) {
        carried.lines.insert(std::to_string(pair.first) + " has the " +
                             ZuvChildRelationName(pedigree) + " " + std::to_string(pair.second));
    }
    return carried;
}

// The lines of one that the other lacks, each with the word.
void addMissing(const std::string& word, const std::multiset<std::string>& lines,
                const std::multiset<std::string>& others, std::vector<std::string>& losses) {
    std::vector<std::string> missing;
    std::set_difference(lines.begin(), lines.end(), others.begin(), others.end(),
                        std::back_inserter(missing));
    for (const std::string& line : missing) losses.push_back(word + ": " + line);
}

std::string unionText(const std::tuple<int, int, std::string>& key) {
    return std::get<2>(key) + " of " + std::to_string(std::get<0>(key)) + " and " +
           std::to_string(std::get<1>(key));
}

}  // namespace

std::string gedcomExport(ZuvDatabaseInstance& database) {
    ZuvGedcomWriter writer;
    ZuvWriteGedcom(database, writer);
    writer.close();
    return writer.getText();
}

void gedcomImport(ZuvDatabaseInstance& database, const std::string& text) {
    const std::string uri = database.getUri();
    database.clear();
    database.setUri(uri);
    std::istringstream input(text);
    ZuvGedcomImportHandler handler(database, true, nullptr);
    ZuvGedcomReader(handler, input, database.getUri()).read();
}

void giveGedcomEvents(ZuvDatabaseInstance& database, uint64_t seed) {
    std::mt19937_64 random(seed);
    const auto give = [](ZuvObject& event, const char* kind, const char* subClass) {
        for (const auto& [name, text] : {std::pair{"class", kind}, {"sub-class", subClass}}) {
            event.getProperties().set(name, ZuvPropertyValue(VwValue(text), false, true, false),
                                      true);
        }
    };
    for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
        for (const ZuvReference& reference : database.getReferences(person->getLocalOId())) {
            ZuvObject* event = reference.getObject();
            if (reference.getKind() != ZUV_REF_EVENT || event == nullptr) continue;
            switch (random() % 4) {
                case 0:
                    give(*event, "life", "birth");
                    break;
                case 1:
                    give(*event, "life", "death");
                    break;
                case 2:
                    give(*event, "monarchy", "other");
                    break;
                default:
                    break;
            }
        }
    }
}

std::vector<std::string> gedcomLosses(ZuvDatabaseInstance& original,
                                      ZuvDatabaseInstance& readBack) {
    const Carried before = carriedBy(original);
    const Carried after = carriedBy(readBack);
    std::vector<std::string> losses;
    addMissing("lost", before.lines, after.lines, losses);
    addMissing("made up", after.lines, before.lines, losses);
    for (const auto& [key, dates] : before.unions) {
        const auto found = after.unions.find(key);
        if (found == after.unions.end()) {
            losses.push_back("lost: " + unionText(key));
        } else if (!std::includes(dates.begin(), dates.end(), found->second.begin(),
                                  found->second.end())) {
            losses.push_back("changed date: " + unionText(key) + " on " + *found->second.begin() +
                             ", once on " + *dates.begin());
        }
    }
    for (const auto& [key, dates] : after.unions) {
        if (!before.unions.count(key)) losses.push_back("made up: " + unionText(key));
    }
    return losses;
}

RandomDatabaseSize gedcomPastTwoBatches() {
    constexpr int kPersons = 1100;
    const RandomDatabaseSize defaults;
    RandomDatabaseSize size;
    size.persons = kPersons;
    size.events = defaults.events * kPersons / defaults.persons;
    size.relations = defaults.relations * kPersons / defaults.persons;
    return size;
}

namespace {

// The value of a DATE line as other programs write it: each letter in
// either case, and a full stop after some abbreviations ("Abt. 1880"). A
// calendar escape ("@#DFRENCH R@") keeps its capitals.
std::string inOtherProgramsCase(const std::string& value, std::mt19937_64& random) {
    static const std::vector<std::string> kAbbreviations = {"ABT", "CAL", "EST", "BEF",
                                                            "AFT", "BET", "INT"};
    std::istringstream words(value);
    std::string changed;
    for (std::string word; words >> word;) {
        if (!changed.empty()) changed += ' ';
        const bool abbreviation =
            std::find(kAbbreviations.begin(), kAbbreviations.end(), word) != kAbbreviations.end();
        if (word.find('@') == std::string::npos) {
            for (char& c : word) {
                if (c >= 'A' && c <= 'Z' && random() % 2 == 0) c = static_cast<char>(c - 'A' + 'a');
            }
        }
        changed += word;
        if (abbreviation && random() % 2 == 0) changed += '.';
    }
    return changed;
}

}  // namespace

std::string gedcomDatesInAnyCase(const std::string& text, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::istringstream lines(text);
    std::string changed;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t date = line.find(" DATE ");
        if (date != std::string::npos) {
            const std::size_t value = date + 6;
            line = line.substr(0, value) + inOtherProgramsCase(line.substr(value), random);
        }
        changed += line + '\n';
    }
    return changed;
}

std::vector<std::string> gedcomRoundTripFaults(uint64_t seed, ZuvDatabaseInstance& original,
                                               ZuvDatabaseInstance& readBack,
                                               const RandomDatabaseSize& size) {
    fillRandomDatabase(original, seed, size);
    giveGedcomEvents(original, seed);
    const std::string exported = gedcomExport(original);
    // An export is whole, and every date that it writes is read back: its
    // import has nothing to tell.
    CapturingSink sink;
    gedcomImport(readBack, exported);
    std::vector<std::string> faults = gedcomLosses(original, readBack);
    // The first import normalises what the format cannot hold as the model
    // has it (see asRead and placeOf): from the second export on, every
    // export of the file read back is the same file.
    const std::string second = gedcomExport(readBack);
    // Read again as other programs write its dates, it gives the same file.
    gedcomImport(readBack, gedcomDatesInAnyCase(second, seed));
    for (const std::string& warning : sink.warnings) faults.push_back("told: " + warning);
    const std::string third = gedcomExport(readBack);
    if (third != second) {
        faults.push_back("the export of the second in any case differs: " +
                         firstDifference(second, third));
    }
    return faults;
}

}  // namespace urdal::test
