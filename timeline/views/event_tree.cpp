/*
 * Builds the rows of a timeline from a database: each row is an object with a valid time and no
 * parent that the filter, if any, accepts, and below it come the objects its references designate,
 * as child items or as the row's begin and end markers. Two indexes are kept in step by record and
 * forget: identsOfItem holds, for each item id, the idents it shows under the OBJECT, BEGIN, END
 * and kLinkTarget slots, and itemsByObject maps each ident back to its (key, id) pairs.
 * insertionPath holds the idents being expanded at that moment, so that an object designating one
 * of its ancestors adds no endless branch. A refresh first plans the children of a row, then keeps
 * the held items that match the plan by object and link target, builds only the missing ones and
 * descends only into objects named as changed.
 */
#include "timeline/views/event_tree.h"

#include "base/prefetch.h"
#include "base/trace_scope.h"
#include "timeline/model/abstract_database.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filter.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/object.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kTraceLevel = 100;

// What a reference of the holder puts below its row: the object it
// aggregates, or the relation object of a link to an event or a person. A
// file may name what it lacks: nothing then.
ZuvObject* designatedObject(const ZuvReference& reference, const ZuvUIdent& holder) {
    if (reference.getCKind() == ZUV_AGG) return reference.getObject();
    const int kind = reference.getKind();
    if (kind == ZUV_REF_EVENT || kind == ZUV_REF_PERSON) {
        return reference.getRelation(holder.getDbid());
    }
    return nullptr;
}

// Where the object stands below its parent's row: as the row's begin or end
// marker, or as a child item.
ZuvTreeItem::DataKey placeBelowParent(const ZuvObject& object) {
    // The text is compared exactly: any other value of the property puts the object below its
    // parent as a child item.
    const std::string& marker = object.getProperties().getText("stype");
    if (marker == "begin") return ZuvTreeItem::BEGIN;
    return marker == "end" ? ZuvTreeItem::END : ZuvTreeItem::OBJECT;
}

bool hasValidTime(const ZuvObject* object) {
    return object != nullptr && object->getWhen().isValid();
}

}  // namespace

ZuvEventTree::ZuvEventTree(const Rows& rows, const ZuvFilter* filter,
                           ZuvAbstractDatabase& database) {
    VwTraceScope trace("\"ZuvEventTree::ZuvEventTree\"", __FILE__, __LINE__, kTraceLevel);
    // Room for every row is made up front in the root's children and in the index, so that adding
    // many rows does not grow them step by step.
    reserveRows(rows.size());
    // Rows come in date order, their objects scattered in memory: the next
    // ones are fetched while this one is added.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The guard keeps the prefetched row inside the list; the last kVwPrefetchDistance rows
        // are added without a prefetch.
        if (i + kVwPrefetchDistance < rows.size()) VwPrefetch(rows[i + kVwPrefetchDistance].second);
        // A row that add refuses leaves no item and no index entry behind.
        add(rows[i].second, database, filter);
    }
}

// Every event of the database is tried, with no filter; null entries and events whose object the
// database group cannot find are skipped.
ZuvEventTree::ZuvEventTree(ZuvAbstractDatabase& database) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    for (const auto& [key, event] : database.getEventMap()) {
        if (event == nullptr) continue;
        ZuvObject* object = group.findObject(event->getOId());
        if (object != nullptr) add(object, database, nullptr);
    }
}

bool ZuvEventTree::add(ZuvObject* object, ZuvAbstractDatabase& database, const ZuvFilter* filter) {
    // The answer is true only for an object refused because it has a parent, not for every row
    // that was added.
    addRow(object, database, filter, 0);
    return object != nullptr && object->hasParent();
}

void ZuvEventTree::reserveRows(std::size_t count) {
    getRoot().reserveChildren(count);
    itemsByObject.reserve(count);
}

int ZuvEventTree::addRow(ZuvObject* object, ZuvAbstractDatabase& database, const ZuvFilter* filter,
                         int before) {
    // A refused object gives 0, and no item id is used up for it.
    if (object == nullptr || object->hasParent() || !hasValidTime(object)) return 0;
    if (filter != nullptr && filter->match(object, false) == nullptr) return 0;
    // The row's item exists and is recorded before its children are added, so that they have a
    // parent to hang from.
    const int id = newObjectItem(object);
    getRoot().insertChild(id, before);
    addChildren(object->getOId(), getItem(id), database, filter);
    return id;
}

