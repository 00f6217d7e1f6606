#include "timeline/storage/gedcom_export.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/model/visited_set.h"
#include "timeline/storage/gedcom_export_index.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

std::string propertyText(const ZuvObject& object, const std::string& name) {
    ZuvPropertyValue value;
    object.getProperties().get(name, value);
    return value.getValue().asString();
}

// Appends the character as UTF-8; most characters of a file are ASCII.
void appendLocal(std::string& text, wchar_t c) {
    if (c >= 0 && c < 0x80) {
        text += static_cast<char>(c);
    } else {
        VwAppendLocalChar(static_cast<char32_t>(c), text);
    }
}

void appendLocal(std::string& text, const std::wstring& wide) {
    for (wchar_t c : wide) appendLocal(text, c);
}

// The end of the line that starts the text: its first CR or LF, or its end.
std::size_t lineEnd(std::string_view text) {
    const auto lineBreak = [](char c) { return c == '\r' || c == '\n'; };
    return static_cast<std::size_t>(std::find_if(text.begin(), text.end(), lineBreak) -
                                    text.begin());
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

// The day and the month that come before the year, by the date's precision.
const char* dayMonthPattern(ZuvTimePrecision precision) {
    switch (precision) {
        case ZuvTimePrecision::DATE_YEAR:
        case ZuvTimePrecision::DATE_CENTURY:
        case ZuvTimePrecision::DATE_MILLENNIUM:
            return "";
        case ZuvTimePrecision::DATE_MONTH:
            return "SSM ";
        default:
            return "DD SSM ";
    }
}

// The year counted with a year 0, as the reader takes it back; that year (1
// BC) takes four digits, since a lone "0" is no year to the reader.
void appendYear(const ZuvTime& date, std::wstring& text) {
    const int64_t year = date.getAstronomicalYear();
    text += year == 0 ? L"0000" : std::to_wstring(year);
}

bool hasHour(ZuvTimePrecision precision) {
    return precision == ZuvTimePrecision::DATE_TIME_HOUR ||
           precision == ZuvTimePrecision::DATE_TIME_MINUTE ||
           precision == ZuvTimePrecision::DATE_TIME;
}

// The first location that the object's references name and that `resolve`
// finds; null for none.
template <class Resolve>
const ZuvObject* locationOf(ZuvDatabaseInstance& database, const ZuvObject& object,
                            const Resolve& resolve) {
    for (const ZuvReference& reference : database.getReferences(object.getLocalOId())) {
        if (reference.getKind() != ZUV_REF_LOC) continue;
        if (const ZuvObject* location = resolve(reference)) return location;
    }
    return nullptr;
}

int lidOf(const ZuvObject* person) { return person == nullptr ? 0 : person->getOId().getLid(); }

// The husband and the wife of a couple of parents as their sexes order them;
// the partner may be null.
std::pair<int, int> bySexes(ZuvObject& first, ZuvObject* partner) {
    ZuvCoupleList couple;
    ZuvAddParentCouple(&first, partner, 0, couple);
    return {lidOf(couple[0].first), lidOf(couple[0].second)};
}

// The husband and the wife of the couple of the tie's holder and the partner
// (null when none): as the tie kept them from the family that it was read
// from, else as the sexes order them.
std::pair<int, int> rolesOf(const ZuvObject& tie, ZuvObject& holder, ZuvObject* partner) {
    const std::string role = propertyText(tie, kZuvGedcomFamilyRole);
    if (role == "husband") return {lidOf(&holder), lidOf(partner)};
    if (role == "wife") return {lidOf(partner), lidOf(&holder)};
    return bySexes(holder, partner);
}

// A parent's tie to a child.
struct ParentTie {
    ZuvObject* parent;
    const ZuvObject* relation;
    int pedigree;
};

// The families of the marriages, engagements and child relations, handed to
// the writer in an order that the model's own data gives: which parents of a
// child make a couple, the families' numbers and the order of their members
// never hang on the order in which the relations were made, so that a file
// exported, read back and exported again is the same file.
class FamilyCollector {
  public:
    // A later event of the same couple replaces an earlier one.
    void addUnion(std::pair<int, int> couple, const std::wstring& tag, const std::wstring& date,
                  const std::wstring& time) {
        unions.push_back({couple, Event{tag, date, time}});
    }
    void addParentTie(const ZuvObject& child, const ParentTie& tie) {
        parentTies.push_back({lidOf(&child), tie});
    }
    void feed(ZuvGedcomWriter& writer);

  private:
    using Family = std::pair<int, int>;  // husband and wife, 0 for a missing one
    struct Event {
        std::wstring tag;
        std::wstring date;
        std::wstring time;
    };
    struct Union {
        Family couple;
        Event event;
    };
    struct ChildTie {
        int child;
        ParentTie tie;
    };
    struct Member {
        Family family;
        int child;
        ParentTie tie;              // the tie whose date the child's link keeps
        std::ptrdiff_t number = 0;  // the family's place among the families
    };

    // Each couple once with its last event, in the order of the couples.
    void keepLastUnions();
    const Event* unionOf(const Family& couple) const;
    bool married(int first, int second) const;
    void pairParents();
    // The ties of one pedigree, the parents in the order of their ids.
    void pairGroup(int child, std::span<const ParentTie> group);
    void addMember(int child, const ParentTie& tie, const ParentTie* partner);
    // Families numbered by the lower id of their spouses, then by husband and
    // wife.
    static bool comesBefore(const Family& left, const Family& right);

    // Flat arrays, sorted once all is collected: a file holds a union or a
    // tie for most of its persons.
    std::vector<Union> unions;
    std::vector<Family> spouses;  // lower id first
    std::vector<ChildTie> parentTies;
    std::vector<Member> members;
};

void FamilyCollector::keepLastUnions() {
    const auto byCouple = [](const Union& l, const Union& r) { return l.couple < r.couple; };
    std::stable_sort(unions.begin(), unions.end(), byCouple);
    // The last of each run of a couple is moved over the first.
    auto kept = unions.begin();
    for (auto run = unions.begin(); run != unions.end();) {
        const auto end = std::upper_bound(run, unions.end(), *run, byCouple);
        if (kept != end - 1) *kept = std::move(*(end - 1));
        ++kept;
        run = end;
    }
    unions.erase(kept, unions.end());
    for (const Union& made : unions) {
        spouses.push_back(std::minmax(made.couple.first, made.couple.second));
    }
    std::sort(spouses.begin(), spouses.end());
}

const FamilyCollector::Event* FamilyCollector::unionOf(const Family& couple) const {
    const auto found = std::lower_bound(
        unions.begin(), unions.end(), couple,
        [](const Union& made, const Family& wanted) { return made.couple < wanted; });
    return found != unions.end() && found->couple == couple ? &found->event : nullptr;
}

bool FamilyCollector::married(int first, int second) const {
    return std::binary_search(spouses.begin(), spouses.end(), Family(first, second));
}

bool FamilyCollector::comesBefore(const Family& left, const Family& right) {
    const auto first = [](const Family& family) {
        return family.first == 0 || family.second == 0 ? family.first + family.second
                                                       : std::min(family.first, family.second);
    };
    return std::tuple(first(left), left.first, left.second) <
           std::tuple(first(right), right.first, right.second);
}

void FamilyCollector::addMember(int child, const ParentTie& tie, const ParentTie* partner) {
    Family family = rolesOf(*tie.relation, *tie.parent, partner ? partner->parent : nullptr);
    // A couple married in the other roles keeps its children with it.
    const Family swapped(family.second, family.first);
    if (family.first != 0 && family.second != 0 && !unionOf(family) && unionOf(swapped)) {
        family = swapped;
    }
    members.push_back({family, child, tie});
}

// Each child's parents once under each pedigree, by their first ties, in the
// order of the children, then of the pedigrees and then of the parents.
void FamilyCollector::pairParents() {
    const auto key = [](const ChildTie& made) {
        return std::tuple(made.child, made.tie.pedigree, lidOf(made.tie.parent));
    };
    std::stable_sort(parentTies.begin(), parentTies.end(),
                     [&](const ChildTie& l, const ChildTie& r) { return key(l) < key(r); });
    parentTies.erase(
        std::unique(parentTies.begin(), parentTies.end(),
                    [&](const ChildTie& l, const ChildTie& r) { return key(l) == key(r); }),
        parentTies.end());
    std::vector<ParentTie> group;
    for (auto start = parentTies.begin(); start != parentTies.end();) {
        group.clear();
        auto end = start;
        for (; end != parentTies.end() && end->child == start->child &&
               end->tie.pedigree == start->tie.pedigree;
             ++end) {
            group.push_back(end->tie);
        }
        pairGroup(start->child, group);
        start = end;
    }
}

void FamilyCollector::pairGroup(int child, std::span<const ParentTie> group) {
    // Spouses make couples first, then the other parents pair up in the
    // order of their ids; one left over stays alone.
    std::vector<bool> paired(group.size(), false);
    const auto married = [&](std::size_t i, std::size_t j) {
        return this->married(lidOf(group[i].parent), lidOf(group[j].parent));
    };
    for (const bool spousesOnly : {true, false}) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            for (std::size_t j = i + 1; !paired[i] && j < group.size(); ++j) {
                if (paired[j] || (spousesOnly && !married(i, j))) continue;
                paired[i] = paired[j] = true;
                addMember(child, group[i], &group[j]);
            }
        }
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (!paired[i]) addMember(child, group[i], nullptr);
    }
}

