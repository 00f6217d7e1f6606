#pragma once

#include "timeline/model/identifiers.h"
#include "timeline/views/row_tree.h"
#include "timeline/views/segmented_vector.h"

#include <array>
#include <list>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class ZuvAbstractDatabase;
class ZuvFilter;

// The rows of a view as a tree of database objects: each top-level object
// (one without a parent) is a row, and below it, recursively, the objects
// that its references designate. An object whose "stype" is "begin" or "end"
// is no row: it marks the start or end of its parent's row.
class ZuvEventTree : public AbstractZuvTree {
  public:
    // Objects by row number, sorted by row.
    using Rows = std::vector<std::pair<int, ZuvObject*>>;

    // No rows yet.
    ZuvEventTree() = default;
    // The rows of a view in row order, each added with the view's filter
    // (null for none). The database is the one the rows' references are read
    // from: the application's group for a view.
    ZuvEventTree(const Rows& rows, const ZuvFilter* filter, ZuvAbstractDatabase& database);
    // Every event of the database (one database, or the group), each as the
    // application's group resolves it; events it cannot resolve are left out.
    explicit ZuvEventTree(ZuvAbstractDatabase& database);

    // Adds a top-level object with its children. An object with a parent is
    // skipped and answers true; one without a valid time, or that the filter
    // rejects, answers false.
    bool add(ZuvObject* object, ZuvAbstractDatabase& database, const ZuvFilter* filter);
    // Room for that many rows and their index, when they are known in advance.
    void reserveRows(std::size_t count);
    // The same as add, putting the row just before the row item `before` (0: after
    // the last); the new item's id, 0 when the object makes no row.
    int addRow(ZuvObject* object, ZuvAbstractDatabase& database, const ZuvFilter* filter,
               int before);
    // Lays out again what is below a row item of the object, as addRow would,
    // keeping the item and whether it is expanded: a row is not taken out of
    // a large view and put back. The items of children that stay are kept
    // with their flags, wherever their siblings came or went. Below the row,
    // only the items of the objects changed are looked at again: every item
    // above one of them shows an object that holds it, which a change
    // concerns as well (ZuvViewDependents), so below an item of an unchanged
    // object nothing changed.
    void refillRow(int id, ZuvObject* object, ZuvAbstractDatabase& database,
                   const ZuvFilter* filter, const std::set<ZuvUIdent>& changed);
    // Puts the object below the parent: as its begin or end marker (answer
    // 0), or as a new child item whose id is the answer. The filter is only
    // handed on.
    int insertObject(ZuvObject* object, ZuvTreeItem& parent, ZuvAbstractDatabase& database,
                     const ZuvFilter* filter, bool expand, bool recurse);
    // Inserts, below the parent, the objects with a valid time that the
    // object's aggregations and its event and person links designate. An
    // object already on the way down from the top-level row is left out, so
    // that a cycle of references in a file ends.
    void addChildren(const ZuvUIdent& ident, ZuvTreeItem& parent, ZuvAbstractDatabase& database,
                     const ZuvFilter* filter);

    // Forgets a begin or end marker: in one item, or with item id 0 in the
    // first item (by id) that holds it.
    bool removeSubObject(const ZuvUIdent& ident, int itemId);
    // The items showing the object, by id; a whole database (local id 0)
    // gives the root alone.
    void findItemsOfObject(const ZuvUIdent& ident, std::list<int>& ids) const;
    // The first item showing the object, 0 when none.
    int findItemIdOfObject(const ZuvUIdent& ident) const;
    // Drops an object that its database has deleted: every item showing it
    // goes, with what is below, and no item keeps it as a marker. The object
    // is not read.
    void forgetObject(const ZuvUIdent& ident);
    ZuvTreeItem& getItemOfObject(const ZuvUIdent& ident);
    // The objects of the top-level items under which the object shows: as
    // an item or a begin or end marker, and with `asTarget` as the target of
    // a relation shown. Reads idents only, so the object and those above it
    // may be gone.
    void collectRowsShowing(const ZuvUIdent& ident, bool asTarget, std::set<ZuvUIdent>& rows) const;
    // The objects below the item, parents before their children, that one
    // of the filters accepts by themselves.
    void collectMatching(int itemId, const std::list<const ZuvFilter*>& filters,
                         std::list<ZuvObject*>& objects) const;