void ZuvEventTree::refillRow(int id, ZuvObject* object, ZuvAbstractDatabase& database,
                             const ZuvFilter* filter, const std::set<ZuvUIdent>& changed) {
    ZuvTreeItem& item = getItem(id);
    // The object may have been replaced under the same identifier, so its pointer is taken again
    // before the children below it are compared.
    item.setData(ZuvTreeItem::OBJECT, object);
    refreshChildren(object->getOId(), item, database, filter, changed);
}

// Items of children that stay are kept, expanded as the user left them, and
// only their pointers are taken again (an object may have been replaced
// under its identifier); below them, only what changed is looked at again.
void ZuvEventTree::refreshChildren(const ZuvUIdent& ident, ZuvTreeItem& parent,
                                   ZuvAbstractDatabase& database, const ZuvFilter* filter,
                                   const std::set<ZuvUIdent>& changed) {
    const ChildPlan plan = planChildren(ident, database);
    const bool holds = holdsPlan(parent, plan);
    // With no planned children and no held ones or markers, there is nothing to take again below
    // this row.
    if (holds && plan.empty()) return;
    // The row stays on the insertion path while its children are refreshed, so that planChildren
    // skips it below; it is taken off once they are done.
    insertionPath.insert(ident);
    const std::set<int> placed =
        holds ? std::set<int>() : rearrangeChildren(plan, parent, database, filter);
    auto child = parent.getChildren().begin();
    for (const PlannedChild& planned : plan) {
        if (planned.key != ZuvTreeItem::OBJECT) {
            // Markers are set again even when they match, since only their pointers may have
            // changed.
            parent.setData(planned.key, planned.object);
            continue;
        }
        // The held children now stand one to one with the plan's object entries, in its order, so
        // the iterator moves only for those entries.
        const int id = *child++;
        // A new item needs no second pass, and an object not named as changed keeps its branch
        // untouched.
        if (placed.count(id) != 0 || changed.count(planned.object->getOId()) == 0) continue;
        ZuvTreeItem& item = getItem(id);
        item.setData(ZuvTreeItem::OBJECT, planned.object);
        refreshChildren(planned.object->getOId(), item, database, filter, changed);
    }
    insertionPath.erase(ident);
}

std::set<int> ZuvEventTree::rearrangeChildren(const ChildPlan& plan, ZuvTreeItem& parent,
                                              ZuvAbstractDatabase& database,
                                              const ZuvFilter* filter) {
    setMarkers(plan, parent);
    const std::vector<int> kept = keepChildren(plan, parent);
    std::set<int> placed;
    // Children before the cursor stand in the plan's order.
    int cursor = parent.getChildren().front();
    auto keptId = kept.begin();
    for (const PlannedChild& planned : plan) {
        if (planned.key != ZuvTreeItem::OBJECT) continue;
        const int keptItem = *keptId++;
        // Example: held A, B and planned A, C, B. A is at the cursor, which moves to B; C is new
        // and goes in before B; B is then at the cursor. The children read A, C, B.
        if (keptItem != 0 && keptItem == cursor) {
            cursor = parent.getNextChild(cursor);
        } else if (keptItem != 0) {
            parent.insertChild(keptItem, cursor);
        } else {
            const int id = newObjectItem(planned.object);
            // The target is recorded so that the next refresh keeps this item by its object and
            // target together.
            if (planned.target.isValid()) record(id, kLinkTarget, planned.target);
            // Marked as placed so that refreshChildren does not descend into it a second time.
            placed.insert(id);
            parent.insertChild(id, cursor);
            addChildren(planned.object->getOId(), getItem(id), database, filter);
        }
    }
    return placed;
}

void ZuvEventTree::setMarkers(const ChildPlan& plan, ZuvTreeItem& parent) {
    // Slots are indexed by the marker's key; the OBJECT slot stays null.
    std::array<ZuvObject*, 3> markers{};
    for (const PlannedChild& planned : plan) {
        if (planned.key != ZuvTreeItem::OBJECT) markers[planned.key] = planned.object;
    }
    for (const ZuvTreeItem::DataKey key : {ZuvTreeItem::BEGIN, ZuvTreeItem::END}) {
        if (markers[key] == nullptr) {
            clearMarker(parent.getId(), key);
        } else if (identsOfItem[parent.getId()][key] != markers[key]->getOId()) {
            setMarker(parent, key, markers[key]);
        }
    }
}