void FamilyCollector::feed(ZuvGedcomWriter& writer) {
    keepLastUnions();
    pairParents();
    std::vector<Family> families;
    for (const Union& made : unions) families.push_back(made.couple);
    for (const Member& member : members) families.push_back(member.family);
    std::sort(families.begin(), families.end(), comesBefore);
    families.erase(std::unique(families.begin(), families.end()), families.end());
    static const Event kNone;
    std::vector<int> ids;
    ids.reserve(families.size());
    for (const Family& family : families) {
        const Event* made = unionOf(family);
        const Event& event = made == nullptr ? kNone : *made;
        ids.push_back(
            writer.addFamily(family.first, family.second, event.tag, event.date, event.time));
    }
    // Children in the order of their ids, each in the order of its families;
    // a child listed twice in one family keeps its lowest pedigree.
    for (Member& member : members) {
        member.number =
            std::lower_bound(families.begin(), families.end(), member.family, comesBefore) -
            families.begin();
    }
    std::sort(members.begin(), members.end(), [](const Member& l, const Member& r) {
        return std::tuple(l.child, l.number, l.tie.pedigree) <
               std::tuple(r.child, r.number, r.tie.pedigree);
    });
    std::wstring date;
    std::wstring time;
    for (const Member& member : members) {
        ZuvGedcomEventDate(*member.tie.relation, date, time);
        writer.addChild(ids[member.number], member.child, date, time, member.tie.pedigree, 3);
    }
}

