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

// What a deleted object aggregates goes to the top level when it goes, so
// it is asked for while the model still holds it.
void addChildrenOfDeleted(const ZuvNotificationBatch& batch, std::vector<ZuvUIdent>& changed) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    for (const ZuvNotification& notification : batch) {
        if (notification.getOp() != ZUV_OP_DELETE || !notification.getId().isValid()) continue;
        if (!group.hasDatabase(notification.getId().getDbid())) continue;
        for (const ZuvReference& reference : group.getReferences(notification.getId())) {
            if (reference.isAggregation()) changed.push_back(reference.getUIdent(true));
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
    addChildrenOfDeleted(batch, named.all);
    if (!named.all.empty()) collectConcerned(named);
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
