#include "timeline/storage/gedcom_export.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/storage/gedcom_export_index.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <numeric>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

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

// The first location that the references name and that `resolve` finds;
// null for none.
template <class Resolve>
const ZuvObject* locationAmong(ZuvReferenceSpan references, const Resolve& resolve) {
    for (const ZuvReference& reference : references) {
        if (reference.getKind() != ZUV_REF_LOC) continue;
        if (const ZuvObject* location = resolve(reference)) return location;
    }
    return nullptr;
}

// How far ahead of its use a walk over objects asks for an object's memory:
// in a large file the objects lie all over the heap, beyond the caches, and
// a walk that waited for each of them in turn would spend most of its time
// waiting.
constexpr std::size_t kPrefetchDistance = 8;

template <class Item>
void prefetch(const Item* item) {
    if (item == nullptr) return;
    const char* bytes = reinterpret_cast<const char*>(item);
    for (std::size_t at = 0; at < sizeof(Item); at += 64) __builtin_prefetch(bytes + at);
    __builtin_prefetch(bytes + sizeof(Item) - 1);
}

// The object of the item that a walk at `at` handles `kPrefetchDistance`
// items later, when there is one.
template <class Items, class ObjectOf>
void prefetchAhead(const Items& items, std::size_t at, ObjectOf objectOf) {
    if (at + kPrefetchDistance < items.size()) prefetch(objectOf(items[at + kPrefetchDistance]));
}

int lidOf(const ZuvObject* person) { return person == nullptr ? 0 : person->getOId().getLid(); }

// A person as the families see it, read once: the families of a large file
// would otherwise look at every person again, long after it left the caches.
struct Kin {
    int lid = 0;                          // 0 for none
    const std::string* gender = nullptr;  // null for none
};

// The role that a family tie kept from the family that it was read from.
enum class FamilyRole : std::uint8_t { kUnknown, kHusband, kWife };

FamilyRole familyRoleOf(const ZuvObject& tie) {
    const std::string& role = tie.getProperties().getText(kZuvGedcomFamilyRole);
    return role == "husband" ? FamilyRole::kHusband
           : role == "wife"  ? FamilyRole::kWife
                             : FamilyRole::kUnknown;
}

// The husband and the wife of the couple of the tie's holder and the partner
// (none when the lid is 0): as the tie kept them, else as the sexes order
// them.
std::pair<int, int> rolesOf(FamilyRole role, const Kin& holder, const Kin& partner) {
    const bool holderIsHusband =
        role == FamilyRole::kHusband ||
        (role == FamilyRole::kUnknown &&
         ZuvFirstIsHusband(*holder.gender, partner.gender != nullptr && *partner.gender == "male"));
    return holderIsHusband ? std::pair(holder.lid, partner.lid)
                           : std::pair(partner.lid, holder.lid);
}

