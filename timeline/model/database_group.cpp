/*
 * Holds every open database in a map keyed by dbid, and answers the abstract database interface by
 * passing the call to the database that an identifier names or by looping over all of them. It
 * also keeps two parallel LUID tables that number the events and persons of every database from 1.
 * buildLuidTable rebuilds them only when the group was marked changed or the summed change count
 * of its databases moved, and the LUID lookups read them as last built. A count of removal-record
 * readers switches record keeping on every database when the first reader arrives and off when the
 * last one leaves. Depending on the method, a lookup of a dbid that is not open reports and throws
 * the integer 0, throws silently, or answers null.
 */
#include "timeline/model/database_group.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "timeline/model/application.h"
#include "timeline/model/event.h"
#include "timeline/views/overview_cache_repository.h"

#include <string>

namespace {

// The separator line written around each section of the dump.
const std::string kGroupDashes(48, '-');

}  // namespace

ZuvDatabaseGroup& ZuvGetDatabaseGroup() {
    return ZuvApplication::getInstance(0)->getDatabaseGroup();
}

ZuvDatabaseGroup::~ZuvDatabaseGroup() { clear(); }

int ZuvDatabaseGroup::getEventCount() {
    // The count covers events and persons together, as recorded in the LUID table.
    buildLuidTable();
    return static_cast<int>(luidObjects_.size());
}

const ZuvEventMap& ZuvDatabaseGroup::getEventMap() {
    buildLuidTable();
    return luidObjects_;
}

ZuvObject* ZuvDatabaseGroup::getObject(const ZuvUIdent& ident) {
    if (!ident.isValid()) return nullptr;
    return getDatabase(ident.getDbid()).getObject(ident);
}

EventTime ZuvDatabaseGroup::getTimeSpan(ZuvTimeUnit unit) {
    buildLuidTable();
    // Starts from the span parsed from "[?;?]" and widens it by each database's span; the result
    // is also stored in timeSpan_.
    EventTime span("[?;?]");
    for (auto& entry : databases_) span.extend(entry.second.getTimeSpan(unit), unit);
    timeSpan_ = span;
    return span;
}

bool ZuvDatabaseGroup::isModified() const {
    // A pending group-level change counts as modified even when no database is.
    if (changed_) return true;
    for (const auto& entry : databases_) {
        if (entry.second.isModified()) return true;
    }
    return false;
}

void ZuvDatabaseGroup::collectPositions(ZuvShapeCollection& shapes, const GISBoundingBox& box) {
    for (auto& entry : databases_) entry.second.collectPositions(shapes, box);
}

ZuvReferenceSpan ZuvDatabaseGroup::getReferences(const ZuvUIdent& ident) const {
    return getDatabase(ident.getDbid()).getReferences(ident);
}

ZuvObjectFolder& ZuvDatabaseGroup::getFolder(int) {
    // Emptied at every call: a caller that added to it must not leak into
    // the next caller's answer.
    static ZuvObjectFolder empty;
    empty.clear();
    return empty;
}

const ZuvObjectFolder& ZuvDatabaseGroup::getFolder(int) const {
    static const ZuvObjectFolder empty;
    return empty;
}

int ZuvDatabaseGroup::addDatabase(const std::string& uri) {
    changed_ = true;
    // A new dbid is one past the highest in use: with dbids 1 and 3 open the next is 4, and with
    // only 1 left it is 2.
    const int dbid = databases_.empty() ? 1 : databases_.rbegin()->first + 1;
    ZuvDatabaseInstance& database = databases_.try_emplace(dbid, uri, dbid).first->second;
    // A new database starts saved, and keeps removal records if any reader is registered.
    database.setSaved();
    database.keepRemovalRecord(removalReaders_ > 0);
    return dbid;
}