  protected:
    void releaseItem(int id) override;
    void releaseAll() override;

  private:
    // What an object's references put below its item, in their order: a
    // child item (with the target of its link, invalid for an aggregation)
    // or a begin or end marker, of which the last of each kind holds.
    struct PlannedChild {
        ZuvObject* object = nullptr;
        ZuvTreeItem::DataKey key = ZuvTreeItem::OBJECT;
        ZuvUIdent target;
    };
    using ChildPlan = std::vector<PlannedChild>;
    // Reads the insertion path, which the object is taken to be on.
    ChildPlan planChildren(const ZuvUIdent& ident, ZuvAbstractDatabase& database) const;
    void placeChildren(const ZuvUIdent& ident, const ChildPlan& plan, ZuvTreeItem& parent,
                       ZuvAbstractDatabase& database, const ZuvFilter* filter);
    // Whether the item holds the children and markers of the plan.
    bool holdsPlan(const ZuvTreeItem& parent, const ChildPlan& plan) const;
    void refreshChildren(const ZuvUIdent& ident, ZuvTreeItem& parent, ZuvAbstractDatabase& database,
                         const ZuvFilter* filter, const std::set<ZuvUIdent>& changed);
    // Puts the children and markers of the plan below an item that holds
    // others: the items of children that stay are kept, in the plan's order,
    // those of children that went go, and new ones are placed afresh. The
    // ids of the new items. Reads the insertion path, which the item's
    // object is taken to be on.
    std::set<int> rearrangeChildren(const ChildPlan& plan, ZuvTreeItem& parent,
                                    ZuvAbstractDatabase& database, const ZuvFilter* filter);
    void setMarkers(const ChildPlan& plan, ZuvTreeItem& parent);
    // For each child of the plan, the item held that shows it (0 for none);
    // the items of no child of the plan are deleted.
    std::vector<int> keepChildren(const ChildPlan& plan, ZuvTreeItem& parent);
    // An item of the object, held by no parent yet.
    int newObjectItem(ZuvObject* object);
    // Where an item records, beside its data, the target that the relation
    // it shows links to.
    static constexpr int kLinkTarget = 3;

    void setMarker(ZuvTreeItem& item, ZuvTreeItem::DataKey key, ZuvObject* object);
    void clearMarker(int id, ZuvTreeItem::DataKey key);
    void dropObjects(ZuvTreeItem& item);
    // The first item from `fromId` on, by id, whose data under the key is
    // the object; -1 when there is none.
    int firstItemOf(const ZuvUIdent& ident, ZuvTreeItem::DataKey key, int fromId) const;
    void forget(const ZuvUIdent& ident, int key, int id);
    void record(int id, int key, const ZuvUIdent& ident);

    // The objects from the top-level row down to the item being filled.
    std::set<ZuvUIdent> insertionPath;
    // The keys and ids of the items that show or mark an object.
    using ObjectItems = std::vector<std::pair<int, int>>;
    const ObjectItems& itemsOf(const ZuvUIdent& ident) const;

    // Which objects each item shows and marks (and the target of the
    // relation it shows), by item id, and the items by object with the key
    // that holds it: an object's items are found without a walk of the
    // tree, and dropped without reading objects that may be gone. Segmented
    // like the items, whose ids index it; hashed by object, with the items
    // of one object side by side, as an edit of a large view looks up those
    // of a person shown in all its relatives' rows.
    ZuvSegmentedVector<std::array<ZuvUIdent, 4>> identsOfItem;
    std::unordered_map<ZuvUIdent, ObjectItems, ZuvUIdentHash> itemsByObject;
};
