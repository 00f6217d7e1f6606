#pragma once

#include "timeline/model/database_name.h"
#include "timeline/model/identifiers.h"

#include <cstdint>
#include <vector>

class VwOstream;

enum ZuvNotificationOp : int {
    ZUV_OP_NONE = 0,
    ZUV_OP_CREATE = 1,
    ZUV_OP_DELETE = 2,
    ZUV_OP_ADD = 3,
    ZUV_OP_REMOVE = 4,
    ZUV_OP_LINK = 5,
    ZUV_OP_UNLINK = 6,
    ZUV_OP_MODIFIED = 7,
    ZUV_OP_MODIFIED_REFERENCES = 8,
    ZUV_OP_SAVE = 9,
    ZUV_OP_STATE_CHANGED = 10,
    ZUV_OP_RELOAD = 11,
    ZUV_OP_SELECT = 12,
    ZUV_OP_AUTOSIZE = 13,
    ZUV_OP_SORT = 14,
    ZUV_OP_REDRAW_EVV = 15,
    ZUV_OP_REDRAW_TRV = 16,
    ZUV_OP_REDRAW_GIV = 17,
    ZUV_OP_REDRAW_GEV = 18,
    ZUV_OP_RESET_VIEWS = 19,
    ZUV_OP_RESET_EVV = 20,
    ZUV_OP_RESET_EVV_FREE_FILTER = 21,
    ZUV_OP_MODIFIED_LG = 22,
    ZUV_OP_ALL = 23,
};

// The log name of an operation; any other code is written as its number.
std::string ZuvNotificationOpName(int op);

// The database that an identifier named when a notification was posted:
// its contents then, known by a generation that no other contents have, and
// its unique name then. Generation 0 names none: the database was not open,
// or the notification was not posted to the application.
struct ZuvDatabaseStamp {
    uint64_t generation = 0;
    ZuvDatabaseName name;
};

// What happened to which object (and its parent); `ref` says whether the
// change concerns a reference.
class ZuvNotification {
  public:
    ZuvNotification() = default;
    ZuvNotification(int op, const ZuvUIdent& id, const ZuvUIdent& pid, bool ref)
        : id_(id), pid_(pid), op_(op), ref_(ref) {}

    int getOp() const { return op_; }
    const ZuvUIdent& getId() const { return id_; }
    const ZuvUIdent& getPid() const { return pid_; }
    bool getRef() const { return ref_; }

    // The databases of id and pid as the application stamps them at the
    // post: a dbid and a local id are handed on to other objects by a close,
    // an open or a reload before the dispatch, a stamp never.
    const ZuvDatabaseStamp& getIdStamp() const { return idStamp_; }
    const ZuvDatabaseStamp& getPidStamp() const { return pidStamp_; }
    void stamp(const ZuvDatabaseStamp& id, const ZuvDatabaseStamp& pid) {
        idStamp_ = id;
        pidStamp_ = pid;
    }

  private:
    ZuvUIdent id_;
    ZuvUIdent pid_;
    int op_ = ZUV_OP_NONE;
    bool ref_ = true;
    ZuvDatabaseStamp idStamp_;
    ZuvDatabaseStamp pidStamp_;
};

// "[id=...,pid=...,op=NAME,ref=true]".
VwOstream& operator<<(VwOstream& stream, const ZuvNotification& notification);

using ZuvNotificationBatch = std::vector<ZuvNotification>;

class ZuvListener {
  public:
    virtual ~ZuvListener() = default;
    // Called for every listener before any listener is updated with the
    // batch, while the model is as it was before the changes that listeners
    // make from it (the application's own listener applies deletions,
    // aggregations and links): a listener that must know what they take
    // away looks here.
    virtual void prepare(const ZuvNotificationBatch& /*batch*/, ZuvListener* /*sender*/) {}
    virtual void update(const ZuvNotificationBatch& batch, ZuvListener* sender) = 0;
};

// Collects posted notifications and hands them, as one batch, to every
// listener but the sender when asked to dispatch: first to each listener's
// prepare, then to each listener's update. Listeners are not owned.
class ZuvNotifier {
  public:
    // Dropped while a dispatch runs: a listener's own posts are not delivered.
    void post(const ZuvNotification& notification);
    // Nothing happens while dispatching, while suspended or with nothing
    // pending. A listener that throws ends the dispatch: its batch is dropped,
    // the notifier stays usable, and the exception goes on to the caller.
    void dispatch(ZuvListener* sender);
    void postAndDispatch(const ZuvNotification& notification, ZuvListener* sender);

    void suspend() { suspended_ = true; }
    // Delivers nothing by itself; the next dispatch does.
    void resume() { suspended_ = false; }
    bool isSuspended() const { return suspended_; }
    bool isDispatching() const { return dispatching_; }

    // Appended, or put in front; the same listener may be added twice. One
    // added during a dispatch is called from the next dispatch on.
    void addListener(ZuvListener* listener, bool append);
    // The first entry only. One removed during a dispatch is not called
    // afterwards, so it may be deleted at once.
    void removeListener(ZuvListener* listener);

    const ZuvNotificationBatch& getPending() const { return pending_; }
    void clearPending() { pending_.clear(); }
    void resetPending() { pending_.clear(); }
    void clear();

  protected:
    ~ZuvNotifier() = default;
    // Told of each notification kept for the next dispatch, as it is posted:
    // the application stamps it with what its identifiers name now.
    virtual void stamp(ZuvNotification& /*notification*/) const {}
    // Told once every listener has had the batch, or one of them threw.
    virtual void batchDelivered() {}

  private:
    // Each entry has a serial of its own, so that a dispatch can tell an
    // entry removed while it runs from one added since, even when the new
    // listener was given the address of a deleted one.
    struct Entry {
        ZuvListener* listener;
        unsigned long serial;
    };

    bool isListed(unsigned long serial) const;

    ZuvNotificationBatch pending_;
    bool dispatching_ = false;
    bool suspended_ = false;
    std::vector<Entry> listeners_;
    unsigned long nextSerial_ = 0;
};