int ZuvDatabaseGroup::removeDatabase(int dbid, bool unload) {
    changed_ = true;
    // The views' rows may point into the database: every cache lets go.
    ZuvOVCacheRepository::getInstance()->clear(false);
    auto found = databases_.find(dbid);
    if (found != databases_.end()) {
        // Unloading keeps the entry and so its dbid, which addDatabase will not hand out again
        // while the entry stays.
        if (unload) {
            found->second.clear();
            found->second.setUnloaded(true);
            found->second.setSaved();
        } else {
            databases_.erase(found);
        }
    }
    return databases_.empty() ? 0 : databases_.begin()->first;
}

ZuvDatabaseInstance& ZuvDatabaseGroup::getDatabase(int dbid) {
    auto found = databases_.find(dbid);
    if (found == databases_.end()) {
        VwGetMessageSink()->error("Invalid database identifier (" + std::to_string(dbid) + ").", 0);
        // The thrown value is the integer 0, not an exception object, so catching it needs a
        // handler for int.
        throw 0;
    }
    return found->second;
}

const ZuvDatabaseInstance& ZuvDatabaseGroup::getDatabase(int dbid) const {
    // The const overloads share the non-const lookups, which leave the map unchanged.
    return const_cast<ZuvDatabaseGroup*>(this)->getDatabase(dbid);
}

ZuvDatabaseInstance& ZuvDatabaseGroup::findDatabase(int dbid) {
    auto found = databases_.find(dbid);
    if (found == databases_.end()) throw 0;
    return found->second;
}

const ZuvDatabaseInstance& ZuvDatabaseGroup::findDatabase(int dbid) const {
    return const_cast<ZuvDatabaseGroup*>(this)->findDatabase(dbid);
}

ZuvDatabaseInstance& ZuvDatabaseGroup::findDatabaseByUri(const std::string& uri) {
    const int dbid = getDbidByUri(uri);
    if (dbid == 0) throw 0;
    // at cannot fail here, because getDbidByUri has just found this dbid in the map.
    return databases_.at(dbid);
}

int ZuvDatabaseGroup::getDbidByUri(const std::string& uri) const {
    // An empty name names no open database, even while one is open without
    // a name: references and lookups by name answer alike.
    if (uri.empty()) return 0;
    for (const auto& [dbid, database] : databases_) {
        if (database.hasUri(uri)) return dbid;
    }
    return 0;
}

void ZuvDatabaseGroup::setAllSaved() {
    // Only the group flag is cleared; the tables still rebuild when the database change counts
    // have moved since the last build.
    changed_ = false;
    for (auto& entry : databases_) entry.second.setSaved();
}

void ZuvDatabaseGroup::clear() {
    databases_.clear();
    luidObjects_.clear();
    luidTable_.clear();
    timeSpan_ = EventTime();
    changed_ = false;
    // An empty group sums to a change count of 0, which differs from -1, so the next build runs.
    builtAtChange_ = -1;
}

bool ZuvDatabaseGroup::renameDatabase(const std::string& oldName, const std::string& newName) {
    for (auto& entry : databases_) {
        // Stops at the first database whose rename answers false; the databases before it stay
        // renamed.
        if (!entry.second.renameDatabase(oldName, newName)) return false;
    }
    return true;
}

void ZuvDatabaseGroup::setParameter(int parameter) {
    if (parameter != parameter_) {
        changed_ = true;
        parameter_ = parameter;
    }
    // The tables are brought up to date even when the parameter did not change.
    buildLuidTable();
}

ZuvObject* ZuvDatabaseGroup::findObject(const ZuvUIdent& ident) {
    // Unlike getObject, a dbid that is not open gives null instead of a throw.
    if (!ident.isValid()) return nullptr;
    auto found = databases_.find(ident.getDbid());
    return found == databases_.end() ? nullptr : found->second.findObjectQuietly(ident);
}

bool ZuvDatabaseGroup::deleteObject(const ZuvUIdent& ident, bool removeReferences) {
    if (!ident.isValid()) return false;
    // findDatabase throws the integer 0 for a dbid that is not open; false comes only from an
    // identifier that is not valid.
    findDatabase(ident.getDbid()).deleteObject(ident, removeReferences);
    return true;
}

bool ZuvDatabaseGroup::modifyObject(const ZuvUIdent& ident, const ZuvObject& object) {
    return findDatabase(ident.getDbid()).modifyObject(ident, object);
}