// What finds the object of a reference.
using ResolveReference = std::function<const ZuvObject*(const ZuvReference&)>;

// The places of locations: the location and those that hold it, the smallest
// first, each followed by a comma. Each place, and what each location adds to
// a place, is looked up once: most events of a file happen in a few places,
// which share their larger places.
class PlaceTexts {
  public:
    PlaceTexts(ZuvDatabaseInstance& database, ResolveReference resolve)
        : database(database),
          resolve(std::move(resolve)),
          language(ZuvDatesContext::current().getCurrentLanguage()) {}
    // Empty for a null location.
    const std::wstring& of(const ZuvObject* location);
    // The place's lines in the file.
    const std::string& linesOf(const ZuvObject* location);

  private:
    struct Step {
        std::wstring name;
        const ZuvObject* holder;  // null for none
    };
    const Step& stepOf(const ZuvObject& location);

    ZuvDatabaseInstance& database;
    ResolveReference resolve;
    int language;
    std::unordered_map<const ZuvObject*, std::wstring> texts;
    std::unordered_map<const ZuvObject*, std::string> lines;
    std::unordered_map<const ZuvObject*, Step> steps;
};

const std::string& PlaceTexts::linesOf(const ZuvObject* location) {
    const auto [found, added] = lines.try_emplace(location);
    if (added) found->second = ZuvGedcomWriter::placeLines(of(location));
    return found->second;
}

