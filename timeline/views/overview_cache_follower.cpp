#include "timeline/views/overview_cache_follower.h"

#include "timeline/views/overview_cache_repository.h"

namespace {

void apply(ZuvOVCache& cache, const ZuvNotification& notification) {
    const ZuvUIdent& id = notification.getId();
    const ZuvUIdent& pid = notification.getPid();
    switch (notification.getOp()) {
        case ZUV_OP_CREATE:
        case ZUV_OP_ADD:
            cache.add(id, pid);
            break;
        case ZUV_OP_DELETE:
            cache.remove(id);
            break;
        case ZUV_OP_REMOVE:
            pid.isValid() ? cache.remove(id, pid) : cache.remove(id);
            break;
        case ZUV_OP_MODIFIED:
            cache.update(id, pid);
            break;
        default:
            break;
    }
}

}  // namespace

void ZuvOVCacheFollower::update(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    ZuvOVCacheRepository* repository = ZuvOVCacheRepository::getInstance();
    for (const ZuvNotification& notification : batch) {
        for (auto& [key, cache] : repository->getCaches()) apply(cache, notification);
    }
}
