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
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kTraceLevel = 100;

// What a reference puts below its holder's row: the object it aggregates, or
// the relation object of a link to an event or a person.
ZuvObject* designatedObject(const ZuvReference& reference, ZuvAbstractDatabase& database) {
    if (reference.getCKind() == ZUV_AGG) {
        return database.getObject(reference.getUIdent(false));
    }
    const int kind = reference.getKind();
    if (kind == ZUV_REF_EVENT || kind == ZUV_REF_PERSON) {
        return reference.getRelation();
    }
    return nullptr;
}

bool hasValidTime(const ZuvObject* object) {
    return object != nullptr && object->getWhen().isValid();
}

}  // namespace

ZuvEventTree::ZuvEventTree(const Rows& rows, const ZuvFilter* filter,
                           ZuvAbstractDatabase& database) {
    VwTraceScope trace("\"ZuvEventTree::ZuvEventTree\"", __FILE__, __LINE__, kTraceLevel);
    reserveRows(rows.size());
    // Rows come in date order, their objects scattered in memory: the next
    // ones are fetched while this one is added.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + kVwPrefetchDistance < rows.size()) VwPrefetch(rows[i + kVwPrefetchDistance].second);
        add(rows[i].second, database, filter);
    }
}

ZuvEventTree::ZuvEventTree(ZuvAbstractDatabase& database) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    for (const auto& [key, event] : database.getEventMap()) {
        if (event == nullptr) continue;
        ZuvObject* object = group.findObject(event->getOId());
        if (object != nullptr) add(object, database, nullptr);
    }
}

bool ZuvEventTree::add(ZuvObject* object, ZuvAbstractDatabase& database, const ZuvFilter* filter) {
    addRow(object, database, filter, 0);
    return object != nullptr && object->hasParent();
}

void ZuvEventTree::reserveRows(std::size_t count) {
    getRoot().reserveChildren(count);
    itemsByObject.reserve(count);
}

int ZuvEventTree::addRow(ZuvObject* object, ZuvAbstractDatabase& database, const ZuvFilter* filter,
                         int before) {
    if (object == nullptr || object->hasParent() || !hasValidTime(object)) return 0;
    if (filter != nullptr && filter->match(object, false) == nullptr) return 0;
    const int id = newObjectItem(object);
    getRoot().insertChild(id, before);
    addChildren(object->getOId(), getItem(id), database, filter);
    return id;
}

int ZuvEventTree::insertObject(ZuvObject* object, ZuvTreeItem& parent,
                               ZuvAbstractDatabase& database, const ZuvFilter* filter, bool expand,
                               bool recurse) {
    if (object == nullptr) return 0;
    const std::string& marker = object->getProperties().getText("stype");
    if (marker == "begin" || marker == "end") {
        setMarker(parent, marker == "begin" ? ZuvTreeItem::BEGIN : ZuvTreeItem::END, object);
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
    clearMarker(item.getId(), key);
    item.setData(key, object);
    record(item.getId(), key, object->getOId());
}

void ZuvEventTree::clearMarker(int id, ZuvTreeItem::DataKey key) {
    if (static_cast<std::size_t>(id) >= identsOfItem.size()) return;
    ZuvUIdent& ident = identsOfItem[id][key];
    if (!ident.isValid()) return;
    forget(ident, key, id);
    ident = ZuvUIdent();
    getItem(id).setData(key, nullptr);
}

void ZuvEventTree::record(int id, int key, const ZuvUIdent& ident) {
    identsOfItem.grow(id + 1);
    identsOfItem[id][key] = ident;
    itemsByObject.emplace(ident, std::pair(key, id));
}

void ZuvEventTree::releaseItem(int id) {
    if (static_cast<std::size_t>(id) >= identsOfItem.size()) return;
    std::array<ZuvUIdent, 4>& idents = identsOfItem[id];
    for (int key = 0; key < static_cast<int>(idents.size()); ++key) {
        if (idents[key].isValid()) forget(idents[key], key, id);
        idents[key] = ZuvUIdent();
    }
}

void ZuvEventTree::releaseAll() {
    identsOfItem.clear();
    itemsByObject.clear();
}

void ZuvEventTree::addChildren(const ZuvUIdent& ident, ZuvTreeItem& parent,
                               ZuvAbstractDatabase& database, const ZuvFilter* filter) {
    if (!ident.isValid()) return;
    const ZuvReferenceSpan references = database.getReferences(ident);
    // Most rows designate nothing; they need no step on the insertion path.
    if (references.empty() || !insertionPath.insert(ident).second) return;
    for (const ZuvReference& reference : references) {
        ZuvObject* object = designatedObject(reference, database);
        if (!hasValidTime(object) || insertionPath.count(object->getOId()) != 0) continue;
        const int id = insertObject(object, parent, database, filter, false, true);
        if (id != 0 && !reference.isAggregation())
            record(id, kLinkTarget, reference.getUIdent(true));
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
    const auto [begin, end] = itemsByObject.equal_range(ident);
    for (auto entry = begin; entry != end; ++entry) {
        const auto [held, id] = entry->second;
        if (held == key && id >= fromId && (first < 0 || id < first)) first = id;
    }
    return first;
}

void ZuvEventTree::forget(const ZuvUIdent& ident, int key, int id) {
    const auto [begin, end] = itemsByObject.equal_range(ident);
    const auto entry = std::find_if(
        begin, end, [&](const auto& held) { return held.second == std::pair(key, id); });
    if (entry != end) itemsByObject.erase(entry);
}

std::size_t ZuvEventTree::IdentHash::operator()(const ZuvUIdent& ident) const {
    const auto word =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ident.getDbid())) << 40) ^
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ident.getKind())) << 32) ^
        static_cast<std::uint32_t>(ident.getLid());
    return std::hash<std::uint64_t>()(word);
}