const std::wstring& PlaceTexts::of(const ZuvObject* location) {
    const auto [found, added] = texts.try_emplace(location);
    std::wstring& place = found->second;
    if (!added) return place;
    // Containers come from a file and may hold each other.
    ZuvVisitedSet visited;
    while (location != nullptr && visited.visit(location->getOId())) {
        const Step& step = stepOf(*location);
        place += step.name;
        place += L',';
        location = step.holder;
    }
    return place;
}

const PlaceTexts::Step& PlaceTexts::stepOf(const ZuvObject& location) {
    const auto [found, added] = steps.try_emplace(&location);
    Step& step = found->second;
    if (!added) return step;
    step.name = location.getName(language);
    ZuvReferenceList holders;
    database.getReferrers(holders, location.getOId(), ZUV_REF_LOC, true);
    step.holder = holders.empty() ? nullptr : resolve(holders.front());
    return step;
}

// A person's event that the file holds a line of.
struct EventLine {
    enum Kind { kNone, kBirth, kDeath, kTitle };

    const ZuvObject* event;
    Kind kind = kNone;
    const ZuvObject* location = nullptr;  // of a birth or a death
};

EventLine::Kind eventKind(const ZuvObject& event) {
    const std::string subClass = propertyText(event, "sub-class");
    if (subClass == "birth") return EventLine::kBirth;
    if (subClass == "death") return EventLine::kDeath;
    if (subClass == "other" && propertyText(event, "class") == "monarchy") return EventLine::kTitle;
    return EventLine::kNone;
}

// What each person has of a kind, all in one array in the order of the
// persons: the passes of an export read it in the order of memory, where
// every person's own lists lie anywhere on the heap. Gathered in loops that
// each do one thing, so that the processor overlaps the cache misses of many
// persons, where a loop that did all for one person after the other waited
// for each miss in turn.
template <class Item>
class PersonItems {
  public:
    // Room for the persons and their items, so that filling them copies
    // nothing and touches each fresh page once.
    PersonItems(std::size_t persons, std::size_t itemCount) {
        starts.reserve(persons);
        items.reserve(itemCount);
    }
    // The items added from now on are the next person's.
    void nextPerson() { starts.push_back(items.size()); }
    void add(const Item& item) { items.push_back(item); }
    std::span<Item> all() { return items; }
    std::size_t size() const { return items.size(); }
    // The items of the person, by the order of the persons.
    std::span<const Item> of(std::size_t person) const {
        const std::size_t end = person + 1 < starts.size() ? starts[person + 1] : items.size();
        return std::span(items).subspan(starts[person], end - starts[person]);
    }

  private:
    std::vector<Item> items;
    std::vector<std::size_t> starts;
};

// The references that the persons hold.
PersonItems<ZuvReference> heldReferences(ZuvDatabaseInstance& database,
                                         const ZuvLocalIdTable& persons) {
    std::vector<ZuvReferenceSpan> lists;
    lists.reserve(persons.size());
    for (std::size_t slot = 0; slot < persons.size(); ++slot) {
        lists.push_back(database.getReferences(persons.at(slot)->getLocalOId()));
    }
    std::size_t count = 0;
    for (const ZuvReferenceSpan& list : lists) count += list.size();
    PersonItems<ZuvReference> held(lists.size(), count);
    for (const ZuvReferenceSpan& list : lists) {
        held.nextPerson();
        for (const ZuvReference& reference : list) held.add(reference);
    }
    return held;
}

// The events that the persons aggregate, each with its kind and place.
PersonItems<EventLine> eventLines(ZuvDatabaseInstance& database, const ZuvGedcomExportIndex& index,
                                  const PersonItems<ZuvReference>& held) {
    PersonItems<EventLine> lines(index.persons().size(), held.size());
    for (std::size_t slot = 0; slot < index.persons().size(); ++slot) {
        lines.nextPerson();
        for (const ZuvReference& reference : held.of(slot)) {
            if (reference.getCKind() != ZUV_AGG) continue;
            if (const ZuvObject* event = index.object(reference)) lines.add({event});
        }
    }
    for (EventLine& line : lines.all()) line.kind = eventKind(*line.event);
    const auto resolve = [&](const ZuvReference& reference) { return index.object(reference); };
    for (EventLine& line : lines.all()) {
        if (line.kind == EventLine::kBirth || line.kind == EventLine::kDeath) {
            line.location = locationOf(database, *line.event, resolve);
        }
    }
    return lines;
}

