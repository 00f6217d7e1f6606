#pragma once

#include "timeline/model/database_name.h"

#include <cstddef>
#include <vector>

class ZuvDatabaseInstance;
class ZuvObject;
class ZuvReference;

// Objects of one kind by local id, read once from their container into one
// array. An export looks up the events, relatives and places of every person:
// in a tree of nodes spread over the heap each lookup costs a cache miss at
// every level, so that the export grew faster than the file.
class ZuvLocalIdTable {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    ZuvLocalIdTable() = default;
    // Any map from local ids to objects, ordered by id.
    template <class Objects>
    explicit ZuvLocalIdTable(const Objects& objects);

    // The place of the id among the objects, in the order of their ids;
    // kNone when no object has it.
    std::size_t slotOf(int lid) const;
    ZuvObject* at(std::size_t slot) const { return entries[slot].object; }
    std::size_t size() const { return entries.size(); }

  private:
    struct Entry {
        int lid;
        ZuvObject* object;
    };

    std::vector<Entry> entries;
};

template <class Objects>
ZuvLocalIdTable::ZuvLocalIdTable(const Objects& objects) {
    entries.reserve(objects.size());
    for (const auto& [lid, object] : objects) entries.push_back({lid, object});
}

// Resolves the references held in one database as the model does, through
// tables of its events, persons, relations and locations read once for a
// whole export. A reference to another database, or to an object that the
// tables lack, goes to the model itself.
class ZuvGedcomExportIndex {
  public:
    explicit ZuvGedcomExportIndex(ZuvDatabaseInstance& database);

    // The reference's target, as ZuvReference::getObject answers it.
    ZuvObject* object(const ZuvReference& reference) const;
    // The reference's relation, as ZuvReference::getRelation answers it.
    ZuvObject* relation(const ZuvReference& reference) const;
    const ZuvLocalIdTable& persons() const { return persons_; }

  private:
    // The table that holds the targets of the reference kind, when the
    // reference's database is this one.
    const ZuvLocalIdTable* tableOf(const ZuvReference& reference, int kind) const;
    static ZuvObject* find(const ZuvLocalIdTable* table, int lid);

    ZuvDatabaseName name_;
    // Whether the model resolves the database's own name to this database.
    bool resolvesHere_ = false;
    ZuvLocalIdTable events_;
    ZuvLocalIdTable persons_;
    ZuvLocalIdTable relations_;
    ZuvLocalIdTable locations_;
};
