#include "timeline/storage/gedcom_export.h"

#include "base/message_sink.h"
#include "base/prefetch.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/storage/database_file.h"
#include "timeline/storage/gedcom_export_index.h"
#include "timeline/storage/gedcom_families.h"
#include "timeline/storage/gedcom_places.h"
#include "timeline/storage/gedcom_words.h"

#include <algorithm>
#include <functional>
#include <span>
#include <utility>

namespace {

int lidOf(const ZuvObject* person) { return person == nullptr ? 0 : person->getOId().getLid(); }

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
// proportion to the file. Batches save 7 % of the processor time of an export
// of 100,000 persons (332 against 358 ms, medians of eleven fresh processes;
// bench/gedcom_export.sh --without batching, which builds it with batches of
// one person).
#ifdef URDAL_NO_BATCHING
constexpr std::size_t kBatchSize = 1;
#else
constexpr std::size_t kBatchSize = 512;
#endif

// Calls `handle(first, last)` for each batch of the `count` persons, in their
// order.
template <class Handle>
void forEachBatch(std::size_t count, Handle handle) {
    for (std::size_t first = 0; first < count; first += kBatchSize) {
        handle(first, std::min(first + kBatchSize, count));
    }
}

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
    forEachBatch(persons.size(), [&](std::size_t first, std::size_t last) {
        batch.clear();
        for (std::size_t slot = first; slot < last; ++slot) {
            // The person, then its properties, which it points to: half as
            // far ahead, once the person has come.
            VwPrefetchAhead(persons, slot, std::identity());
            if (slot + kVwPrefetchDistance / 2 < persons.size()) {
                VwPrefetchObject(
                    &persons[slot + kVwPrefetchDistance / 2]->getProperties().getMap());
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
    });
    return facts;
}

// The references of the person that a walk at `slot` reaches
// kVwPrefetchDistance persons later, when there is one.
void prefetchHeldAhead(std::span<const PersonFacts> facts, std::size_t slot) {
    if (slot + kVwPrefetchDistance >= facts.size()) return;
    const ZuvReferenceSpan held = facts[slot + kVwPrefetchDistance].held;
    VwPrefetchBytes(held.data(), held.size_bytes());
}

// The events that the persons aggregate, each with its kind, time and place,
// read a batch of persons at a time.
class EventLines {
  public:
    EventLines(const ZuvDatabaseInstance& database, const ZuvGedcomExportIndex& index,
               std::span<const PersonFacts> facts, ZuvGedcomPlaceTexts& places)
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
    ZuvGedcomPlaceTexts& places;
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
        VwPrefetchAhead(all, at, [](const EventLine& line) { return line.event; });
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
        if (placed(line))
            line.placeLines = places.linesOf(ZuvGedcomLocationAmong(*references++, resolve));
    }
}

// A tie that a person holds to a relative.
struct FamilyLink {
    enum Kind { kNone, kMarriage, kEngagement, kParent };

