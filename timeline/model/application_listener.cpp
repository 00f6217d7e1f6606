#include "timeline/model/application_listener.h"

#include "base/date_record.h"
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "timeline/model/application.h"
#include "timeline/model/reference.h"

#include <string>

namespace {

// Whether the object is gone from its database. GIS objects are kept apart
// from the database's own: they are not missing.
bool isGone(ZuvDatabaseGroup& group, const ZuvUIdent& ident) {
    return ident.getBaseKind() != ZUV_GIS && !group.findDatabase(ident.getDbid()).stores(ident);
}

// Told to the user as well as logged: the edit the user made did not happen.
void warnSkipped(const ZuvNotification& notification, const std::string& why) {
    vwlog() << VwDate() << ": WARNING: " << notification << " skipped, as " << why << vwendl;
    std::string change = "The change " + ZuvNotificationOpName(notification.getOp()) + " of " +
                         notification.getId().toString();
    if (notification.getPid().isValid()) change += " under " + notification.getPid().toString();
    VwGetMessageSink()->warning(change + " was not made, as " + why + ".", 0);
}

// The database of an end that the notification names; null, with a warning,
// for one that is closed or unloaded since the edit was posted: the edit is
// skipped, as one naming what an earlier edit of its batch removed. The
// objects of an unloaded database are not in memory, and it has lost the
// unique name through which a reference names them: a reference made now
// would name nothing, or with no name this very database.
ZuvDatabaseInstance* databaseOf(ZuvDatabaseGroup& group, const ZuvNotification& notification,
                                const ZuvUIdent& end, const char* role) {
    const auto found = group.getDatabases().find(end.getDbid());
    const char* why = found == group.getDatabases().end() ? " is not open"
                      : found->second.isUnloaded()        ? " is unloaded"
                                                          : nullptr;
    if (why == nullptr) return &found->second;
    warnSkipped(notification, std::string("the database of its ") + role + why);
    return nullptr;
}

// The database of the parent, when both ends' databases are open and loaded.
ZuvDatabaseInstance* holdingDatabaseOf(ZuvDatabaseGroup& group,
                                       const ZuvNotification& notification) {
    ZuvDatabaseInstance* holder = databaseOf(group, notification, notification.getPid(), "parent");
    if (holder == nullptr ||
        databaseOf(group, notification, notification.getId(), "object") == nullptr) {
        return nullptr;
    }
    return holder;
}

}  // namespace

void ZuvApplicationListener::update(const ZuvNotificationBatch& batch, ZuvListener*) {
    vwlog() << VwDate() << ": UPDATE BEGIN SEQUENCE(" << static_cast<int>(batch.size()) << ")"
            << vwendl;
    int index = 0;
    for (const ZuvNotification& notification : batch) {
        vwlog() << VwDate() << ": " << index++ << " - UPDATE " << notification << vwendl;
        apply(notification);
    }
    vwlog() << VwDate() << ": UPDATE END SEQUENCE" << vwendl;
}

void ZuvApplicationListener::apply(const ZuvNotification& notification) {
    ZuvDatabaseGroup& group = application_.getDatabaseGroup();
    const ZuvUIdent& id = notification.getId();
    const ZuvUIdent& pid = notification.getPid();
    switch (notification.getOp()) {
        case ZUV_OP_DELETE:
            if (id.isValid()) {
                if (ZuvDatabaseInstance* database = databaseOf(group, notification, id, "object")) {
                    database->deleteObject(id, true);
                }
            }
            if (application_.getSelectedObject() == id) application_.select(ZuvUIdentPair());
            break;
        case ZUV_OP_ADD:
        case ZUV_OP_LINK:
            if (pid.isValid()) addReference(notification);
            break;
        case ZUV_OP_REMOVE:
            if (!pid.isValid()) break;
            if (ZuvDatabaseInstance* database = holdingDatabaseOf(group, notification)) {
                database->removeReferencesTo(id);
            }
            break;
        case ZUV_OP_UNLINK:
            if (!pid.isValid()) break;
            if (ZuvDatabaseInstance* database = holdingDatabaseOf(group, notification)) {
                database->dissociate(ZuvLocalIdent(pid.getLid(), pid.getBaseKind()),
                                     ZuvReference(id, ZUV_LINK));
            }
            break;
        case ZUV_OP_AUTOSIZE:
            if (ZuvObject* object = group.findObject(id)) object->autoSize(true, false);
            break;
        case ZUV_OP_SORT:
            if (ZuvObject* object = group.findObject(id)) object->sortReferences(ZUV_REF_PERSON);
            break;
        default:
            break;
    }
}

void ZuvApplicationListener::addReference(const ZuvNotification& notification) {
    ZuvDatabaseGroup& group = application_.getDatabaseGroup();
    const ZuvUIdent& id = notification.getId();
    const ZuvUIdent& pid = notification.getPid();
    ZuvDatabaseInstance* holder = holdingDatabaseOf(group, notification);
    if (holder == nullptr) return;
    // An earlier edit of the batch may have removed an end (a deletion, a
    // tie undone with its relation): a reference to it would name nothing.
    const bool holderGone = isGone(group, pid);
    if (holderGone || isGone(group, id)) {
        warnSkipped(notification,
                    std::string("its ") + (holderGone ? "parent" : "object") + " does not exist");
        return;
    }
    ZuvReference reference(id, notification.getOp() == ZUV_OP_ADD ? ZUV_AGG : ZUV_LINK);
    holder->addReference(pid.getLocalIdent(), reference, true);
}
