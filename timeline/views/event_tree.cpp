#include "timeline/views/event_tree.h"

#include "base/trace_scope.h"
#include "timeline/model/abstract_database.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filter.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/object.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/reference.h"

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
    getRoot().reserveChildren(rows.size());
    // Rows come in date order, their objects scattered in memory: the next
    // ones are fetched while this one is added.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size()) __builtin_prefetch(rows[i + kAhead].second);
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
    if (object == nullptr) return false;
    if (object->hasParent()) return true;
    if (!hasValidTime(object)) return false;
    if (filter != nullptr && filter->match(object, false) == nullptr) return false;
    const int id = newItem(object, true);
    addChildren(object->getOId(), getItem(id), database, filter);
    return false;
}

int ZuvEventTree::insertObject(ZuvObject* object, ZuvTreeItem& parent,
                               ZuvAbstractDatabase& database, const ZuvFilter* filter, bool expand,
                               bool recurse) {
    if (object == nullptr) return 0;
    ZuvPropertyValue stype;
    if (object->getProperties().get("stype", stype)) {
        const std::string& marker = stype.getValue().asString();
        if (marker == "begin" || marker == "end") {
            parent.setData(marker == "begin" ? ZuvTreeItem::BEGIN : ZuvTreeItem::END, object);
            return 0;
        }
    }
    const int id = newItem(object, false);
    parent.addChild(id);
    if (recurse) addChildren(object->getOId(), getItem(id), database, filter);
    if (expand) parent.setExpanded(true);
    return id;
}

void ZuvEventTree::addChildren(const ZuvUIdent& ident, ZuvTreeItem& parent,
                               ZuvAbstractDatabase& database, const ZuvFilter* filter) {
    if (!ident.isValid()) return;
    const ZuvReferenceList& references = database.getReferences(ident);
    // Most rows designate nothing; they need no step on the insertion path.
    if (references.empty() || !insertionPath.insert(ident).second) return;
    for (const ZuvReference& reference : references) {
        ZuvObject* object = designatedObject(reference, database);
        if (!hasValidTime(object) || insertionPath.count(object->getOId()) != 0) continue;
        insertObject(object, parent, database, filter, false, true);
    }
    insertionPath.erase(ident);
}

bool ZuvEventTree::removeSubObject(const ZuvUIdent& ident, int itemId) {
    if (!ident.isValid()) return false;
    if (itemId != 0) return getItem(itemId).removeSubObject(ident);
    bool removed = false;
    visitItems([&](ZuvTreeItem& item) {
        removed = item.removeSubObject(ident);
        return !removed;
    });
    return removed;
}

void ZuvEventTree::findItemsOfObject(const ZuvUIdent& ident, std::list<int>& ids) const {
    ids.clear();
    if (ident.getLid() == 0 && ident.getDbid() != 0) {
        ids.push_back(0);
        return;
    }
    visitItems([&](const ZuvTreeItem& item) {
        const ZuvObject* object = item.getData(ZuvTreeItem::OBJECT);
        if (object != nullptr && object->getOId() == ident) ids.push_back(item.getId());
        return true;
    });
}

int ZuvEventTree::findItemIdOfObject(const ZuvUIdent& ident) const {
    std::list<int> ids;
    findItemsOfObject(ident, ids);
    return ids.empty() ? 0 : ids.front();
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