// A tie that a person holds to a relative.
struct FamilyLink {
    enum Kind { kNone, kMarriage, kEngagement, kParent };

    ZuvObject* holder;
    ZuvObject* relative;
    const ZuvObject* relation;
    Kind kind = kNone;
    int pedigree = 0;  // of a parent's tie to a child
};

void classify(FamilyLink& link) {
    const std::string kind = propertyText(*link.relation, "class");
    const std::string subClass = propertyText(*link.relation, "sub-class");
    if (kind == "civil" && (subClass == "mariage" || subClass == "engagement")) {
        link.kind = subClass == "mariage" ? FamilyLink::kMarriage : FamilyLink::kEngagement;
    } else if (kind == "genealogy" && ZuvIsChildRelation(subClass)) {
        link.kind = FamilyLink::kParent;
        link.pedigree = ZuvGedcomPedigreeCode(subClass);
    }
}

// The marriages, engagements and child relations that the persons hold.
void collectFamilies(const ZuvGedcomExportIndex& index, const PersonItems<ZuvReference>& held,
                     FamilyCollector& families) {
    std::vector<FamilyLink> links;
    for (std::size_t slot = 0; slot < index.persons().size(); ++slot) {
        for (const ZuvReference& reference : held.of(slot)) {
            if (reference.getCKind() != ZUV_LINK) continue;
            ZuvObject* relative = index.object(reference);
            const ZuvObject* relation = index.relation(reference);
            if (relative != nullptr && relation != nullptr) {
                links.push_back({index.persons().at(slot), relative, relation});
            }
        }
    }
    for (FamilyLink& link : links) classify(link);
    std::wstring date;
    std::wstring time;
    for (const FamilyLink& link : links) {
        if (link.kind == FamilyLink::kParent) {
            families.addParentTie(*link.relative, {link.holder, link.relation, link.pedigree});
        } else if (link.kind != FamilyLink::kNone) {
            ZuvGedcomEventDate(*link.relation, date, time);
            families.addUnion(rolesOf(*link.relation, *link.holder, link.relative),
                              link.kind == FamilyLink::kMarriage ? L"MARR" : L"ENGA", date, time);
        }
    }
}

void writePerson(ZuvObject& person, std::span<const EventLine> events, PlaceTexts& places,
                 ZuvGedcomWriter& writer) {
    const int language = ZuvDatesContext::current().getCurrentLanguage();
    const std::string gender = propertyText(person, "gender");
    const int id = person.getOId().getLid();
    writer.writeIndividual(id, person.getName(language),
                           gender == "female"         ? "F"
                           : gender == "undetermined" ? "U"
                                                      : "M");
    std::wstring date;
    std::wstring time;
    for (const EventLine& line : events) {
        if (line.kind == EventLine::kNone) continue;
        ZuvGedcomEventDate(*line.event, date, time);
        if (line.kind == EventLine::kTitle) {
            writer.writeTitle(line.event->getName(language), date, time);
        } else {
            writer.writeEvent(line.kind == EventLine::kBirth ? "BIRT" : "DEAT", date, time,
                              places.linesOf(line.location));
        }
    }
    if (person.getProperties().has("occupation")) {
        writer.writeOccupation(VwLocalToWide(propertyText(person, "occupation")));
    }
    writer.writeAdoptions(id);
    writer.writeFamilyLinks(id);
}

// Orders a person's ties to families by the person alone.
struct TieOrder {
    template <class Tie>
    bool operator()(const Tie& tie, int person) const {
        return tie.first < person;
    }
    template <class Tie>
    bool operator()(int person, const Tie& tie) const {
        return person < tie.first;
    }
};

// The person's ties among ties sorted by person.
template <class Second>
auto tiesOf(const std::vector<std::pair<int, Second>>& ties, int person) {
    return std::equal_range(ties.begin(), ties.end(), person, TieOrder{});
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
    const char* pattern = dayMonthPattern(copy.getPrecision());
    if (*pattern != '\0') dateText += VwToUpper(copy.format(pattern));
    appendYear(copy, dateText);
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
    const auto resolve = [](const ZuvReference& reference) -> const ZuvObject* {
        return reference.getObject();
    };
    place = PlaceTexts(database, resolve).of(locationOf(database, *object, resolve));
}