void ZuvDatabaseGroup::removeEvent(const ZuvUIdent& ident, bool dropReferences) {
    ZuvDatabaseInstance& database = findDatabase(ident.getDbid());
    // References to the event are dropped before the event itself, and only within the event's own
    // database.
    if (dropReferences) database.removeReferencesTo(ident.getLocalIdent());
    database.removeEvent(ident.getLid());
}

void ZuvDatabaseGroup::collectObjects(ZuvObjectMap& objects, int kind) {
    for (auto& entry : databases_) entry.second.collectObjects(objects, kind, false);
}

ZuvSourcedReferenceList ZuvDatabaseGroup::collectReferences(const ZuvUIdent& ident, int kind,
                                                            bool exclude, bool recursive) {
    return getDatabase(ident.getDbid())
        .collectReferences(ident.getLocalIdent(), kind, exclude, recursive);
}

void ZuvDatabaseGroup::collectReferencesTo(ZuvSourcedReferenceList& list, const ZuvUIdent& ident,
                                           bool clear) {
    if (clear) list.clear();
    // Each database is asked for its references to the identifier, so references from other
    // databases are found too.
    for (const auto& entry : databases_) entry.second.getReferrers(list, ident, 0, false);
}

int ZuvDatabaseGroup::countReferences(const ZuvReference& reference, bool sameKind) const {
    int count = 0;
    for (const auto& entry : databases_)
        count += entry.second.countReferencesTo(reference, sameKind);
    return count;
}

ZuvObject* ZuvDatabaseGroup::findOwner(const ZuvUIdent& ident) {
    // A relation is looked up only in its own database; for any other kind, the first owner found
    // in dbid order wins.
    if (ident.getKind() == ZUV_RELATION) return getDatabase(ident.getDbid()).findOwner(ident);
    for (auto& entry : databases_) {
        if (ZuvObject* owner = entry.second.findOwner(ident)) return owner;
    }
    return nullptr;
}

void ZuvDatabaseGroup::getLinkedMObjects(const ZuvUIdent& ident, std::vector<MObject*>& mobjects) {
    mobjects.clear();
    auto found = databases_.find(ident.getDbid());
    // An invalid identifier gets nothing even when its dbid is found in the map.
    if (ident.isValid() && found != databases_.end()) {
        found->second.collectMObjects(ident, mobjects);
    }
}

long ZuvDatabaseGroup::changeCount() const {
    long count = 0;
    for (const auto& entry : databases_) count += entry.second.getChangeCount();
    return count;
}

void ZuvDatabaseGroup::buildLuidTable() {
    const long changes = changeCount();
    // changed_ covers group-level changes such as adding or removing a database or a new
    // parameter; the summed count covers edits inside the databases.
    if (changed_ || changes != builtAtChange_) {
        luidObjects_.clear();
        luidTable_.clear();
        // Databases go in dbid order and, within each, events before persons: database 1 with two
        // events and one person gives LUIDs 1 and 2 to the events and 3 to the person, and
        // database 2 starts at 4.
        int luid = 0;
        // LUIDs only grow: every entry goes at the end of both maps.
        auto record = [&](int dbid, int lid, int kind, ZuvObject* object) {
            ++luid;
            luidObjects_.put(luid, object);
            luidTable_.emplace_back(dbid, lid, kind);
        };
        for (auto& [dbid, database] : databases_) {
            for (const auto& [lid, event] : database.getEvents()) {
                record(dbid, lid, ZUV_EVENT, event);
            }
            for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
                record(dbid, lid, ZUV_PERSON, person);
            }
        }
        builtAtChange_ = changes;
    }
    // The flag is cleared on every call; when it was set, a rebuild has just run.
    changed_ = false;
}

const ZuvLuidEntry* ZuvDatabaseGroup::findLuid(int luid) const {
    // LUIDs out of range, including 0 and negatives, give null; LUID 3 reads entry 2.
    if (luid < 1 || static_cast<std::size_t>(luid) > luidTable_.size()) return nullptr;
    return &luidTable_[luid - 1];
}

