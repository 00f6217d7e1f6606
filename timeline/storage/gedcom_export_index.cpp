#include "timeline/storage/gedcom_export_index.h"

#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"

#include <algorithm>
#include <cstdint>

namespace {

ZuvLocalIdTable folderTable(const ZuvDatabaseInstance& database, int type) {
    const auto folder = database.getFolders().find(type);
    return folder == database.getFolders().end() ? ZuvLocalIdTable()
                                                 : ZuvLocalIdTable(folder->second.getObjects());
}

}  // namespace

std::size_t ZuvLocalIdTable::slotOf(int lid) const {
    if (entries.empty()) return kNone;
    // Ids are mostly numbered from 1 without gaps: the id's place in such a
    // table is tried first.
    const std::int64_t guess = std::int64_t{lid} - entries.front().lid;
    if (guess >= 0 && guess < std::ssize(entries) && entries[guess].lid == lid) {
        return static_cast<std::size_t>(guess);
    }
    const auto found = std::lower_bound(entries.begin(), entries.end(), lid,
                                        [](const Entry& entry, int id) { return entry.lid < id; });
    if (found == entries.end() || found->lid != lid) return kNone;
    return static_cast<std::size_t>(found - entries.begin());
}

ZuvGedcomExportIndex::ZuvGedcomExportIndex(ZuvDatabaseInstance& database)
    : name_(database.getUriName()),
      events_(database.getEvents()),
      persons_(folderTable(database, ZUV_TYPE_PERSON)),
      relations_(folderTable(database, ZUV_TYPE_RELATION)),
      locations_(database.getLocationDatabase().getLocations()) {
    // The model resolves a name to the first open database that has it.
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.getDbidByUri(name_.get());
    resolvesHere_ = dbid != 0 && &group.findDatabase(dbid) == &database;
}

const ZuvLocalIdTable* ZuvGedcomExportIndex::tableOf(const ZuvReference& reference,
                                                     int kind) const {
    if (!resolvesHere_ || !(reference.getDatabaseNameHandle() == name_)) return nullptr;
    switch (kind) {
        case ZUV_REF_EVENT:
            return &events_;
        case ZUV_REF_PERSON:
            return &persons_;
        case ZUV_REF_RELATION:
            return &relations_;
        case ZUV_REF_LOC:
            return &locations_;
        default:
            return nullptr;
    }
}

ZuvObject* ZuvGedcomExportIndex::find(const ZuvLocalIdTable* table, int lid) {
    // The id 0 designates nothing, whatever a table holds.
    if (table == nullptr || lid == 0) return nullptr;
    const std::size_t slot = table->slotOf(lid);
    return slot == ZuvLocalIdTable::kNone ? nullptr : table->at(slot);
}

ZuvObject* ZuvGedcomExportIndex::object(const ZuvReference& reference) const {
    if (ZuvObject* found = find(tableOf(reference, reference.getKind()), reference.getId())) {
        return found;
    }
    return reference.getObject();
}

ZuvObject* ZuvGedcomExportIndex::relation(const ZuvReference& reference) const {
    if (ZuvObject* found = find(tableOf(reference, ZUV_REF_RELATION), reference.getRelid())) {
        return found;
    }
    return reference.getRelation();
}