    std::size_t holder;  // the holder's place among the persons
    ZuvGedcomKin relative;
    const ZuvObject* relation;
    Kind kind = kNone;
    ZuvChildRelation pedigree = ZuvChildRelation::kNone;  // of a parent's tie to a child
    ZuvGedcomFamilyRole role = ZuvGedcomFamilyRole::kUnknown;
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
    link.role = ZuvGedcomFamilyRoleOf(relation);
    link.when = &relation.getWhen();
}

// The relative of the reference, as one of the persons when it is one.
ZuvGedcomKin kinOf(const ZuvGedcomExportIndex& index, std::span<const PersonFacts> facts,
                   const ZuvReference& reference, const ZuvObject& relative) {
    const std::size_t slot = index.personSlot(reference);
    if (slot != ZuvLocalIdTable::kNone) return {reference.getId(), facts[slot].gender};
    return {lidOf(&relative), &relative.getProperties().getText("gender")};
}

// Whether the tie would make a family, were its relative in the file.
bool isFamilyTie(const ZuvObject& relation) {
    FamilyLink link{0, {}, &relation};
    classify(link);
    return link.kind != FamilyLink::kNone;
}

// The links of the batch of persons from `first` to `last`, classified; the
// family ties into other databases, which the file cannot hold, are counted.
void readFamilyLinks(const ZuvGedcomExportIndex& index, std::span<const PersonFacts> facts,
                     std::size_t first, std::size_t last, std::vector<FamilyLink>& links,
                     int& leftOut) {
    links.clear();
    for (std::size_t slot = first; slot < last; ++slot) {
        prefetchHeldAhead(facts, slot);
        for (const ZuvReference& reference : facts[slot].held) {
            if (reference.getCKind() != ZUV_LINK) continue;
            // A relative in another database has no record in the file.
            const ZuvObject* relative = index.object(reference);
            const ZuvObject* relation = index.relation(reference);
            if (relation == nullptr) continue;
            if (relative != nullptr && index.isOwn(*relative)) {
                links.push_back({slot, kinOf(index, facts, reference, *relative), relation});
            } else if (index.designatesElsewhere(reference) && isFamilyTie(*relation)) {
                ++leftOut;
            }
        }
    }
    for (std::size_t at = 0; at < links.size(); ++at) {
        VwPrefetchAhead(links, at, [](const FamilyLink& link) { return link.relation; });
        classify(links[at]);
    }
}

// Said to the user: the families of the file lack relatives that the
// database has.
void reportTiesLeftOut(int count) {
    if (count == 0) return;
    VwGetMessageSink()->warning(
        "The GEDCOM export leaves out " + std::to_string(count) +
            (count == 1 ? " family tie to a person of another database"
                        : " family ties to persons of other databases") +
            ": a family of the file holds only persons of the database exported.",
        0);
}

// The marriages, engagements and child relations that the persons hold;
// answers how many of them, into other databases, are left out.
int collectFamilies(const ZuvGedcomExportIndex& index, std::span<const PersonFacts> facts,
                    ZuvGedcomFamilies& families) {
    const ZuvLocalIdTable& persons = index.persons();
    std::vector<FamilyLink> links;
    int leftOut = 0;
    forEachBatch(persons.size(), [&](std::size_t first, std::size_t last) {
        readFamilyLinks(index, facts, first, last, links, leftOut);
        for (const FamilyLink& link : links) {
            const ZuvGedcomKin holder{persons.lidAt(link.holder), facts[link.holder].gender};
            if (link.kind == FamilyLink::kParent) {
                families.addParentTie(link.relative.lid,
                                      {holder, link.when, link.pedigree, link.role});
            } else if (link.kind != FamilyLink::kNone) {
                families.addUnion(ZuvGedcomRolesOf(link.role, holder, link.relative),
                                  link.kind == FamilyLink::kMarriage
                                      ? ZuvGedcomFamilies::UnionKind::kMarriage
                                      : ZuvGedcomFamilies::UnionKind::kEngagement,
                                  *link.when);
            }
        }
    });
    return leftOut;
}

// What writePerson reads of the person, asked for ahead: a fact that the one
// reads the other asks for.
void prefetchPerson(const ZuvObject& person, const PersonFacts& facts,
                    std::span<const EventLine> events) {
    VwPrefetchObject(&person);
    if (facts.name != nullptr) VwPrefetch(facts.name->data());
    for (const EventLine& line : events) {
        if (line.kind == EventLine::kNone) continue;
        VwPrefetchObject(line.when);
        VwPrefetch(line.placeLines.data());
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
            writer.writeEvent(
                line.kind == EventLine::kBirth ? ZuvGedcomTag::kBirth : ZuvGedcomTag::kDeath, date,
                time, line.placeLines);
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
    place = ZuvGedcomPlaceTexts(database, resolve)
                .of(ZuvGedcomLocationAmong(database.getReferences(object->getLocalOId()), resolve));
}

namespace {

// ZuvWriteGedcom, answering the number of family ties left out, which the
// caller tells once its file is in place.
int writeGedcom(ZuvDatabaseInstance& database, ZuvGedcomWriter& writer) {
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
    ZuvGedcomFamilies families;
    const int leftOut = collectFamilies(index, facts, families);
    families.feed(writer);
    ZuvGedcomPlaceTexts places(database,
                               [&index](const ZuvReference& reference) -> const ZuvObject* {
                                   return index.object(reference);
                               });
    EventLines events(database, index, facts, places);
    forEachBatch(persons.size(), [&](std::size_t first, std::size_t last) {
        events.read(first, last);
        for (std::size_t slot = first; slot < last; ++slot) {
            if (const std::size_t ahead = slot + kVwPrefetchDistance; ahead < last) {
                prefetchPerson(*persons.at(ahead), facts[ahead], events.of(ahead));
            }
            writePerson(*persons.at(slot), facts[slot], events.of(slot), writer);
        }
    });
    writer.writeFamilies();
    return leftOut;
}

}  // namespace

void ZuvWriteGedcom(ZuvDatabaseInstance& database, ZuvGedcomWriter& writer) {
    reportTiesLeftOut(writeGedcom(database, writer));
}

bool ZuvExportGedcom(ZuvDatabaseInstance& database, const std::string& path) {
    return ZuvExportGedcomFile(database, path).written;
}

VwWriteOutcome ZuvExportGedcomFile(ZuvDatabaseInstance& database, const std::string& path) {
    return ZuvExportGedcomFile(database, ZuvCheckedFileToWrite(database, path));
}

VwWriteOutcome ZuvExportGedcomFile(ZuvDatabaseInstance& database, VwWriteTarget target) {
    if (!target.isGood()) return {};
    ZuvGedcomWriter writer(std::move(target));
    const int leftOut = writeGedcom(database, writer);
    const bool written = writer.close();
    // Told once the file is in place: a front end may open a file as its
    // user reads the message, and a database opened then on the file that
    // the export replaces would lose it.
    reportTiesLeftOut(leftOut);
    return {written, writer.takePlacedFile()};
}
