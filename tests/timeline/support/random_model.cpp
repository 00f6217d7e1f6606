#include "timeline/support/random_model.h"

#include "base/value.h"
#include "timeline/model/application.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/event.h"
#include "timeline/model/notifications.h"
#include "timeline/model/object_factory.h"
#include "timeline/model/object_folder.h"
#include "timeline/storage/repository.h"
#include "timeline/support/model_consistency.h"
#include "timeline/support/old_native_file.h"
#include "timeline/support/relation_shapes_file.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace urdal::test {
namespace {

struct TimeText {
    const char* text;
    const char* pattern;
};

// Unknown times, equal years (whose rows keep identifier order), intervals
// and days, one of them the first day of a year given alone: periods of both
// share one date, written two ways.
constexpr std::array kTimes = {
    TimeText{"", ""},
    TimeText{"1700", ""},
    TimeText{"1850", ""},
    TimeText{"1850", ""},
    TimeText{"1916", ""},
    TimeText{"1990", ""},
    TimeText{"[1600;1650]", ""},
    TimeText{"[1914;1918]", ""},
    TimeText{"1850/05/01", "ADYYYY/MM/DD"},
    TimeText{"1916/07/14", "ADYYYY/MM/DD"},
    TimeText{"1850/01/01", "ADYYYY/MM/DD"},
};

// One date, written two ways, as two periods may hold it.
constexpr std::array kYearAndItsFirstDay = {
    TimeText{"1850", ""},
    TimeText{"1850/01/01", "ADYYYY/MM/DD"},
};

// Names that the views' free filters and conditions ("a", "e", "r") take
// or leave.
constexpr std::array kNames = {L"alpha", L"river", L"early riser", L"Eve", L"",
                               L"Rome",  L"mist",  L"ÉTÉ",         L"zed", L"Ra"};

// How often an edit names what an earlier one of its batch takes away.
constexpr int kStaleChance = 3;

ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

void setPeriod(ZuvObject& event, const char* value) {
    event.getProperties().set("period", ZuvPropertyValue(VwValue(value), false, true, false), true);
}

EventTime timeOf(const TimeText& time) {
    if (*time.text == '\0') return EventTime();
    if (*time.pattern == '\0') return EventTime(time.text);
    return EventTime(time.text, time.pattern);
}

// A file of the process's own, removed when done with.
class ScratchFile {
  public:
    ScratchFile(uint64_t seed, const std::string& content)
        : path_(std::filesystem::temp_directory_path() /
                ("urdal-random-model-" + std::to_string(getpid()) + "-" + std::to_string(seed) +
                 ".udx")) {
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// A reference as the holder keeps it, its relation left out: the holder,
// the name of the target's database, the target's kind and id, and the
// connection.
using HeldReference = std::tuple<ZuvLocalIdent, size_t, int, int, int>;

std::multiset<HeldReference> heldReferences(const ZuvDatabaseInstance& database) {
    std::multiset<HeldReference> held;
    for (const auto& [holder, list] : database.getReferenceMap()) {
        for (const ZuvReference& reference : list.items()) {
            held.emplace(holder, reference.getDatabaseNameHandle().hash(),
                         reference.getUIdentKind(true), reference.getId(), reference.getCKind());
        }
    }
    return held;
}

// Leaves out what holders and targets of the database that are gone since
// held or were held by: the relations that went with their last tie. False
// when another object went.
bool dropGone(ZuvDatabaseInstance& database, std::multiset<HeldReference>& held) {
    const auto gone = [&database](const ZuvUIdent& ident) {
        return database.findObjectQuietly(ident) == nullptr;
    };
    bool onlyRelations = true;
    std::erase_if(held, [&](const HeldReference& reference) {
        const ZuvUIdent holder(database.getDbid(), std::get<0>(reference));
        const bool own = std::get<1>(reference) == database.getUriName().hash();
        const ZuvUIdent target(database.getDbid(), std::get<3>(reference), std::get<2>(reference));
        const bool holderGone = gone(holder);
        const bool targetGone = own && gone(target);
        if (holderGone) onlyRelations &= holder.getKind() == ZUV_RELATION;
        if (targetGone) onlyRelations &= target.getKind() == ZUV_RELATION;
        return holderGone || targetGone;
    });
    return onlyRelations;
}

}  // namespace

std::string indentedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

RandomModel::RandomModel(ZuvDatabaseInstance& database, uint64_t seed, AwkwardTextForm form)
    : database(database), draw(seed), seed(seed), form(form), companion("companion") {
    for (int i = draw.between(1, 3); i > 0; --i) {
        companionPersons.push_back(companion.addPerson(randomName()));
    }
}

void RandomModel::start(const RandomDatabaseSize& size) {
    switch (draw.below(4)) {
        case 0:
            log.push_back("start empty");
            break;
        case 1:
            log.push_back("start with random content");
            fillRandomDatabase(database, draw.below(1 << 30), size, form);
            break;
        case 2:
            startFromFile("the version 1.1 file", oldNativeFile(draw, database.getUri()));
            break;
        default:
            startFromFile("the file of relation shapes",
                          relationShapesFile(draw, database.getUri()));
            break;
    }
}

void RandomModel::startFromFile(const std::string& what, const std::string& text) {
    log.push_back("start with " + what + "\n" + text);
    const ScratchFile file(seed, text);
    database.setPath(file.path());
    if (!ZuvRepository::getInstance()->read(database, nullptr))
        throw std::logic_error(what + " did not read:\n" + text);
    database.setPath("");
}

void RandomModel::runBatch(int maxEdits) {
    const int edits = draw.between(1, maxEdits);
    dispatchEach = draw.chance(25);
    for (int i = 0; i < edits; ++i) edit();
    postDeferred();
    dispatch();
}

void RandomModel::edit() {
    using Edit = void (RandomModel::*)();
    // Ties and hooks under them, twice as often as the others.
    static constexpr std::array<Edit, 21> kEdits = {
        &RandomModel::createEvent,  &RandomModel::createPerson,
        &RandomModel::redate,       &RandomModel::rename,
        &RandomModel::togglePeriod, &RandomModel::createPeriodsOfOneDate,
        &RandomModel::erase,        &RandomModel::unhook,
        &RandomModel::hook,         &RandomModel::hookUnderTie,
        &RandomModel::hookUnderTie, &RandomModel::tie,
        &RandomModel::tie,          &RandomModel::tie,
        &RandomModel::untie,        &RandomModel::redateBirth,
        &RandomModel::sortTies,     &RandomModel::createPerson,
        &RandomModel::relink,       &RandomModel::share,
        &RandomModel::crossEdit,
    };
    (this->*draw.pick(kEdits))();
}

void RandomModel::post(int op, const ZuvUIdent& id, const ZuvUIdent& pid) {
    application().post(ZuvNotification(op, id, pid, false));
    std::ostringstream text;
    text << ZuvNotificationOpName(op) << " " << id << " " << pid;
    log.push_back(text.str());
    if (dispatchEach) dispatch();
    postDeferred();
}

// Where each notification goes out alone, a change is now and then
// announced only after the next one: the views then follow an edit while
// another object has changed unannounced.
void RandomModel::announceChange(const ZuvUIdent& id, const ZuvUIdent& pid) {
    if (dispatchEach && !deferred && draw.chance(30)) {
        deferred = ZuvUIdentPair(id, pid);
        note("announced later", id);
        return;
    }
    post(ZUV_OP_MODIFIED, id, pid);
}

void RandomModel::postDeferred() {
    if (!deferred) return;
    const ZuvUIdentPair change = *std::exchange(deferred, std::nullopt);
    post(ZUV_OP_MODIFIED, change.getOid(), change.getPid());
}

void RandomModel::dispatch() {
    log.push_back("-- dispatch");
    application().dispatch(nullptr);
    doomed.clear();
    untied.clear();
    if (afterDispatch) afterDispatch();
}

void RandomModel::note(const std::string& what, const ZuvUIdent& id) {
    std::ostringstream text;
    text << what << " " << id;
    log.push_back(text.str());
}

// Half of the times meet on the dates above, the others are of every
// calendar, precision and modifier, which the dates' order must place alike
// whatever order the edits bring them in.
EventTime RandomModel::randomTime() {
    return draw.chance(50) ? timeOf(draw.pick(kTimes)) : randomEventTime(draw);
}

std::wstring RandomModel::randomName() { return draw.pick(kNames); }

ZuvObject& RandomModel::object(const ZuvUIdent& ident) {
    ZuvObject* found = database.findObject(ident);
    if (found == nullptr) throw std::logic_error("no object " + ident.toString());
    return *found;
}

ZuvUIdent RandomModel::randomObject(int kind) { return randomOf(objectsOf(kind)); }

std::vector<ZuvUIdent> RandomModel::objectsOf(int kind) {
    std::vector<ZuvUIdent> objects;
    if (kind != ZUV_PERSON) {
        for (const auto& [lid, event] : database.getEvents()) objects.push_back(event->getOId());
    }
    if (kind != ZUV_EVENT) {
        for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
            objects.push_back(person->getOId());
        }
    }
    return objects;
}

std::vector<ZuvUIdent> RandomModel::relations() {
    std::vector<ZuvUIdent> relations;
    for (const auto& [lid, relation] : database.getFolder(ZUV_TYPE_RELATION).getObjects()) {
        relations.push_back(relation->getOId());
    }
    return relations;
}

// Weddings and other events are hooked under the relation of a tie too.
ZuvUIdent RandomModel::randomHolder() {
    std::vector<ZuvUIdent> holders = objectsOf(0);
    const std::vector<ZuvUIdent> ties = relations();
    holders.insert(holders.end(), ties.begin(), ties.end());
    return randomOf(holders);
}

ZuvUIdent RandomModel::randomTieEnd(int relationChance, int eventChance) {
    const int kind = draw.below(100);
    if (kind < relationChance) return randomOf(relations());
    return randomObject(kind < relationChance + eventChance ? ZUV_EVENT : ZUV_PERSON);
}

ZuvUIdent RandomModel::randomOf(const std::vector<ZuvUIdent>& objects) {
    const bool stale = draw.chance(kStaleChance);
    std::vector<ZuvUIdent> left;
    for (const ZuvUIdent& ident : objects) {
        if (stale || !isDoomed(ident)) left.push_back(ident);
    }
    return left.empty() ? ZuvUIdent() : draw.pick(left);
}

bool RandomModel::isDoomed(const ZuvUIdent& ident) const {
    std::set<ZuvUIdent> visited;
    return isDoomed(ident, visited);
}

// A relation goes with the last of its ties, whatever its link names: each
// tie goes when it is undone, or with its holder or its target, either of
// which may be a relation in turn.
bool RandomModel::isDoomed(const ZuvUIdent& ident, std::set<ZuvUIdent>& visited) const {
    if (doomed.count(ident) != 0) return true;
    if (ident.getKind() != ZUV_RELATION || ident.getDbid() != database.getDbid() ||
        !visited.insert(ident).second) {
        return false;
    }
    const int relid = ident.getLid();
    const std::vector<ZuvLocalIdent> holders = database.getHoldersOfRelation(relid);
    for (const ZuvLocalIdent& local : holders) {
        const ZuvUIdent holder(database.getDbid(), local);
        for (const ZuvReference& tie : database.getReferences(local)) {
            if (tie.isAggregation() || tie.getRelid() != relid) continue;
            const ZuvUIdent target = tie.getUIdent(true);
            const bool goes = untied.count(Tie{holder, target, relid}) != 0 ||
                              isDoomed(holder, visited) || isDoomed(target, visited);
            if (!goes) return false;
        }
    }
    return !holders.empty();
}

ZuvUIdent RandomModel::holderOf(const ZuvUIdent& ident) {
    if (ident.getKind() != ZUV_RELATION) return object(ident).getPOId();
    return ZuvUIdent(database.getDbid(), database.getHolderOfRelation(ident.getLid()));
}

std::vector<ZuvUIdent> RandomModel::heldBy(const ZuvUIdent& holder, bool aggregations) {
    std::vector<ZuvUIdent> held;
    for (const ZuvReference& reference : database.getReferences(holder)) {
        const ZuvUIdent target = reference.getUIdent(true);
        const bool open =
            target.getDbid() == database.getDbid() || target.getDbid() == companion.dbid();
        if (reference.isAggregation() == aggregations && open && !isDoomed(target)) {
            held.push_back(target);
        }
    }
    return held;
}

void RandomModel::createEvent() {
    createEventUnder(draw.chance(40) ? randomHolder() : ZuvUIdent());
}

void RandomModel::createEventUnder(const ZuvUIdent& holder) {
    ZuvEvent event;
    event.setName(0, randomName());
    event.setWhen(randomTime());
    const ZuvUIdent created(database.getDbid(), database.addEvent(event), ZUV_EVENT);
    note("create event", created);
    post(ZUV_OP_CREATE, created, ZuvUIdent());
    if (!holder.isValid()) return;
    post(ZUV_OP_ADD, created, holder);
}

void RandomModel::createPerson() {
    ZuvObject& person = *database.createObject(ZuvUIdent(database.getDbid(), 0, ZUV_PERSON));
    person.setName(0, randomName());
    if (draw.chance(60)) person.setWhen(randomTime());
    note("create person", person.getOId());
    post(ZUV_OP_CREATE, person.getOId(), ZuvUIdent());
}

// The relation of a tie is dated too, as a child's birth dates the tie to
// its parent.
void RandomModel::redate() {
    const ZuvUIdent target = randomHolder();
    if (!target.isValid() || isDoomed(target)) return;
    object(target).setWhen(randomTime());
    note("redate", target);
    announceChange(target, holderOf(target));
}

void RandomModel::rename() {
    const ZuvUIdent target = randomObject(0);
    if (!target.isValid() || isDoomed(target)) return;
    object(target).setName(0, randomName());
    note("rename", target);
    announceChange(target, object(target).getPOId());
}

void RandomModel::togglePeriod() {
    const ZuvUIdent event = randomObject(ZUV_EVENT);
    if (!event.isValid() || isDoomed(event)) return;
    const char* value = draw.chance(50) ? "true" : "false";
    setPeriod(object(event), value);
    note(std::string("period ") + value, event);
    announceChange(event, object(event).getPOId());
}

// A year and its first day, written apart, are one date: the two periods
// share a list, which later edits may split or join.
void RandomModel::createPeriodsOfOneDate() {
    for (const TimeText& time : kYearAndItsFirstDay) {
        ZuvEvent event;
        event.setName(0, randomName());
        event.setWhen(timeOf(time));
        setPeriod(event, "true");
        const ZuvUIdent created(database.getDbid(), database.addEvent(event), ZUV_EVENT);
        note("create period", created);
        post(ZUV_OP_CREATE, created, ZuvUIdent());
    }
}

// An event, a person or the relation of a tie. What the object holds is
// sometimes unhooked first, and its ties undone; otherwise the deletion
// itself lets them go.
void RandomModel::erase() {
    const ZuvUIdent target = draw.chance(20) ? randomOf(relations()) : randomObject(0);
    if (!target.isValid() || isDoomed(target)) return;
    if (draw.chance(50)) {
        for (const ZuvUIdent& child : heldBy(target, true)) post(ZUV_OP_REMOVE, child, target);
        for (const ZuvUIdent& tied : heldBy(target, false)) post(ZUV_OP_UNLINK, tied, target);
    }
    post(ZUV_OP_DELETE, target, holderOf(target));
    doomed.insert(target);
}

void RandomModel::unhook() {
    const ZuvUIdent event = randomObject(ZUV_EVENT);
    if (!event.isValid() || isDoomed(event) || !object(event).hasParent()) return;
    post(ZUV_OP_REMOVE, event, object(event).getPOId());
}

void RandomModel::hook() {
    const ZuvUIdent event = randomObject(ZUV_EVENT);
    const ZuvUIdent holder = randomHolder();
    if (!event.isValid() || !holder.isValid() || event == holder || isDoomed(event)) return;
    // Mostly moved; sometimes held by one more holder, its parent from then on.
    if (object(event).hasParent() && draw.chance(70)) {
        post(ZUV_OP_REMOVE, event, object(event).getPOId());
    }
    post(ZUV_OP_ADD, event, holder);
}

// An event without a parent under the relation of a tie, mostly the event
// that the tie leads to: a wedding under a marriage, or an event under the
// relation of a link to itself.
void RandomModel::hookUnderTie() {
    const ZuvUIdent relation = randomOf(relations());
    if (!relation.isValid() || isDoomed(relation)) return;
    // A link given by a front end may name what was deleted since.
    const ZuvUIdent target = object(relation).getLink().getUIdent(true);
    const bool toEvent = target.getKind() == ZUV_EVENT && database.stores(target);
    const ZuvUIdent event = toEvent && draw.chance(70) ? target : randomObject(ZUV_EVENT);
    if (!event.isValid() || isDoomed(event) || object(event).hasParent()) return;
    post(ZUV_OP_ADD, event, relation);
}

// Ties are made from persons, events and relations, to any depth, and to
// each of them; a tie between persons is a child's.
void RandomModel::tie() {
    const ZuvUIdent parent = randomTieEnd(30, 20);
    const ZuvUIdent child = draw.chance(10) && !companionPersons.empty()
                                ? draw.pick(companionPersons)
                                : randomTieEnd(20, 20);
    if (!parent.isValid() || !child.isValid() || parent == child) return;
    post(ZUV_OP_LINK, child, parent);
    dispatch();
    // A stale pick may name what the batch took away: the link was skipped.
    if (database.findObjectQuietly(parent) == nullptr) return;
    const ZuvUIdent relation = database.findRelationFor(parent, child);
    if (!relation.isValid()) return;
    object(relation).getProperties().set(
        "sub-class", ZuvPropertyValue(VwValue("child"), false, true, false), true);
    post(ZUV_OP_MODIFIED, relation, parent);
}

void RandomModel::untie() {
    const ZuvUIdent parent = randomTieEnd(30, 20);
    if (!parent.isValid() || isDoomed(parent)) return;
    const std::vector<ZuvUIdent> tied = heldBy(parent, false);
    if (tied.empty()) return;
    const ZuvUIdent child = draw.pick(tied);
    // Of several ties to the child, each undoing takes the first one left.
    for (const ZuvReference& reference : database.getReferences(parent)) {
        if (reference.isAggregation() || reference.getUIdent(true) != child) continue;
        if (untied.insert(Tie{parent, child, reference.getRelid()}).second) break;
    }
    post(ZUV_OP_UNLINK, child, parent);
}

// A front end gives a relation another link, through the setter or by
// replacing the relation with an edited copy, which carries the link with
// every other field: the relation's ties stay as they were.
void RandomModel::relink() {
    const ZuvUIdent relation = randomOf(relations());
    const ZuvUIdent target = draw.chance(15) && !companionPersons.empty()
                                 ? draw.pick(companionPersons)
                                 : randomTieEnd(10, 40);
    if (!relation.isValid() || !target.isValid() || relation == target || isDoomed(relation)) {
        return;
    }
    const ZuvReference link(target, ZUV_LINK);
    if (draw.chance(50)) {
        object(relation).setLink(link);
        note("relink by the setter", relation);
    } else {
        const std::unique_ptr<ZuvObject> copy(ZuvCreateObject(relation));
        *copy = object(relation);
        copy->setLink(link);
        database.modifyObject(relation, *copy);
        note("relink by a copy", relation);
    }
    announceChange(relation, holderOf(relation));
}

// One of a relation's ties filed for another holder, as a file may give
// several holders ties through one relation: two or three share it.
void RandomModel::share() {
    const ZuvUIdent relation = randomOf(relations());
    const ZuvUIdent holder = randomTieEnd(20, 30);
    if (!relation.isValid() || !holder.isValid() || holder == relation || isDoomed(relation) ||
        isDoomed(holder)) {
        return;
    }
    const std::vector<ZuvLocalIdent> holders = database.getHoldersOfRelation(relation.getLid());
    if (holders.empty() || holders.size() >= 3) return;
    for (ZuvReference tie : database.getReferences(holders.front())) {
        if (tie.isAggregation() || tie.getRelid() != relation.getLid()) continue;
        if (tie.getUIdent(true) == holder) return;
        database.addReference(holder.getLocalIdent(), tie, true);
        note("share", relation);
        post(ZUV_OP_MODIFIED_REFERENCES, holder, ZuvUIdent());
        return;
    }
}

// A person's birth is an event it holds; the person's time may follow it.
void RandomModel::redateBirth() {
    const ZuvUIdent person = randomObject(ZUV_PERSON);
    if (!person.isValid() || isDoomed(person)) return;
    std::vector<ZuvUIdent> events = heldBy(person, true);
    // A person of the companion hooked under it is no birth of its own.
    std::erase_if(events,
                  [this](const ZuvUIdent& held) { return held.getDbid() != database.getDbid(); });
    if (events.empty()) {
        createEventUnder(person);
        return;
    }
    const ZuvUIdent birth = draw.pick(events);
    object(birth).setWhen(randomTime());
    note("redate birth", birth);
    post(ZUV_OP_MODIFIED, birth, person);
    if (draw.chance(50)) {
        object(person).setAutoSize(true, false);
        post(ZUV_OP_AUTOSIZE, birth, person);
    }
}

// A family tool puts a person's ties to other persons in its own order.
void RandomModel::sortTies() {
    const ZuvUIdent person = randomObject(ZUV_PERSON);
    if (!person.isValid() || isDoomed(person)) return;
    post(ZUV_OP_SORT, person, ZuvUIdent());
}

// A person of the companion, whose id objects of the database share, hooked
// under an object of the database, unhooked from it or untied, as a front
// end does from a view of both. The edit goes out alone: it changes the
// references to that person and nothing else, or, when the companion went
// before it went out, nothing at all, and the user is told.
void RandomModel::crossEdit() {
    if (companionPersons.empty()) return;
    dispatch();
    const ZuvUIdent person = draw.pick(companionPersons);
    ZuvUIdent holder;
    const int op = postCrossEdit(person, holder);
    if (!holder.isValid()) return;
    const ZuvDatabaseName name = companion.database().getUriName();
    std::multiset<HeldReference> expected = heldReferences(database);
    const size_t warnings = sink.warnings.size();
    const bool dropped = closesCompanion && draw.chance(10);
    if (dropped) dropCompanion();
    dispatch();
    std::multiset<HeldReference> made = heldReferences(database);
    const HeldReference named(holder.getLocalIdent(), name.hash(), ZUV_PERSON, person.getLid(),
                              op == ZUV_OP_ADD ? ZUV_AGG : ZUV_LINK);
    if (!dropped && op == ZUV_OP_ADD) expected.insert(named);
    if (!dropped && op == ZUV_OP_UNLINK && expected.count(named) != 0) {
        expected.erase(expected.find(named));
    }
    if (!dropped && op == ZUV_OP_REMOVE) {
        std::erase_if(expected, [&](const HeldReference& reference) {
            return std::get<1>(reference) == name.hash() &&
                   std::get<3>(reference) == person.getLid();
        });
    }
    const bool onlyRelationsGone = dropGone(database, expected) && dropGone(database, made);
    const bool told = (sink.warnings.size() > warnings) == dropped;
    const bool unhooked = dropped || op != ZUV_OP_REMOVE ||
                          companion.object(person).getPOId().getDbid() != database.getDbid();
    const char* fault = !onlyRelationsGone ? "took away more than relations"
                        : made != expected ? "changed other references than the person's"
                        : !told            ? "was skipped without a word, or made with one"
                        : !unhooked        ? "left the person hooked"
                                           : nullptr;
    if (fault != nullptr) {
        throw std::logic_error("seed " + std::to_string(seed) + ": the edit of " +
                               person.toString() + " under " + holder.toString() + " " + fault +
                               ", after\n" + indentedLines(log));
    }
}

int RandomModel::postCrossEdit(const ZuvUIdent& person, ZuvUIdent& holder) {
    const int ops[] = {ZUV_OP_ADD, ZUV_OP_REMOVE, ZUV_OP_UNLINK};
    const int op = draw.pick(ops);
    std::vector<ZuvUIdent> holders;
    ZuvReferenceList mirrors;
    database.getReferrers(mirrors, person);
    for (const ZuvReference& mirror : mirrors) {
        if (mirror.isAggregation() == (op != ZUV_OP_UNLINK)) {
            holders.emplace_back(database.getDbid(), mirror.getId(), mirror.getUIdentKind(true));
        }
    }
    holder = op == ZUV_OP_ADD || holders.empty() || draw.chance(10) ? randomHolder()
                                                                    : draw.pick(holders);
    if (!holder.isValid()) return op;
    application().post(ZuvNotification(op, person, holder, false));
    std::ostringstream text;
    text << ZuvNotificationOpName(op) << " " << person << " " << holder << ", alone";
    log.push_back(text.str());
    return op;
}

void RandomModel::dropCompanion() {
    const bool unload = draw.chance(50);
    log.push_back(unload ? "unload the companion" : "close the companion");
    companionPersons.clear();
    ZuvDatabaseInstance& closed = companion.database();
    // Read from a file and saved: the application unloads it without a
    // question.
    closed.setNew(false);
    closed.setSaved();
    if (unload) {
        application().reloadDatabase(companion.dbid(), true, nullptr);
    } else {
        application().closeDatabase(companion.dbid(), true, false);
    }
}

void makeRandomModel(ZuvDatabaseInstance& database, uint64_t seed, const RandomModelSize& size,
                     AwkwardTextForm form) {
    RandomModel model(database, seed, form);
    model.start(size.content);
    for (int batch = 0; batch < size.batches; ++batch) {
        model.runBatch(size.editsPerBatch);
        const std::string faults = modelInconsistencies(database);
        if (!faults.empty()) {
            throw std::logic_error("seed " + std::to_string(seed) + ", batch " +
                                   std::to_string(batch) + ": the model does not hold together:\n" +
                                   faults + "after\n" + indentedLines(model.getLog()));
        }
    }
}

}  // namespace urdal::test