ZuvGedcomWriter::ZuvGedcomWriter(const std::string& path)
    : file(std::make_unique<VwSafeFileWriter>(path)) {}

bool ZuvGedcomWriter::close() {
    if (namesSubmitter) {
        writeLine("0 @X1@ SUBM");
        writeText(1, "NAME", submitter);
    }
    writeLine("0 TRLR");
    if (!file) return true;
    const bool written = file->write(text) && file->commit();
    text.clear();
    return written;
}

void ZuvGedcomWriter::writeOutWhenFull() {
    constexpr std::size_t kPieceSize = 1 << 20;
    if (!file || text.size() < kPieceSize) return;
    file->write(text);
    text.clear();
}

void ZuvGedcomWriter::writeLine(std::string_view head, std::string_view tail) {
    text += head;
    text += tail;
    text += '\n';
    writeOutWhenFull();
}

void ZuvGedcomWriter::writeLine(std::string_view head, const std::wstring& tail) {
    text += head;
    appendLocal(text, tail);
    text += '\n';
    writeOutWhenFull();
}

void ZuvGedcomWriter::writePointer(std::string_view head, char kind, int id,
                                   std::string_view tail) {
    char number[16];
    char* end = std::to_chars(number, number + sizeof number, id).ptr;
    text += head;
    text += '@';
    text += kind;
    text.append(number, static_cast<std::size_t>(end - number));
    text += '@';
    writeLine(tail);
}

void ZuvGedcomWriter::writeText(int level, std::string_view tag, const std::wstring& value) {
    escaped.clear();
    for (wchar_t c : value) {
        if (c == L'@') escaped += '@';
        appendLocal(escaped, c);
    }
    std::string_view rest = escaped;
    // Every CONT and CONC line stands one level below the value's own line,
    // also a CONC that continues a CONT line.
    const std::string head = std::to_string(level) + " " + std::string(tag);
    const std::string next = std::to_string(level + 1);
    const std::string cont = next + " CONT";
    const std::string conc = next + " CONC";
    std::string_view lineHead = head;
    for (;;) {
        const std::size_t end = lineEnd(rest);
        writePieces(lineHead, conc, rest.substr(0, end));
        if (end == rest.size()) return;
        const std::size_t ending = rest.substr(end).starts_with("\r\n") ? 2 : 1;
        rest.remove_prefix(end + ending);
        lineHead = cont;
    }
}