void ZuvEventTree::findItemsOfObject(const ZuvUIdent& ident, std::list<int>& ids) const {
    ids.clear();
    if (ident.getLid() == 0 && ident.getDbid() != 0) {
        ids.push_back(0);
        return;
    }
    std::vector<int> found;
    const auto [begin, end] = itemsByObject.equal_range(ident);
    for (auto entry = begin; entry != end; ++entry) {
        if (entry->second.first == ZuvTreeItem::OBJECT) found.push_back(entry->second.second);
    }
    std::ranges::sort(found);
    ids.assign(found.begin(), found.end());
}

void ZuvEventTree::forgetObject(const ZuvUIdent& ident) {
    for (const ZuvTreeItem::DataKey marker : {ZuvTreeItem::BEGIN, ZuvTreeItem::END}) {
        for (int id = firstItemOf(ident, marker, 0); id >= 0; id = firstItemOf(ident, marker, 0)) {
            clearMarker(id, marker);
        }
    }
    for (int id = firstItemOf(ident, ZuvTreeItem::OBJECT, 1); id > 0;
         id = firstItemOf(ident, ZuvTreeItem::OBJECT, 1)) {
        dropObjects(getItem(id));
        deleteItem(id);
    }
}

void ZuvEventTree::collectObjectsBelow(const ZuvUIdent& ident, std::set<ZuvUIdent>& objects) const {
    const auto [begin, end] = itemsByObject.equal_range(ident);
    for (auto entry = begin; entry != end; ++entry) {
        for (int child : getItem(entry->second.second).getChildren()) {
            objects.insert(identsOfItem[child][ZuvTreeItem::OBJECT]);
        }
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
    return std::max(0, firstItemOf(ident, ZuvTreeItem::OBJECT, 1));
}

void ZuvEventTree::collectRowsShowing(const ZuvUIdent& ident, bool asTarget,
                                      std::set<ZuvUIdent>& rows) const {
    const auto [begin, end] = itemsByObject.equal_range(ident);
    for (auto entry = begin; entry != end; ++entry) {
        if (entry->second.first == kLinkTarget && !asTarget) continue;
        int top = entry->second.second;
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
    return ids.empty() ? emptyItem() : getItem(ids.front());
}

void ZuvEventTree::collectMatching(int itemId, const std::list<const ZuvFilter*>& filters,
                                   std::list<ZuvObject*>& objects) const {
    for (int child : getItem(itemId).getChildren()) {
        ZuvObject* object = getItem(child).getData(ZuvTreeItem::OBJECT);
        for (const ZuvFilter* filter : filters) {
            if (filter->match(object, true) != nullptr) {
                objects.push_back(object);
                break;
            }
        }
        collectMatching(child, filters, objects);
    }
}