std::vector<int> ZuvEventTree::keepChildren(const ChildPlan& plan, ZuvTreeItem& parent) {
    // The children held, by the object they show and the target of its link.
    std::map<std::pair<ZuvUIdent, ZuvUIdent>, std::deque<int>> held;
    for (const int child : parent.getChildren()) {
        const std::array<ZuvUIdent, 4>& idents = identsOfItem[child];
        held[{idents[ZuvTreeItem::OBJECT], idents[kLinkTarget]}].push_back(child);
    }
    std::vector<int> kept;
    for (const PlannedChild& planned : plan) {
        if (planned.key != ZuvTreeItem::OBJECT) continue;
        std::deque<int>& same = held[{planned.object->getOId(), planned.target}];
        // 0 stands for no held item, and the plan's object then gets a new one.
        kept.push_back(same.empty() ? 0 : same.front());
        if (!same.empty()) same.pop_front();
    }
    // What is left in the queues matched nothing planned and is deleted; queues emptied by the
    // lookups above delete nothing.
    for (const auto& [shown, ids] : held) {
        for (const int id : ids) deleteItem(id);
    }
    return kept;
}

bool ZuvEventTree::holdsPlan(const ZuvTreeItem& parent, const ChildPlan& plan) const {
    std::array<ZuvUIdent, 3> markers;
    auto child = parent.getChildren().begin();
    const auto children = parent.getChildren().end();
    for (const PlannedChild& planned : plan) {
        if (planned.key != ZuvTreeItem::OBJECT) {
            markers[planned.key] = planned.object->getOId();
            continue;
        }
        // More planned children than held ones, or, after the loop, held ones left over, means the
        // plan is not held.
        if (child == children) return false;
        const std::array<ZuvUIdent, 4>& idents = identsOfItem[*child++];
        if (idents[ZuvTreeItem::OBJECT] != planned.object->getOId() ||
            idents[kLinkTarget] != planned.target) {
            return false;
        }
    }
    // A marker that is held but not planned is compared with an invalid ident and fails, as does a
    // planned marker that is not held.
    const std::array<ZuvUIdent, 4>& held = identsOfItem[parent.getId()];
    return child == children && held[ZuvTreeItem::BEGIN] == markers[ZuvTreeItem::BEGIN] &&
           held[ZuvTreeItem::END] == markers[ZuvTreeItem::END];
}

int ZuvEventTree::insertObject(ZuvObject* object, ZuvTreeItem& parent,
                               ZuvAbstractDatabase& database, const ZuvFilter* filter, bool expand,
                               bool recurse) {
    if (object == nullptr) return 0;
    // A begin or end object becomes a marker of the parent and gives 0: it has no item of its own.
    if (const ZuvTreeItem::DataKey place = placeBelowParent(*object);
        place != ZuvTreeItem::OBJECT) {
        setMarker(parent, place, object);
        return 0;
    }
    const int id = newObjectItem(object);
    parent.addChild(id);
    if (recurse) addChildren(object->getOId(), getItem(id), database, filter);
    if (expand) parent.setExpanded(true);
    return id;
}

int ZuvEventTree::newObjectItem(ZuvObject* object) {
    const int id = newItem(object, false);
    record(id, ZuvTreeItem::OBJECT, object->getOId());
    return id;
}

void ZuvEventTree::setMarker(ZuvTreeItem& item, ZuvTreeItem::DataKey key, ZuvObject* object) {
    // The old marker's entry is forgotten first, so that itemsByObject keeps no pair for an object
    // that no longer marks this item.
    clearMarker(item.getId(), key);
    item.setData(key, object);
    record(item.getId(), key, object->getOId());
}

void ZuvEventTree::clearMarker(int id, ZuvTreeItem::DataKey key) {
    // An id beyond the recorded slots never had a marker: there is nothing to forget.
    if (static_cast<std::size_t>(id) >= identsOfItem.size()) return;
    ZuvUIdent& ident = identsOfItem[id][key];
    if (!ident.isValid()) return;
    forget(ident, key, id);
    ident = ZuvUIdent();
    getItem(id).setData(key, nullptr);
}

void ZuvEventTree::record(int id, int key, const ZuvUIdent& ident) {
    // The slots are grown so that the id has one; the pair is added to the object's list next to
    // any it already has.
    identsOfItem.grow(id + 1);
    identsOfItem[id][key] = ident;
    itemsByObject[ident].emplace_back(key, id);
}