// The GEDCOM texts of an event time, as ZuvGedcomEventDate makes them.
void eventDate(const EventTime& when, std::wstring& dateText, std::wstring& timeText) {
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

// The same for a time that may be missing.
void dateOf(const EventTime* when, std::wstring& date, std::wstring& time) {
    date.clear();
    time.clear();
    if (when != nullptr) eventDate(*when, date, time);
}

// A parent's tie to a child.
struct ParentTie {
    Kin parent;
    // The relation's time, read with its class, where its date is made
    // long after.
    const EventTime* when;
    std::uint8_t pedigree;
    FamilyRole role;
};

// The families of the marriages, engagements and child relations, handed to
// the writer in an order that the model's own data gives: which parents of a
// child make a couple, the families' numbers and the order of their members
// never hang on the order in which the relations were made, so that a file
// exported, read back and exported again is the same file.
class FamilyCollector {
  public:
    // A later marriage or engagement of the same couple replaces an earlier
    // one.
    void addUnion(std::pair<int, int> couple, const wchar_t* tag, const EventTime& when) {
        unions.push_back({couple, Event{tag, &when}});
    }
    void addParentTie(int child, const ParentTie& tie) {
        parentTies.push_back({child, static_cast<std::uint32_t>(parentTies.size()), tie});
    }
    void feed(ZuvGedcomWriter& writer);

  private:
    using Family = std::pair<int, int>;  // husband and wife, 0 for a missing one
    // The relation's date is made only when its family is written, as few
    // persons are married more than once.
    struct Event {
        const wchar_t* tag;
        const EventTime* when;
    };
    struct Union {
        Family couple;
        Event event;
    };
    // Small, as a file holds one or two for most of its persons.
    struct ChildTie {
        int child;
        std::uint32_t order;  // of the ties as they were added
        ParentTie tie;
    };
    struct Member {
        Family family;
        int child;
        int number = 0;  // the family's place among the families
        // Of the tie whose date the child's link keeps.
        const EventTime* when;
        std::uint8_t pedigree;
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
    Family family = rolesOf(tie.role, tie.parent, partner ? partner->parent : Kin());
    // A couple married in the other roles keeps its children with it.
    const Family swapped(family.second, family.first);
    if (family.first != 0 && family.second != 0 && !unionOf(family) && unionOf(swapped)) {
        family = swapped;
    }
    members.push_back({family, child, 0, tie.when, tie.pedigree});
}

// Each child's parents once under each pedigree, by their first ties, in the
// order of the children, then of the pedigrees and then of the parents.
void FamilyCollector::pairParents() {
    const auto key = [](const ChildTie& made) {
        return std::tuple(made.child, made.tie.pedigree, made.tie.parent.lid);
    };
    // The order of the ties decides among equal keys, as a stable sort would
    // without the room that it takes.
    std::sort(parentTies.begin(), parentTies.end(), [&](const ChildTie& l, const ChildTie& r) {
        return std::tuple_cat(key(l), std::tuple(l.order)) <
               std::tuple_cat(key(r), std::tuple(r.order));
    });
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
        return this->married(group[i].parent.lid, group[j].parent.lid);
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
    members.reserve(parentTies.size());
    pairParents();
    std::vector<Family> families;
    families.reserve(unions.size() + members.size());
    for (const Union& made : unions) families.push_back(made.couple);
    for (const Member& member : members) families.push_back(member.family);
    std::sort(families.begin(), families.end(), comesBefore);
    families.erase(std::unique(families.begin(), families.end()), families.end());
    std::vector<int> ids;
    ids.reserve(families.size());
    writer.reserve(families.size(), members.size());
    std::wstring date;
    std::wstring time;
    std::vector<const Event*> made(families.size());
    std::transform(families.begin(), families.end(), made.begin(),
                   [&](const Family& family) { return unionOf(family); });
    for (std::size_t at = 0; at < families.size(); ++at) {
        prefetchAhead(made, at, [](const Event* event) { return event ? event->when : nullptr; });
        dateOf(made[at] ? made[at]->when : nullptr, date, time);
        ids.push_back(writer.addFamily(families[at].first, families[at].second,
                                       made[at] ? made[at]->tag : L"", date, time));
    }
    // Children in the order of their ids, each in the order of its families;
    // a child listed twice in one family keeps its lowest pedigree.
    for (Member& member : members) {
        member.number = static_cast<int>(
            std::lower_bound(families.begin(), families.end(), member.family, comesBefore) -
            families.begin());
    }
    std::sort(members.begin(), members.end(), [](const Member& l, const Member& r) {
        return std::tuple(l.child, l.number, l.pedigree) <
               std::tuple(r.child, r.number, r.pedigree);
    });
    for (std::size_t at = 0; at < members.size(); ++at) {
        prefetchAhead(members, at, [](const Member& member) { return member.when; });
        const Member& member = members[at];
        dateOf(member.when, date, time);
        writer.addChild(ids[member.number], member.child, date, time, member.pedigree, 3);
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
    std::wstring of(const ZuvObject* location);
    // The place's lines in the file.
    const std::string& linesOf(const ZuvObject* location);

  private:
    struct Step {
        std::wstring name;
        const ZuvObject* holder = nullptr;  // null for none
        unsigned walk = 0;                  // the last walk of `of` that took it
    };
    Step& stepOf(const ZuvObject& location);

    ZuvDatabaseInstance& database;
    ResolveReference resolve;
    int language;
    std::unordered_map<const ZuvObject*, std::string> lines;
    std::unordered_map<const ZuvObject*, Step> steps;
    unsigned walks = 0;
    ZuvReferenceList holders;  // kept, so that its room is reused
};

const std::string& PlaceTexts::linesOf(const ZuvObject* location) {
    const auto [found, added] = lines.try_emplace(location);
    if (added) found->second = ZuvGedcomWriter::placeLines(of(location));
    return found->second;
}

std::wstring PlaceTexts::of(const ZuvObject* location) {
    std::wstring place;
    // Containers come from a file and may hold each other: the walk ends at
    // a step that it took already.
    const unsigned walk = ++walks;
    while (location != nullptr) {
        Step& step = stepOf(*location);
        if (step.walk == walk) break;
        step.walk = walk;
        place += step.name;
        place += L',';
        location = step.holder;
    }
    return place;
}

PlaceTexts::Step& PlaceTexts::stepOf(const ZuvObject& location) {
    const auto [found, added] = steps.try_emplace(&location);
    Step& step = found->second;
    if (!added) return step;
    step.name = location.getName(language);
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
    // Read with the kind, so that writing the line looks at the event's
    // time alone.
    const EventTime* when = nullptr;
};

EventLine::Kind eventKind(const ZuvObject& event) {
    const std::string& subClass = event.getProperties().getText("sub-class");
    if (subClass == "birth") return EventLine::kBirth;
    if (subClass == "death") return EventLine::kDeath;
    if (subClass == "other" && event.getProperties().getText("class") == "monarchy")
        return EventLine::kTitle;
    return EventLine::kNone;
}

// How many persons an export handles at a time. The walks over a batch
// each do one thing, so that the processor overlaps the cache misses of many
// persons, where a loop that did all for one person after the other waited
// for each miss in turn; and a batch's arrays are small and used again for
// the next batch, where arrays for all the persons would take fresh memory in
// proportion to the file.
constexpr std::size_t kBatchSize = 512;

// What each person of a batch has of a kind, all in one array in the order of
// the persons.
template <class Item>
class PersonItems {
  public:
    void clear() {
        items.clear();
        starts.clear();
    }
    // The items added from now on are the next person's.
    void nextPerson() { starts.push_back(items.size()); }
    void add(const Item& item) { items.push_back(item); }
    std::span<Item> all() { return items; }
    // The items of the batch's person at the place, counted from 0.
    std::span<const Item> of(std::size_t person) const {
        const std::size_t end = person + 1 < starts.size() ? starts[person + 1] : items.size();
        return std::span(items).subspan(starts[person], end - starts[person]);
    }

  private:
    std::vector<Item> items;
    std::vector<std::size_t> starts;
};

// The references that a batch of holders hold, looked up at once, in arrays
// used again for every batch.
class BatchReferences {
  public:
    void clear() { holders.clear(); }
    void add(const ZuvObject& holder) { holders.push_back(holder.getLocalOId()); }
    // The lists of the holders added, in their order; valid while the
    // database does not change.
    std::span<const ZuvReferenceSpan> lookUp(const ZuvDatabaseInstance& database) {
        lists.resize(holders.size());
        database.getReferenceMap().lookup(holders, lists);
        return lists;
    }

  private:
    std::vector<ZuvReferenceHolder> holders;
    std::vector<ZuvReferenceSpan> lists;
};

// What the passes of an export read of each person, gathered in one walk
// over the persons: read where the model keeps it, valid while the database
// does not change.
struct PersonFacts {
    ZuvReferenceSpan held;  // the references that the person holds
    const std::string* gender = nullptr;
    const std::string* occupation = nullptr;  // null when the person has none
    // Null when the person takes its name from the object that it links to.
    const std::wstring* name = nullptr;
};

std::vector<PersonFacts> factsOf(const ZuvDatabaseInstance& database,
                                 const ZuvLocalIdTable& persons) {
    std::vector<PersonFacts> facts(persons.size());
    const int language = ZuvDatesContext::current().getCurrentLanguage();
    BatchReferences batch;
    for (std::size_t first = 0; first < persons.size(); first += kBatchSize) {
        const std::size_t last = std::min(first + kBatchSize, persons.size());
        batch.clear();
        for (std::size_t slot = first; slot < last; ++slot) {
            // The person, then its properties, which it points to.
            prefetchAhead(persons, slot, std::identity());
            if (slot + kPrefetchDistance / 2 < persons.size()) {
                prefetch(&persons[slot + kPrefetchDistance / 2]->getProperties().getMap());
            }
            const ZuvObject& person = *persons.at(slot);
            batch.add(person);
            if (!person.hasLink()) facts[slot].name = &person.getNames().getText(language, false);
            const ZuvPropertyMap& properties = person.getProperties().getMap();
            facts[slot].gender = &person.getProperties().getText("gender");
            const auto occupation = properties.find("occupation");
            if (occupation != properties.end()) {
                facts[slot].occupation = &occupation->second.getValue().asString();
            }
        }
        const std::span<const ZuvReferenceSpan> held = batch.lookUp(database);
        for (std::size_t slot = first; slot < last; ++slot) facts[slot].held = held[slot - first];
    }
    return facts;
}

// The references of the person that a walk at `slot` reaches
// `kPrefetchDistance` persons later, when there is one.
void prefetchHeldAhead(std::span<const PersonFacts> facts, std::size_t slot) {
    if (slot + kPrefetchDistance >= facts.size()) return;
    const ZuvReferenceSpan held = facts[slot + kPrefetchDistance].held;
    const char* bytes = reinterpret_cast<const char*>(held.data());
    for (std::size_t at = 0; at < held.size_bytes(); at += 64) __builtin_prefetch(bytes + at);
}

// The events that the batch of persons from `first` to `last` aggregate,
// each with its kind, time and place.
void readEventLines(const ZuvDatabaseInstance& database, const ZuvGedcomExportIndex& index,
                    std::span<const PersonFacts> facts, std::size_t first, std::size_t last,
                    PersonItems<EventLine>& lines, BatchReferences& batch) {
    lines.clear();
    for (std::size_t slot = first; slot < last; ++slot) {
        prefetchHeldAhead(facts, slot);
        lines.nextPerson();
        for (const ZuvReference& reference : facts[slot].held) {
            if (reference.getCKind() != ZUV_AGG) continue;
            if (const ZuvObject* event = index.object(reference)) lines.add({event});
        }
    }
    const std::span<EventLine> all = lines.all();
    for (std::size_t at = 0; at < all.size(); ++at) {
        prefetchAhead(all, at, [](const EventLine& line) { return line.event; });
        all[at].kind = eventKind(*all[at].event);
        all[at].when = &all[at].event->getWhen();
    }
    const auto placed = [](const EventLine& line) {
        return line.kind == EventLine::kBirth || line.kind == EventLine::kDeath;
    };
    batch.clear();
    for (const EventLine& line : all) {
        if (placed(line)) batch.add(*line.event);
    }
    const std::span<const ZuvReferenceSpan> held = batch.lookUp(database);
    const auto resolve = [&](const ZuvReference& reference) { return index.object(reference); };
    auto references = held.begin();
    for (EventLine& line : all) {
        if (placed(line)) line.location = locationAmong(*references++, resolve);
    }
}

// A tie that a person holds to a relative.
struct FamilyLink {
    enum Kind { kNone, kMarriage, kEngagement, kParent };

    std::size_t holder;  // the holder's place among the persons
    Kin relative;
    const ZuvObject* relation;
    Kind kind = kNone;
    std::uint8_t pedigree = 0;  // of a parent's tie to a child
    FamilyRole role = FamilyRole::kUnknown;
    const EventTime* when = nullptr;  // the relation's
};

void classify(FamilyLink& link) {
    const ZuvObject& relation = *link.relation;
    const std::string& kind = relation.getProperties().getText("class");
    const std::string& subClass = relation.getProperties().getText("sub-class");
    if (kind == "civil" && (subClass == "mariage" || subClass == "engagement")) {
        link.kind = subClass == "mariage" ? FamilyLink::kMarriage : FamilyLink::kEngagement;
    } else if (kind == "genealogy" && ZuvIsChildRelation(subClass)) {
        link.kind = FamilyLink::kParent;
        link.pedigree = static_cast<std::uint8_t>(ZuvGedcomPedigreeCode(subClass));
    }
    link.role = familyRoleOf(relation);
    link.when = &relation.getWhen();
}

// The relative of the reference, as one of the persons when it is one.
Kin kinOf(const ZuvGedcomExportIndex& index, std::span<const PersonFacts> facts,
          const ZuvReference& reference, const ZuvObject& relative) {
    const std::size_t slot = index.personSlot(reference);
    if (slot != ZuvLocalIdTable::kNone) return {reference.getId(), facts[slot].gender};
    return {lidOf(&relative), &relative.getProperties().getText("gender")};
}

// The links of the batch of persons from `first` to `last`, classified.
void readFamilyLinks(const ZuvGedcomExportIndex& index, std::span<const PersonFacts> facts,
                     std::size_t first, std::size_t last, std::vector<FamilyLink>& links) {
    links.clear();
    for (std::size_t slot = first; slot < last; ++slot) {
        prefetchHeldAhead(facts, slot);
        for (const ZuvReference& reference : facts[slot].held) {
            if (reference.getCKind() != ZUV_LINK) continue;
            const ZuvObject* relative = index.object(reference);
            const ZuvObject* relation = index.relation(reference);
            if (relative != nullptr && relation != nullptr) {
                links.push_back({slot, kinOf(index, facts, reference, *relative), relation});
            }
        }
    }
    for (std::size_t at = 0; at < links.size(); ++at) {
        prefetchAhead(links, at, [](const FamilyLink& link) { return link.relation; });
        classify(links[at]);
    }
}

// The marriages, engagements and child relations that the persons hold.
void collectFamilies(const ZuvGedcomExportIndex& index, std::span<const PersonFacts> facts,
                     FamilyCollector& families) {
    const ZuvLocalIdTable& persons = index.persons();
    std::vector<FamilyLink> links;
    for (std::size_t first = 0; first < persons.size(); first += kBatchSize) {
        readFamilyLinks(index, facts, first, std::min(first + kBatchSize, persons.size()), links);
        for (const FamilyLink& link : links) {
            const Kin holder{persons.lidAt(link.holder), facts[link.holder].gender};
            if (link.kind == FamilyLink::kParent) {
                families.addParentTie(link.relative.lid,
                                      {holder, link.when, link.pedigree, link.role});
            } else if (link.kind != FamilyLink::kNone) {
                families.addUnion(rolesOf(link.role, holder, link.relative),
                                  link.kind == FamilyLink::kMarriage ? L"MARR" : L"ENGA",
                                  *link.when);
            }
        }
    }
}

void writePerson(ZuvObject& person, const PersonFacts& facts, std::span<const EventLine> events,
                 PlaceTexts& places, ZuvGedcomWriter& writer) {
    const int language = ZuvDatesContext::current().getCurrentLanguage();
    const std::string& gender = *facts.gender;
    const int id = person.getOId().getLid();
    std::wstring linkedName;
    const std::wstring& name = facts.name ? *facts.name : (linkedName = person.getName(language));
    writer.writeIndividual(id, name,
                           gender == "female"         ? "F"
                           : gender == "undetermined" ? "U"
                                                      : "M");
    std::wstring date;
    std::wstring time;
    for (const EventLine& line : events) {
        if (line.kind == EventLine::kNone) continue;
        eventDate(*line.when, date, time);
        if (line.kind == EventLine::kTitle) {
            writer.writeTitle(line.event->getName(language), date, time);
        } else {
            writer.writeEvent(line.kind == EventLine::kBirth ? "BIRT" : "DEAT", date, time,
                              places.linesOf(line.location));
        }
    }
    if (facts.occupation != nullptr) writer.writeOccupation(VwLocalToWide(*facts.occupation));
    writer.writeAdoptions(id);
    writer.writeFamilyLinks(id);
}

// The person's ties among ties sorted by person. The persons are mostly
// written in the order of their ids, so the search starts where the last one
// found its person and leaps forward from there: a search over the whole
// array would miss the caches at every step for each person of a large file.
template <class Second>
std::span<const std::pair<int, Second>> tiesOf(const std::vector<std::pair<int, Second>>& ties,
                                               std::size_t& cursor, int person) {
    const auto below = [&](std::size_t at) { return ties[at].first < person; };
    if (cursor > ties.size() || (cursor > 0 && !below(cursor - 1))) cursor = 0;
    std::size_t low = cursor;  // every tie before it is below the person
    std::size_t step = 1;
    while (low + step <= ties.size() && below(low + step - 1)) {
        low += step;
        step *= 2;
    }
    const auto order = [](const std::pair<int, Second>& tie, int id) { return tie.first < id; };
    const auto high = ties.begin() + static_cast<std::ptrdiff_t>(std::min(low + step, ties.size()));
    cursor = static_cast<std::size_t>(
        std::lower_bound(ties.begin() + static_cast<std::ptrdiff_t>(low), high, person, order) -
        ties.begin());
    std::size_t end = cursor;
    while (end < ties.size() && ties[end].first == person) ++end;
    return std::span(ties).subspan(cursor, end - cursor);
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
    eventDate(object.getWhen(), dateText, timeText);
}

void ZuvGedcomPlace(ZuvDatabaseInstance& database, const ZuvObject* object, std::wstring& place) {
    place.clear();
    if (object == nullptr) return;
    const auto resolve = [](const ZuvReference& reference) -> const ZuvObject* {
        return reference.getObject();
    };
    place = PlaceTexts(database, resolve)
                .of(locationAmong(database.getReferences(object->getLocalOId()), resolve));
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

void ZuvGedcomWriter::writeDateTime(TextPiece date, TextPiece time) {
    if (date.size == 0) return;
    writeLine("2 DATE ", textOf(date));
    if (time.size != 0) writeLine("3 TIME ", textOf(time));
}

ZuvGedcomWriter::TextPiece ZuvGedcomWriter::keep(std::wstring_view text, std::size_t limit) {
    const std::size_t at = texts.size();
    for (wchar_t c : text.substr(0, limit)) appendLocal(texts, c);
    return {at, texts.size() - at};
}

std::string_view ZuvGedcomWriter::textOf(TextPiece piece) const {
    return std::string_view(texts).substr(piece.at, piece.size);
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
    // A child has few ties: the first in each family stays.
    auto kept = childTies.begin();
    for (auto run = childTies.begin(); run != childTies.end();) {
        const auto runKept = kept;
        auto tie = run;
        for (; tie != childTies.end() && tie->first == run->first; ++tie) {
            const int family = childLinks[tie->second].family;
            const auto inFamily = [&](const std::pair<int, std::size_t>& earlier) {
                return childLinks[earlier.second].family == family;
            };
            if (std::none_of(runKept, kept, inFamily)) *kept++ = *tie;
        }
        run = tie;
    }
    childTies.erase(kept, childTies.end());
    tiesSorted = true;
}

void ZuvGedcomWriter::writeAdoptions(int id) {
    sortTies();
    for (const auto& tie : tiesOf(childTies, childCursor, id)) {
        const ChildLink& link = childLinks[tie.second];
        if (link.pedigree == 0) continue;
        writeLine("1 ADOP");
        writeDateTime(link.date, link.time);
        writePointer("2 FAMC ", 'F', link.family);
        writeLine("3 ADOP ", ZuvGedcomAdopterName(link.adopter));
    }
}

void ZuvGedcomWriter::writeFamilyLinks(int id) {
    sortTies();
    for (const auto& tie : tiesOf(childTies, childCursor, id)) {
        const ChildLink& link = childLinks[tie.second];
        writePointer("1 FAMC ", 'F', link.family);
        writeLine("2 PEDI ", ZuvGedcomPedigreeName(link.pedigree));
    }
    for (const auto& tie : tiesOf(spouseTies, spouseCursor, id)) {
        writePointer("1 FAMS ", 'F', tie.second);
    }
}

std::vector<std::size_t> ZuvGedcomWriter::linksByFamily() const {
    std::vector<bool> listed(childLinks.size(), false);
    for (const auto& tie : childTies) listed[tie.second] = true;
    // Counted by family, then placed in the order they were added.
    std::vector<std::size_t> firsts(families.size() + 1, 0);
    for (std::size_t link = 0; link < childLinks.size(); ++link) {
        if (listed[link]) ++firsts[childLinks[link].family];
    }
    std::partial_sum(firsts.begin(), firsts.end(), firsts.begin());
    std::vector<std::size_t> links(firsts.back());
    for (std::size_t link = 0; link < childLinks.size(); ++link) {
        if (listed[link]) links[firsts[childLinks[link].family - 1]++] = link;
    }
    return links;
}

void ZuvGedcomWriter::writeFamilies() {
    sortTies();
    const std::vector<std::size_t> links = linksByFamily();
    auto link = links.begin();
    for (std::size_t index = 0; index < families.size(); ++index) {
        const Family& family = families[index];
        const int id = static_cast<int>(index + 1);
        writePointer("0 ", 'F', id, " FAM");
        if (family.husband != 0) writePointer("1 HUSB ", 'I', family.husband);
        if (family.wife != 0) writePointer("1 WIFE ", 'I', family.wife);
        if (family.tag.size != 0) {
            writeLine("1 ", textOf(family.tag));
            writeDateTime(family.date, family.time);
        }
        for (; link != links.end() && childLinks[*link].family == id; ++link) {
            writePointer("1 CHIL ", 'I', childLinks[*link].child);
        }
    }
}

void ZuvGedcomWriter::reserve(std::size_t familyCount, std::size_t childCount) {
    families.reserve(familyCount);
    spouseTies.reserve(2 * familyCount);
    childLinks.reserve(childCount);
    childTies.reserve(childCount);
}

int ZuvGedcomWriter::addFamily(int husband, int wife, const std::wstring& tag,
                               const std::wstring& date, const std::wstring& time) {
    families.push_back({husband, wife, keep(tag), keep(date), keep(time)});
    const int id = static_cast<int>(families.size());
    if (husband != 0) spouseTies.emplace_back(husband, id);
    if (wife != 0 && wife != husband) spouseTies.emplace_back(wife, id);
    tiesSorted = false;
    return id;
}

void ZuvGedcomWriter::addChild(int family, int child, const std::wstring& date,
                               const std::wstring& time, int pedigree, int adopter) {
    // As a child's link has always kept them.
    constexpr std::size_t kLongestDate = 63;
    if (family < 1 || static_cast<std::size_t>(family) > families.size()) return;
    childTies.emplace_back(child, childLinks.size());
    childLinks.push_back(
        {child, family, pedigree, adopter, keep(date, kLongestDate), keep(time, kLongestDate)});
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
    writer.writeHeader(date, time, "URDAL",
                       VwLocalToWide(database.getProperties().getText("author")));
    const ZuvGedcomExportIndex index(database);
    const ZuvLocalIdTable& persons = index.persons();
    const std::vector<PersonFacts> facts = factsOf(database, persons);
    FamilyCollector families;
    collectFamilies(index, facts, families);
    families.feed(writer);
    PlaceTexts places(database, [&index](const ZuvReference& reference) -> const ZuvObject* {
        return index.object(reference);
    });
    PersonItems<EventLine> events;
    BatchReferences batch;
    for (std::size_t first = 0; first < persons.size(); first += kBatchSize) {
        const std::size_t last = std::min(first + kBatchSize, persons.size());
        readEventLines(database, index, facts, first, last, events, batch);
        for (std::size_t slot = first; slot < last; ++slot) {
            if (const std::size_t ahead = slot + kPrefetchDistance; ahead < last) {
                prefetch(persons.at(ahead));
                if (const std::wstring* name = facts[ahead].name) __builtin_prefetch(name->data());
                for (const EventLine& line : events.of(ahead - first)) {
                    if (line.kind != EventLine::kNone) prefetch(line.when);
                }
            }
            writePerson(*persons.at(slot), facts[slot], events.of(slot - first), places, writer);
        }
    }
    writer.writeFamilies();
}

bool ZuvExportGedcom(ZuvDatabaseInstance& database, const std::string& path) {
    ZuvGedcomWriter writer(path);
    ZuvWriteGedcom(database, writer);
    return writer.close();
}
