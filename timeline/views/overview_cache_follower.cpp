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

// What the model's removals took away since the last batch was delivered,
// however deep they went, and what they left at the other end of each
// reference undone: all of it may change rows. What is gone is looked up by
// identifier alone.
void addRemovals(ZuvOVCacheFollower::Named& named) {
    for (const auto& [dbid, database] : ZuvGetDatabaseGroup().getDatabases()) {
        const ZuvRemovalRecord& record = database.getRemovalRecord();
        if (record.empty()) continue;
        for (const std::vector<ZuvUIdent>* idents : {&record.removed, &record.untied}) {
            named.all.insert(named.all.end(), idents->begin(), idents->end());
            named.relinked.insert(named.relinked.end(), idents->begin(), idents->end());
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
    const Named named = namedObjects(batch);
    // A batch that changes objects in themselves alone takes no reference
    // away: what concerns them before it concerns them after it.
    if (!named.relinked.empty()) collectConcerned(named);
}

void ZuvOVCacheFollower::update(const ZuvNotificationBatch& batch, ZuvListener* /*sender*/) {
    // The model holds the whole batch now: each view is laid out again once.
    Named named = namedObjects(batch);
    addRemovals(named);
    if (named.all.empty()) return;
    collectConcerned(named);
    for (auto& [key, cache] : ZuvOVCacheRepository::getInstance()->getCaches()) {
        cache.relayout(concerned[key]);
    }
    concerned.clear();
}
