#include "timeline/views/overview_cache_follower.h"

#include "timeline/model/database_group.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/view_dependents.h"

#include <vector>

namespace {

// Whether the notification names objects whose change a view may show.
bool changesObjects(int op) {
    switch (op) {
        case ZUV_OP_CREATE:
        case ZUV_OP_DELETE:
        case ZUV_OP_ADD:
        case ZUV_OP_REMOVE:
        case ZUV_OP_LINK:
        case ZUV_OP_UNLINK:
        case ZUV_OP_MODIFIED:
        case ZUV_OP_MODIFIED_REFERENCES:
        case ZUV_OP_AUTOSIZE:
        case ZUV_OP_SORT:
            return true;
        default:
            return false;
    }
}

// A change of the object itself (its name, its date, its settings, the time
// it takes from what it holds) leaves every reference to it as it was.
bool changesItself(int op) { return op == ZUV_OP_MODIFIED || op == ZUV_OP_AUTOSIZE; }

// The objects a batch names, as its id or its parent.
ZuvOVCacheFollower::Named namedObjects(const ZuvNotificationBatch& batch) {
    ZuvOVCacheFollower::Named named;
    for (const ZuvNotification& notification : batch) {
        if (!changesObjects(notification.getOp())) continue;
        for (const ZuvUIdent& ident : {notification.getId(), notification.getPid()}) {
            named.all.push_back(ident);
            if (!changesItself(notification.getOp())) named.relinked.push_back(ident);
        }
    }
    return named;
}

ZuvUIdent baseIdentOf(const ZuvUIdent& ident) {
    return ZuvUIdent(ident.getDbid(), ident.getLid(), ident.getBaseKind());
}

// The relations of the ties that the holder has, to the target only when
// it is valid.
void addRelationsOfTies(const ZuvUIdent& holder, const ZuvUIdent& target,
                        std::vector<ZuvUIdent>& relations) {
    if (!holder.isValid() || !ZuvGetDatabaseGroup().hasDatabase(holder.getDbid())) return;
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(holder)) {
        if (reference.isAggregation() || !reference.hasRelid()) continue;
        if (target.isValid() && reference.getUIdent(true) != target) continue;
        relations.emplace_back(holder.getDbid(), reference.getRelid(), ZUV_RELATION);
    }
}

// The relations that go with the ties an edit undoes: a tie that UNLINK
// names (of the holder's ties to the child, any may be the one undone), and
// every tie held by or designating an object that is deleted or unhooked.
std::vector<ZuvUIdent> relationsUndoneBy(const ZuvNotification& notification) {
    const ZuvUIdent id = baseIdentOf(notification.getId());
    std::vector<ZuvUIdent> relations;
    if (notification.getOp() == ZUV_OP_UNLINK) {
        addRelationsOfTies(baseIdentOf(notification.getPid()), id, relations);
        return relations;
    }
    if (notification.getOp() == ZUV_OP_DELETE) addRelationsOfTies(id, ZuvUIdent(), relations);
    ZuvSourcedReferenceList mirrors;
    ZuvGetDatabaseGroup().collectReferencesTo(mirrors, id, true);
    for (const ZuvReference& mirror : mirrors) {
        if (!mirror.isAggregation() && mirror.hasRelid()) {
            relations.emplace_back(mirror.getDbid(), mirror.getRelid(), ZUV_RELATION);
        }
    }
    return relations;
}

// What a removed object aggregates (a deleted object, or the relation of a
// tie undone) passes to another holder, or to the top level, when it goes,
// so it is asked for while the model still holds it. Both lose references, so rows that show them
// as a link's target are asked for too.
void addChildrenOfRemoved(const ZuvNotificationBatch& batch, ZuvOVCacheFollower::Named& named) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    for (const ZuvNotification& notification : batch) {
        const int op = notification.getOp();
        if (op != ZUV_OP_DELETE && op != ZUV_OP_UNLINK && op != ZUV_OP_REMOVE) continue;
        if (!notification.getId().isValid()) continue;
        if (!group.hasDatabase(notification.getId().getDbid())) continue;
        std::vector<ZuvUIdent> removed = relationsUndoneBy(notification);
        if (op == ZUV_OP_DELETE) removed.push_back(notification.getId());
        for (const ZuvUIdent& ident : removed) {
            named.all.push_back(ident);
            named.relinked.push_back(ident);
            for (const ZuvReference& reference : group.getReferences(ident)) {
                if (!reference.isAggregation()) continue;
                named.all.push_back(reference.getUIdent(true));
                named.relinked.push_back(reference.getUIdent(true));
            }
        }
    }
}

}  // namespace

void ZuvOVCacheFollower::collectConcerned(const Named& named) {
    // One walk of the model for every view; each view adds what its tree shows.
    ZuvViewDependents dependents(named.all, named.relinked);
    for (auto& [key, cache] : ZuvOVCacheRepository::getInstance()->getCaches()) {
        cache.collectConcerned(dependents, concerned[key]);
    }
}

void ZuvOVCacheFollower::prepare(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    concerned.clear();
    Named named = namedObjects(batch);
    addChildrenOfRemoved(batch, named);
    // A batch that changes objects in themselves alone takes no reference
    // away: what concerns them before it concerns them after it.
    if (!named.relinked.empty()) collectConcerned(named);
}

void ZuvOVCacheFollower::update(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    // The model holds the whole batch now: each view is laid out again once.
    const Named named = namedObjects(batch);
    if (named.all.empty()) return;
    collectConcerned(named);
    for (auto& [key, cache] : ZuvOVCacheRepository::getInstance()->getCaches()) {
        cache.relayout(concerned[key]);
    }
    concerned.clear();
}
