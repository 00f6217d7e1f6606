#include "timeline/storage/gedcom_export.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/storage/gedcom_export_index.h"
#include "timeline/storage/gedcom_words.h"

#include <algorithm>
#include <functional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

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

// The same for a time that may be missing.
void dateOf(const EventTime* when, std::wstring& date, std::wstring& time) {
    date.clear();
    time.clear();
    if (when != nullptr) ZuvGedcomEventDate(*when, date, time);
}

// A parent's tie to a child.
struct ParentTie {
    Kin parent;
    // The relation's time, read with its class, where its date is made
    // long after.
    const EventTime* when;
    ZuvChildRelation pedigree;
    FamilyRole role;
};

// The families of the marriages, engagements and child relations, handed to
// the writer in an order that the model's own data gives: which parents of a
// child make a couple, the families' numbers and the order of their members
// never hang on the order in which the relations were made, so that a file
// exported, read back and exported again is the same file.
class FamilyCollector {
  public:
    // In the order that a family's lines list them.
    enum class UnionKind : std::uint8_t { kMarriage, kEngagement };

    // A couple's family holds its marriage and its engagement; a later one of
    // the same kind replaces an earlier one.
    void addUnion(std::pair<int, int> couple, UnionKind kind, const EventTime& when) {
        unions.push_back({couple, kind, &when});
    }
    void addParentTie(int child, const ParentTie& tie) {
        parentTies.push_back({child, static_cast<std::uint32_t>(parentTies.size()), tie});
    }
    void feed(ZuvGedcomWriter& writer);

  private:
    using Family = std::pair<int, int>;  // husband and wife, 0 for a missing one
    // The relation's date is made only when its family is written, as few
    // persons are married more than once.
    struct Union {
        Family couple;
        UnionKind kind;
        const EventTime* when;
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
        ZuvChildRelation pedigree;
    };

    // Each couple once with the last event of each kind, in the order of the
    // couples.
    void keepLastUnions();
    std::span<const Union> unionsOf(const Family& couple) const;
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
    const auto byCoupleAndKind = [](const Union& l, const Union& r) {
        return std::tie(l.couple, l.kind) < std::tie(r.couple, r.kind);
    };
    std::stable_sort(unions.begin(), unions.end(), byCoupleAndKind);
    // The last of each run of a couple and a kind is moved over the first.
    auto kept = unions.begin();
    for (auto run = unions.begin(); run != unions.end();) {
        const auto end = std::upper_bound(run, unions.end(), *run, byCoupleAndKind);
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

std::span<const FamilyCollector::Union> FamilyCollector::unionsOf(const Family& couple) const {
    struct ByCouple {
        bool operator()(const Union& made, const Family& wanted) const {
            return made.couple < wanted;
        }
        bool operator()(const Family& wanted, const Union& made) const {
            return wanted < made.couple;
        }
    };
    const auto [first, last] = std::equal_range(unions.begin(), unions.end(), couple, ByCouple());
    return {first, last};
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
    if (family.first != 0 && family.second != 0 && unionsOf(family).empty() &&
        !unionsOf(swapped).empty()) {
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
    std::vector<std::span<const Union>> made(families.size());
    std::transform(families.begin(), families.end(), made.begin(),
                   [&](const Family& family) { return unionsOf(family); });
    for (std::size_t at = 0; at < families.size(); ++at) {
        prefetchAhead(made, at, [](std::span<const Union> events) {
            return events.empty() ? nullptr : events.front().when;
        });
        ids.push_back(writer.addFamily(families[at].first, families[at].second));
        for (const Union& event : made[at]) {
            dateOf(event.when, date, time);
            writer.addFamilyEvent(event.kind == UnionKind::kMarriage ? L"MARR" : L"ENGA", date,
                                  time);
        }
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
        writer.addChild(ids[member.number], member.child, date, time, member.pedigree,
                        ZuvGedcomAdopter::kBoth);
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
    // Read with the kind, so that writing the line looks at the event's
    // time alone.
    const EventTime* when = nullptr;
    std::string_view placeLines{};  // of a birth or a death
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

// The events that the persons aggregate, each with its kind, time and place,
// read a batch of persons at a time.
class EventLines {
  public:
    EventLines(const ZuvDatabaseInstance& database, const ZuvGedcomExportIndex& index,
               std::span<const PersonFacts> facts, PlaceTexts& places)
        : database(database), index(index), facts(facts), places(places) {}
    // Reads the events of the persons from `first` to `last`, in place of
    // those of the last batch.
    void read(std::size_t first, std::size_t last);
    // The events of the person at the slot, one of the batch.
    std::span<const EventLine> of(std::size_t slot) const { return lines.of(slot - first); }

  private:
    void readPlaces(std::span<EventLine> all);

    const ZuvDatabaseInstance& database;
    const ZuvGedcomExportIndex& index;
    std::span<const PersonFacts> facts;
    PlaceTexts& places;
    std::size_t first = 0;
    PersonItems<EventLine> lines;
    BatchReferences batch;
};

void EventLines::read(std::size_t from, std::size_t last) {
    first = from;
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
    readPlaces(all);
}

void EventLines::readPlaces(std::span<EventLine> all) {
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
        if (placed(line)) line.placeLines = places.linesOf(locationAmong(*references++, resolve));
    }
}

// A tie that a person holds to a relative.
struct FamilyLink {
    enum Kind { kNone, kMarriage, kEngagement, kParent };

    std::size_t holder;  // the holder's place among the persons
    Kin relative;
    const ZuvObject* relation;
    Kind kind = kNone;
    ZuvChildRelation pedigree = ZuvChildRelation::kNone;  // of a parent's tie to a child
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
        link.pedigree = ZuvChildRelationOf(subClass);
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
                                  link.kind == FamilyLink::kMarriage
                                      ? FamilyCollector::UnionKind::kMarriage
                                      : FamilyCollector::UnionKind::kEngagement,
                                  *link.when);
            }
        }
    }
}

