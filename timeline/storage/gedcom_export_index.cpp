/*
 * Resolves the references that an export meets to objects of the exported database, reading its
 * own event, person, relation and location tables whenever a reference's database name leads back
 * to this very database, and otherwise leaving the reference to find its object itself. Persons
 * and locations are kept in id tables sorted by id, so that a person's id also gives its slot
 * among the persons.
 */
#include "timeline/storage/gedcom_export_index.h"

#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"

#include <algorithm>
#include <cstdint>

namespace {

// A database without a folder of the type gets a shared empty table, so the index's tables always
// refer to a live table.
const ZuvObjectTable& folderObjects(const ZuvDatabaseInstance& database, int type) {
    static const ZuvObjectTable kNone;
    const auto folder = database.getFolders().find(type);
    return folder == database.getFolders().end() ? kNone : folder->second.getObjects();
}

}  // namespace

std::size_t ZuvLocalIdTable::slotOf(int lid) const {
    if (entries.empty()) return kNone;
    // Ids are mostly numbered from 1 without gaps: the id's place in such a
    // table is tried first.
    const std::int64_t guess = std::int64_t{lid} - entries.front().lid;
    // With ids 1, 2, 3…, id 5 gives guess 5 - 1 = 4, and entries[4] holds it; a table with gaps
    // misses and falls through to the search.
    if (guess >= 0 && guess < std::ssize(entries) && entries[guess].lid == lid) {
        return static_cast<std::size_t>(guess);
    }
    // The binary search needs the entries sorted by ascending id.
    const auto found = std::lower_bound(entries.begin(), entries.end(), lid,
                                        [](const Entry& entry, int id) { return entry.lid < id; });
    if (found == entries.end() || found->lid != lid) return kNone;
    return static_cast<std::size_t>(found - entries.begin());
}

ZuvGedcomExportIndex::ZuvGedcomExportIndex(ZuvDatabaseInstance& database)
    : dbid_(database.getDbid()),
      name_(database.getUriName()),
      events_(database.getEvents()),
      personsById_(folderObjects(database, ZUV_TYPE_PERSON)),
      relations_(folderObjects(database, ZUV_TYPE_RELATION)),
      persons_(personsById_),
      locations_(database.getLocationDatabase().getLocations()) {
    // The model resolves a name to the first open database that has it.
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.getDbidByUri(name_.get());
    // A dbid of 0 means that no open database has the name; only when the group finds this same
    // database do the local tables stand for the name.
    resolvesHere_ = dbid != 0 && &group.findDatabase(dbid) == &database;
}

bool ZuvGedcomExportIndex::resolvesHere(const ZuvReference& reference, int lid) const {
    // The id 0 designates nothing, whatever a table holds.
    return resolvesHere_ && reference.getDatabaseNameHandle() == name_ && lid != 0;
}

ZuvObject* ZuvGedcomExportIndex::find(const ZuvReference& reference, int kind, int lid) const {
    // A reference through another name, or to id 0, finds nothing here, which sends object() to
    // the reference's own lookup.
    if (!resolvesHere(reference, lid)) return nullptr;
    switch (kind) {
        case ZUV_REF_EVENT:
            return events_.get(lid);
        case ZUV_REF_PERSON:
            return personsById_.get(lid);
        case ZUV_REF_RELATION:
            return relations_.get(lid);
        case ZUV_REF_LOC: {
            const std::size_t slot = locations_.slotOf(lid);
            return slot == ZuvLocalIdTable::kNone ? nullptr : locations_.at(slot);
        }
        default:
            return nullptr;
    }
}

std::size_t ZuvGedcomExportIndex::personSlot(const ZuvReference& reference) const {
    // A reference to anything but a person has no person slot, even when its id matches one.
    if (reference.getKind() != ZUV_REF_PERSON || !resolvesHere(reference, reference.getId())) {
        return ZuvLocalIdTable::kNone;
    }
    return persons_.slotOf(reference.getId());
}

ZuvObject* ZuvGedcomExportIndex::object(const ZuvReference& reference) const {
    if (ZuvObject* found = find(reference, reference.getKind(), reference.getId())) return found;
    return reference.getObject();
}

bool ZuvGedcomExportIndex::isOwn(const ZuvObject& object) const {
    return object.getOId().getDbid() == dbid_;
}

bool ZuvGedcomExportIndex::designatesElsewhere(const ZuvReference& reference) const {
    // A reference without a name designates its holder's own database.
    if (reference.hasEmptyDatabaseName()) return false;
    // A named reference leads elsewhere when its name differs, or when the same name resolves to
    // another open database.
    return reference.getDatabaseNameHandle() != name_ || !resolvesHere_;
}

// A relation lives with its tie's holder, here, whatever database the
// tie's target is in.
ZuvObject* ZuvGedcomExportIndex::relation(const ZuvReference& reference) const {
    return reference.hasRelid() ? relations_.get(reference.getRelid()) : nullptr;
}
