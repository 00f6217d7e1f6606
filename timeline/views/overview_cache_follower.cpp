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

void ZuvOVCacheFollower::prepare(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    concerned.clear();
    std::vector<ZuvUIdent> changed = changedObjects(batch);
    addChildrenOfDeleted(batch, changed);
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