ZuvObject* ZuvDatabaseGroup::getObjectByLuid(int luid) {
    ZuvObject* object = nullptr;
    if (const ZuvLuidEntry* where = findLuid(luid)) {
        // The entry is resolved anew, so an object gone since the build gives null, then the
        // report and throw below.
        object = findObject(ZuvUIdent(where->getDbid(), where->getLid(), where->getKind()));
    }
    if (object == nullptr) {
        VwGetMessageSink()->error("Invalid event identifier.", 0);
        throw 0;
    }
    return object;
}

int ZuvDatabaseGroup::getLuidDbid(int luid) const {
    const ZuvLuidEntry* entry = findLuid(luid);
    // 0 for an unknown LUID; addDatabase never hands out dbid 0.
    return entry == nullptr ? 0 : entry->getDbid();
}

int ZuvDatabaseGroup::getLuidLid(int luid) const {
    const ZuvLuidEntry* entry = findLuid(luid);
    return entry == nullptr ? 0 : entry->getLid();
}

int ZuvDatabaseGroup::getLuid(int dbid, int lid) const {
    // A linear scan that ignores kind: when an event and a person share a dbid and lid, the event
    // comes first and its LUID is answered.
    for (std::size_t index = 0; index < luidTable_.size(); ++index) {
        const ZuvLuidEntry& entry = luidTable_[index];
        if (entry.getDbid() == dbid && entry.getLid() == lid) return static_cast<int>(index) + 1;
    }
    return 0;
}

void ZuvDatabaseGroup::setEventByLuid(int luid, const ZuvEvent& event) {
    // An unknown LUID gives dbid 0, for which findDatabase throws the integer 0.
    findDatabase(getLuidDbid(luid)).setEvent(getLuidLid(luid), event);
}

void ZuvDatabaseGroup::getLinkedMObjectsByLuid(int luid, std::vector<MObject*>& mobjects) {
    const int dbid = getLuidDbid(luid);
    const int lid = getLuidLid(luid);
    mobjects.clear();
    // The entry is resolved as an event, whatever kind it records.
    if (dbid != 0 && lid != 0) getLinkedMObjects(ZuvUIdent(dbid, lid, ZUV_EVENT), mobjects);
}

void ZuvDatabaseGroup::removeEventByLuid(int luid) {
    findDatabase(getLuidDbid(luid)).removeEvent(getLuidLid(luid));
}

void ZuvDatabaseGroup::addRemovalReader() {
    // Only the first reader turns record keeping on.
    if (++removalReaders_ > 1) return;
    for (auto& entry : databases_) entry.second.keepRemovalRecord(true);
}

void ZuvDatabaseGroup::removeRemovalReader() {
    // With no reader registered the call does nothing, so the count never drops below zero; only
    // the last reader leaving turns record keeping off.
    if (removalReaders_ == 0 || --removalReaders_ > 0) return;
    for (auto& entry : databases_) entry.second.keepRemovalRecord(false);
}

ZuvRemovalRecordReader::ZuvRemovalRecordReader() { ZuvGetDatabaseGroup().addRemovalReader(); }

ZuvRemovalRecordReader::~ZuvRemovalRecordReader() { ZuvGetDatabaseGroup().removeRemovalReader(); }

void ZuvDatabaseGroup::dump(VwOstream& stream) const {
    stream << kGroupDashes << vwendl;
    stream << "Database group: sz=" << getDatabaseCount() << ":" << vwendl;
    for (const auto& entry : databases_) entry.second.dump(stream);
    stream << kGroupDashes << vwendl;
    // The event map is printed as last built, because dump does not rebuild it; evid shows the lid
    // for persons too.
    stream << "Event map: sz=" << static_cast<int>(luidObjects_.size()) << vwendl;
    for (std::size_t index = 0; index < luidTable_.size(); ++index) {
        const ZuvLuidEntry& entry = luidTable_[index];
        stream << "id=" << index + 1 << ",[evid=" << entry.getLid() << ",dbid=" << entry.getDbid()
               << "]" << vwendl;
    }
}
