#include "timeline/views/overview_cache_follower.h"

#include "timeline/model/database_group.h"
#include "timeline/views/overview_cache_repository.h"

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

std::vector<ZuvUIdent> changedObjects(const ZuvNotificationBatch& batch) {
    std::vector<ZuvUIdent> changed;
    for (const ZuvNotification& notification : batch) {
        if (!changesObjects(notification.getOp())) continue;
        changed.push_back(notification.getId());
        changed.push_back(notification.getPid());
    }
    return changed;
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
// tie undone) goes to the top level when it goes, so it is asked for while
// the model still holds it.
void addChildrenOfRemoved(const ZuvNotificationBatch& batch, std::vector<ZuvUIdent>& changed) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    for (const ZuvNotification& notification : batch) {
        const int op = notification.getOp();
        if (op != ZUV_OP_DELETE && op != ZUV_OP_UNLINK && op != ZUV_OP_REMOVE) continue;
        if (!notification.getId().isValid()) continue;
        if (!group.hasDatabase(notification.getId().getDbid())) continue;
        std::vector<ZuvUIdent> removed = relationsUndoneBy(notification);
        if (op == ZUV_OP_DELETE) removed.push_back(notification.getId());
        for (const ZuvUIdent& ident : removed) {
            changed.push_back(ident);
            for (const ZuvReference& reference : group.getReferences(ident)) {
                if (reference.isAggregation()) changed.push_back(reference.getUIdent(true));
            }
        }
    }
}

}  // namespace

void ZuvOVCacheFollower::prepare(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    concerned.clear();
    std::vector<ZuvUIdent> changed = changedObjects(batch);
    addChildrenOfRemoved(batch, changed);
    if (changed.empty()) return;
    for (auto& [key, cache] : ZuvOVCacheRepository::getInstance()->getCaches()) {
        cache.collectConcerned(changed, concerned[key]);
    }
}

void ZuvOVCacheFollower::update(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    // The model holds the whole batch now: each view is laid out again once.
    const std::vector<ZuvUIdent> changed = changedObjects(batch);
    if (changed.empty()) return;
    for (auto& [key, cache] : ZuvOVCacheRepository::getInstance()->getCaches()) {
        std::set<ZuvUIdent>& objects = concerned[key];
        cache.collectConcerned(changed, objects);
        cache.relayout(objects);
    }
    concerned.clear();
}