void ZuvEventTree::releaseItem(int id) {
    if (static_cast<std::size_t>(id) >= identsOfItem.size()) return;
    std::array<ZuvUIdent, 4>& idents = identsOfItem[id];
    for (int key = 0; key < static_cast<int>(idents.size()); ++key) {
        // Each valid slot is forgotten in the reverse index before it is cleared, so that the two
        // indexes still agree; the item's own data is left as it is.
        if (idents[key].isValid()) forget(idents[key], key, id);
        idents[key] = ZuvUIdent();
    }
}

void ZuvEventTree::releaseAll() {
    // Both indexes are emptied together, so that neither points into the other.
    identsOfItem.clear();
    itemsByObject.clear();
}

void ZuvEventTree::addChildren(const ZuvUIdent& ident, ZuvTreeItem& parent,
                               ZuvAbstractDatabase& database, const ZuvFilter* filter) {
    placeChildren(ident, planChildren(ident, database), parent, database, filter);
}

ZuvEventTree::ChildPlan ZuvEventTree::planChildren(const ZuvUIdent& ident,
                                                   ZuvAbstractDatabase& database) const {
    ChildPlan plan;
    // An invalid ident, or one already being expanded, plans nothing; this ends the walk when an
    // object designates an ancestor.
    if (!ident.isValid() || insertionPath.count(ident) != 0) return plan;
    for (const ZuvReference& reference : database.getReferences(ident)) {
        ZuvObject* object = designatedObject(reference, ident);
        // References that designate nothing, or an object without a valid time, are left out.
        if (!hasValidTime(object)) continue;
        const ZuvUIdent& oid = object->getOId();
        // An object that designates itself, or an object already on the insertion path, is left
        // out as well.
        if (oid == ident || insertionPath.count(oid) != 0) continue;
        const ZuvTreeItem::DataKey place = placeBelowParent(*object);
        // Only child items reached by a reference that is not an aggregation carry a link target;
        // markers and aggregated objects carry an invalid one.
        const bool linked = place == ZuvTreeItem::OBJECT && !reference.isAggregation();
        // A target in a database that is not open has no identifier: the
        // item is kept by its relation alone, as it was recorded.
        const ZuvUIdent target = linked ? reference.getUIdent(true) : ZuvUIdent();
        plan.push_back({object, place, target.isValid() ? target : ZuvUIdent()});
    }
    return plan;
}

void ZuvEventTree::placeChildren(const ZuvUIdent& ident, const ChildPlan& plan, ZuvTreeItem& parent,
                                 ZuvAbstractDatabase& database, const ZuvFilter* filter) {
    // Most rows designate nothing; they need no step on the insertion path.
    if (plan.empty()) return;
    insertionPath.insert(ident);
    for (const PlannedChild& planned : plan) {
        if (planned.key != ZuvTreeItem::OBJECT) {
            setMarker(parent, planned.key, planned.object);
            continue;
        }
        const int id = newObjectItem(planned.object);
        parent.addChild(id);
        if (planned.target.isValid()) record(id, kLinkTarget, planned.target);
        addChildren(planned.object->getOId(), getItem(id), database, filter);
    }
    insertionPath.erase(ident);
}

bool ZuvEventTree::removeSubObject(const ZuvUIdent& ident, int itemId) {
    if (!ident.isValid()) return false;
    // The first item by id that marks the object, its begin marker first.
    int id = -1;
    ZuvTreeItem::DataKey key = ZuvTreeItem::BEGIN;
    for (const ZuvTreeItem::DataKey marker : {ZuvTreeItem::BEGIN, ZuvTreeItem::END}) {
        const int found = firstItemOf(ident, marker, itemId == 0 ? 1 : itemId);
        if (found < 0 || (itemId != 0 && found != itemId)) continue;
        if (id < 0 || found < id) {
            id = found;
            key = marker;
        }
    }
    if (id < 0) return false;
    clearMarker(id, key);
    return true;
}

int ZuvEventTree::firstItemOf(const ZuvUIdent& ident, ZuvTreeItem::DataKey key, int fromId) const {
    int first = -1;
    // The object's pairs are scanned in full, since their order is not kept.
    for (const auto& [held, id] : itemsOf(ident)) {
        if (held == key && id >= fromId && (first < 0 || id < first)) first = id;
    }
    return first;
}

void ZuvEventTree::forget(const ZuvUIdent& ident, int key, int id) {
    const auto found = itemsByObject.find(ident);
    if (found == itemsByObject.end()) return;
    ObjectItems& items = found->second;
    const auto entry = std::ranges::find(items, std::pair(key, id));
    if (entry == items.end()) return;
    // Their order is never read.
    *entry = items.back();
    items.pop_back();
    // A list left empty is erased, so that the map holds only objects still shown.
    if (items.empty()) itemsByObject.erase(found);
}

