#include "timeline/views/overview_cache_follower.h"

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

}  // namespace

void ZuvOVCacheFollower::prepare(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    concerned.clear();
    const std::vector<ZuvUIdent> changed = changedObjects(batch);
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
