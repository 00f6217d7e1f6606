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

// One end of an edit: the identifier, the database it named when the edit
// was posted, and what it is to the edit.
struct End {
    const ZuvUIdent& ident;
    const ZuvDatabaseStamp& stamp;
    const char* role;
};

End objectOf(const ZuvNotification& notification) {
    return End{notification.getId(), notification.getIdStamp(), "object"};
}

End parentOf(const ZuvNotification& notification) {
    return End{notification.getPid(), notification.getPidStamp(), "parent"};
}

// The end as the user knew it when making the edit: the dbid may belong to
// another database by now, the unique name it had then is the user's own.
std::string describe(const End& end) {
    const std::string object =
        ZuvObjectKindName(end.ident.getKind()) + ":" + std::to_string(end.ident.getLid());
    if (end.stamp.generation == 0) return object + " of a database not open";
    if (end.stamp.name.empty()) return object + " of a database without a unique name";
    return object + " of \"" + end.stamp.name.get() + "\"";
}

// Told to the user as well as logged: the edit the user made did not happen.
void warnSkipped(const ZuvNotification& notification, const std::string& why) {
    vwlog() << VwDate() << ": WARNING: " << notification << " skipped, as " << why << vwendl;
    std::string change = "The change " + ZuvNotificationOpName(notification.getOp()) + " of " +
                         describe(objectOf(notification));
    if (notification.getPid().isValid()) change += " under " + describe(parentOf(notification));
    VwGetMessageSink()->warning(change + " was not made, as " + why + ".", 0);
}

// The database open under the end's dbid, null when none is.
ZuvDatabaseInstance* openUnder(ZuvDatabaseGroup& group, const End& end) {
    const auto found = group.getDatabases().find(end.ident.getDbid());
    return found == group.getDatabases().end() ? nullptr : &found->second;
}

// Why the database, open under the end's dbid or null, no longer holds what
// the end named when the edit was posted; null when it still does. An
// unloaded database has none of its objects in memory, and it has lost the
// unique name through which a reference names them: a reference made now
// would name nothing, or with no name this very database. A dbid and a
// local id go on to whatever a close, an open or a read gives them: only
// the generation tells the objects named.
const char* whyGone(const ZuvDatabaseInstance* database, const End& end) {
    if (database == nullptr) return " is not open";
    if (database->isUnloaded()) return " is unloaded";
    if (end.stamp.generation == 0) return " was not open when the change was made";
    if (database->getGeneration() != end.stamp.generation) {
        return " has been closed or read again since the change was made";
    }
    return nullptr;
}

// The database of an end that the notification names; null, with a warning,
// for one gone since the edit was posted: the edit is skipped, as one naming
// what an earlier edit of its batch removed.
ZuvDatabaseInstance* databaseOf(ZuvDatabaseGroup& group, const ZuvNotification& notification,
                                const End& end) {
    ZuvDatabaseInstance* database = openUnder(group, end);
    if (const char* why = whyGone(database, end)) {
        warnSkipped(notification, std::string("the database of its ") + end.role + why);
        return nullptr;
    }
    return database;
}

// The database of the parent, when both ends' databases still hold them.
ZuvDatabaseInstance* holdingDatabaseOf(ZuvDatabaseGroup& group,
                                       const ZuvNotification& notification) {
    ZuvDatabaseInstance* holder = databaseOf(group, notification, parentOf(notification));
    if (holder == nullptr || databaseOf(group, notification, objectOf(notification)) == nullptr) {
        return nullptr;
    }
    return holder;
}

// The object of the notification, when its database still holds the objects
// it named; null, silently, otherwise or when it does not exist.
ZuvObject* objectNamedBy(ZuvDatabaseGroup& group, const ZuvNotification& notification) {
    const End object = objectOf(notification);
    if (whyGone(openUnder(group, object), object) != nullptr) return nullptr;
    return group.findObject(notification.getId());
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
                ZuvDatabaseInstance* database =
                    databaseOf(group, notification, objectOf(notification));
                // The selected object may be one that has taken the numbers since.
                if (database == nullptr) break;
                database->deleteObject(id, true);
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
            if (ZuvObject* object = objectNamedBy(group, notification)) {
                object->autoSize(true, false);
            }
            break;
        case ZUV_OP_SORT:
            if (ZuvObject* object = objectNamedBy(group, notification)) {
                object->sortReferences(ZUV_REF_PERSON);
            }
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