const ZuvEventTree::ObjectItems& ZuvEventTree::itemsOf(const ZuvUIdent& ident) const {
    // Unknown idents share this empty list, so a reference can be answered without adding to the
    // map.
    static const ObjectItems none;
    const auto found = itemsByObject.find(ident);
    return found == itemsByObject.end() ? none : found->second;
}

void ZuvEventTree::findItemsOfObject(const ZuvUIdent& ident, std::list<int>& ids) const {
    ids.clear();
    // An ident with lid 0 and a nonzero dbid answers item 0 alone.
    if (ident.getLid() == 0 && ident.getDbid() != 0) {
        ids.push_back(0);
        return;
    }
    std::vector<int> found;
    for (const auto& [key, id] : itemsOf(ident)) {
        if (key == ZuvTreeItem::OBJECT) found.push_back(id);
    }
    // Sorted, so that callers get the ids in ascending order whatever the index order.
    std::ranges::sort(found);
    ids.assign(found.begin(), found.end());
}

void ZuvEventTree::forgetObject(const ZuvUIdent& ident) {
    for (const ZuvTreeItem::DataKey marker : {ZuvTreeItem::BEGIN, ZuvTreeItem::END}) {
        // Each search starts again from 0, since clearMarker removes the pair just found; the loop
        // ends when no item marks the object.
        for (int id = firstItemOf(ident, marker, 0); id >= 0; id = firstItemOf(ident, marker, 0)) {
            clearMarker(id, marker);
        }
    }
    // Item 0 is not searched; each pass takes the lowest id that still shows the object.
    for (int id = firstItemOf(ident, ZuvTreeItem::OBJECT, 1); id > 0;
         id = firstItemOf(ident, ZuvTreeItem::OBJECT, 1)) {
        // The pointers of the whole branch are dropped before the item is deleted.
        dropObjects(getItem(id));
        deleteItem(id);
    }
}

// Objects below a deleted one may be gone as well, deleted in the same batch:
// the items lose them before anything, such as a trace, could read them.
void ZuvEventTree::dropObjects(ZuvTreeItem& item) {
    for (const ZuvTreeItem::DataKey key :
         {ZuvTreeItem::OBJECT, ZuvTreeItem::BEGIN, ZuvTreeItem::END}) {
        item.setData(key, nullptr);
    }
    for (int child : item.getChildren()) dropObjects(getItem(child));
}

int ZuvEventTree::findItemIdOfObject(const ZuvUIdent& ident) const {
    // 0 when no item shows the object, since firstItemOf answers -1.
    return std::max(0, firstItemOf(ident, ZuvTreeItem::OBJECT, 1));
}

void ZuvEventTree::collectRowsShowing(const ZuvUIdent& ident, bool asTarget,
                                      std::set<ZuvUIdent>& rows) const {
    for (const auto& [key, id] : itemsOf(ident)) {
        // Link-target entries count only when the caller asks for them; every other slot, markers
        // included, counts always.
        if (key == kLinkTarget && !asTarget) continue;
        int top = id;
        // The walk climbs to the item whose parent is 0, the row at the top, and that row's object
        // ident is collected.
        for (int parent = getItem(top).getParentId(); parent != 0;
             parent = getItem(parent).getParentId()) {
            top = parent;
        }
        rows.insert(identsOfItem[top][ZuvTreeItem::OBJECT]);
    }
}

ZuvTreeItem& ZuvEventTree::getItemOfObject(const ZuvUIdent& ident) {
    std::list<int> ids;
    findItemsOfObject(ident, ids);
    // With several items, the one with the lowest id is answered; with none, the empty item.
    return ids.empty() ? emptyItem() : getItem(ids.front());
}

void ZuvEventTree::collectMatching(int itemId, const std::list<const ZuvFilter*>& filters,
                                   std::list<ZuvObject*>& objects) const {
    for (int child : getItem(itemId).getChildren()) {
        ZuvObject* object = getItem(child).getData(ZuvTreeItem::OBJECT);
        for (const ZuvFilter* filter : filters) {
            // An object is added once, at the first filter that matches it, however many filters
            // there are.
            if (filter->match(object, true) != nullptr) {
                objects.push_back(object);
                break;
            }
        }
        // The descent goes on into every child, whether or not it matched, so objects deeper down
        // are found too.
        collectMatching(child, filters, objects);
    }
}
