#pragma once

#include "timeline/model/database_name.h"
#include "timeline/model/object_table.h"

#include <cstddef>
#include <vector>

class ZuvDatabaseInstance;
class ZuvObject;
class ZuvReference;

// Objects of one kind by local id, read once from their container into one
// array: the persons that an export walks in order, and the locations, which
// the model keeps in a tree of nodes spread over the heap, where each lookup
// would cost a cache miss at every level.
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
    // Throws std::out_of_range past the end, as a vector's does.
    ZuvObject* at(std::size_t slot) const { return entries.at(slot).object; }
    ZuvObject* operator[](std::size_t slot) const { return entries[slot].object; }
    int lidAt(std::size_t slot) const { return entries[slot].lid; }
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

// Resolves the references held in one database as the model does: events,
// persons and relations through the model's own tables, locations through a
// table read once for a whole export. A reference to another database, or to
// an object that the tables lack, goes to the model itself.
class ZuvGedcomExportIndex {
  public:
    explicit ZuvGedcomExportIndex(ZuvDatabaseInstance& database);

    // The reference's target, as ZuvReference::getObject answers it.
    ZuvObject* object(const ZuvReference& reference) const;
    // The relation of a tie held in the database.
    ZuvObject* relation(const ZuvReference& reference) const;
    // Whether the object is one of the database's own, which a file of it
    // can hold.
    bool isOwn(const ZuvObject& object) const;
    // Whether the reference designates an object of another database, open
    // or not: it names another database, or the database's own name, which
    // the model resolves to another database that has it too.
    bool designatesElsewhere(const ZuvReference& reference) const;
    // The persons in the order of their ids.
    const ZuvLocalIdTable& persons() const { return persons_; }
    // The place among the persons of the reference's target, when it is one
    // of them; ZuvLocalIdTable::kNone otherwise.
    std::size_t personSlot(const ZuvReference& reference) const;

  private:
    // The object of the kind under the id, when the reference's database is
    // this one; null otherwise.
    ZuvObject* find(const ZuvReference& reference, int kind, int lid) const;
    bool resolvesHere(const ZuvReference& reference, int lid) const;

    int dbid_;
    ZuvDatabaseName name_;
    // Whether the model resolves the database's own name to this database.
    bool resolvesHere_ = false;
    const ZuvObjectTable& events_;
    const ZuvObjectTable& personsById_;
    const ZuvObjectTable& relations_;
    ZuvLocalIdTable persons_;
    ZuvLocalIdTable locations_;
};