void writePerson(ZuvObject& person, const PersonFacts& facts, std::span<const EventLine> events,
                 ZuvGedcomWriter& writer) {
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
        ZuvGedcomEventDate(*line.when, date, time);
        if (line.kind == EventLine::kTitle) {
            writer.writeTitle(line.event->getName(language), date, time);
        } else {
            writer.writeEvent(line.kind == EventLine::kBirth ? "BIRT" : "DEAT", date, time,
                              line.placeLines);
        }
    }
    if (facts.occupation != nullptr) writer.writeOccupation(VwLocalToWide(*facts.occupation));
    writer.writeAdoptions(id);
    writer.writeFamilyLinks(id);
}

}  // namespace

void ZuvGedcomPlace(ZuvDatabaseInstance& database, const ZuvObject* object, std::wstring& place) {
    place.clear();
    if (object == nullptr) return;
    const auto resolve = [](const ZuvReference& reference) -> const ZuvObject* {
        return reference.getObject();
    };
    place = PlaceTexts(database, resolve)
                .of(locationAmong(database.getReferences(object->getLocalOId()), resolve));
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
    EventLines events(database, index, facts, places);
    for (std::size_t first = 0; first < persons.size(); first += kBatchSize) {
        const std::size_t last = std::min(first + kBatchSize, persons.size());
        events.read(first, last);
        for (std::size_t slot = first; slot < last; ++slot) {
            if (const std::size_t ahead = slot + kPrefetchDistance; ahead < last) {
                prefetch(persons.at(ahead));
                if (const std::wstring* name = facts[ahead].name) __builtin_prefetch(name->data());
                for (const EventLine& line : events.of(ahead)) {
                    if (line.kind == EventLine::kNone) continue;
                    prefetch(line.when);
                    __builtin_prefetch(line.placeLines.data());
                }
            }
            writePerson(*persons.at(slot), facts[slot], events.of(slot), writer);
        }
    }
    writer.writeFamilies();
}

bool ZuvExportGedcom(ZuvDatabaseInstance& database, const std::string& path) {
    ZuvGedcomWriter writer(path);
    ZuvWriteGedcom(database, writer);
    return writer.close();
}