void ZuvGedcomWriter::writePieces(std::string_view head, std::string_view conc,
                                  std::string_view value) {
    for (;;) {
        text += head;
        if (value.empty()) {
            text += '\n';
            return;
        }
        text += ' ';
        const std::size_t cut = cutPosition(value, kMaxLineLength - head.size() - 1);
        writeLine(value.substr(0, cut));
        value.remove_prefix(cut);
        if (value.empty()) return;
        head = conc;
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
        writeLine("1 DATE ", date);
        if (!time.empty()) writeLine("2 TIME ", time);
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
    writePointer("0 ", 'I', id, " INDI");
    writeText(1, "NAME", name);
    writeLine("1 SEX ", sex);
}

void ZuvGedcomWriter::writeOccupation(const std::wstring& occupation) {
    writeText(1, "OCCU", occupation);
}

void ZuvGedcomWriter::writeDateTime(const std::wstring& date, const std::wstring& time) {
    // Made here of words, numbers and calendar escapes: written as they are.
    if (date.empty()) return;
    writeLine("2 DATE ", date);
    if (!time.empty()) writeLine("3 TIME ", time);
}

void ZuvGedcomWriter::writePlace(const std::wstring& place) {
    if (!place.empty()) writeText(2, "PLAC", place);
}

std::string ZuvGedcomWriter::placeLines(const std::wstring& place) {
    ZuvGedcomWriter lines;
    lines.writePlace(place);
    return std::move(lines.text);
}

void ZuvGedcomWriter::writeEvent(const std::string& tag, const std::wstring& date,
                                 const std::wstring& time, std::string_view placeLines) {
    writeLine("1 ", date.empty() ? tag + " Y" : tag);
    writeDateTime(date, time);
    text += placeLines;
    writeOutWhenFull();
}

void ZuvGedcomWriter::writeTitle(const std::wstring& name, const std::wstring& date,
                                 const std::wstring& time) {
    writeText(1, "TITL", name);
    writeDateTime(date, time);
}

void ZuvGedcomWriter::sortTies() {
    if (tiesSorted) return;
    std::sort(childTies.begin(), childTies.end());
    std::sort(spouseTies.begin(), spouseTies.end());
    tiesSorted = true;
}

void ZuvGedcomWriter::writeAdoptions(int id) {
    sortTies();
    for (auto tie = tiesOf(childTies, id); tie.first != tie.second; ++tie.first) {
        const ZuvGedcomChildLink& link = childLinks[tie.first->second];
        if (link.pedigree == 0) continue;
        writeLine("1 ADOP");
        writeDateTime(link.date, link.time);
        writePointer("2 FAMC ", 'F', link.family);
        writeLine("3 ADOP ", ZuvGedcomAdopterName(link.adopter));
    }
}

void ZuvGedcomWriter::writeFamilyLinks(int id) {
    sortTies();
    for (auto tie = tiesOf(childTies, id); tie.first != tie.second; ++tie.first) {
        const ZuvGedcomChildLink& link = childLinks[tie.first->second];
        writePointer("1 FAMC ", 'F', link.family);
        writeLine("2 PEDI ", ZuvGedcomPedigreeName(link.pedigree));
    }
    for (auto tie = tiesOf(spouseTies, id); tie.first != tie.second; ++tie.first) {
        writePointer("1 FAMS ", 'F', tie.first->second);
    }
}

void ZuvGedcomWriter::writeFamilies() {
    for (std::size_t index = 0; index < families.size(); ++index) {
        const ZuvGedcomFamily& family = families[index];
        writePointer("0 ", 'F', static_cast<int>(index + 1), " FAM");
        if (family.husband != 0) writePointer("1 HUSB ", 'I', family.husband);
        if (family.wife != 0) writePointer("1 WIFE ", 'I', family.wife);
        if (!family.tag.empty()) {
            writeLine("1 ", family.tag);
            writeDateTime(family.date, family.time);
        }
        for (int child : familyChildren[index]) writePointer("1 CHIL ", 'I', child);
    }
}

int ZuvGedcomWriter::addFamily(int husband, int wife, const std::wstring& tag,
                               const std::wstring& date, const std::wstring& time) {
    families.push_back(ZuvGedcomFamily{tag, date, time, husband, wife});
    familyChildren.emplace_back();
    const int id = static_cast<int>(families.size());
    if (husband != 0) spouseTies.emplace_back(husband, id);
    if (wife != 0 && wife != husband) spouseTies.emplace_back(wife, id);
    tiesSorted = false;
    return id;
}

void ZuvGedcomWriter::addChild(int family, int child, const std::wstring& date,
                               const std::wstring& time, int pedigree, int adopter) {
    std::vector<int>& children = familyChildren[family - 1];
    if (std::find(children.begin(), children.end(), child) != children.end()) return;
    children.push_back(child);
    ZuvGedcomChildLink link;
    link.pedigree = pedigree;
    link.adopter = adopter;
    link.family = family;
    link.date = date.substr(0, 63);
    link.time = time.substr(0, 63);
    childTies.emplace_back(child, childLinks.size());
    childLinks.push_back(std::move(link));
    tiesSorted = false;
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
    const ZuvGedcomExportIndex index(database);
    const ZuvLocalIdTable& persons = index.persons();
    const PersonItems<ZuvReference> held = heldReferences(database, persons);
    FamilyCollector families;
    collectFamilies(index, held, families);
    families.feed(writer);
    const PersonItems<EventLine> events = eventLines(database, index, held);
    PlaceTexts places(database, [&index](const ZuvReference& reference) -> const ZuvObject* {
        return index.object(reference);
    });
    for (std::size_t slot = 0; slot < persons.size(); ++slot) {
        writePerson(*persons.at(slot), events.of(slot), places, writer);
    }
    writer.writeFamilies();
}

bool ZuvExportGedcom(ZuvDatabaseInstance& database, const std::string& path) {
    ZuvGedcomWriter writer(path);
    ZuvWriteGedcom(database, writer);
    return writer.close();
}
