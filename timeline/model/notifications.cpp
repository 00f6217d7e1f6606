/*
 * Queues notifications and delivers them as one batch to listeners in two passes, prepare and then
 * update, skipping the sender. post stamps each notification as it is queued. dispatch copies the
 * listeners and the batch, and a guard clears the queue, lowers the dispatching flag and calls
 * batchDelivered however the passes end. Each listener entry carries a serial, and an entry is
 * called only while its serial is still listed, so additions and removals made during a dispatch
 * take effect safely.
 */
#include "timeline/model/notifications.h"

#include "base/output_stream.h"

#include <algorithm>
#include <array>

std::string ZuvNotificationOpName(int op) {
    // Indexed by operation code, so the order must match ZuvNotificationOp.
    static constexpr std::array<const char*, 24> kNames = {"NONE",
                                                           "CREATE",
                                                           "DELETE",
                                                           "ADD",
                                                           "REMOVE",
                                                           "LINK",
                                                           "UNLINK",
                                                           "MODIFIED",
                                                           "MODIFIED_REFERENCES",
                                                           "SAVE",
                                                           "STATE_CHANGED",
                                                           "RELOAD",
                                                           "SELECT",
                                                           "AUTOSIZE",
                                                           "SORT",
                                                           "REDRAW_EVV",
                                                           "REDRAW_TRV",
                                                           "REDRAW_GIV",
                                                           "REDRAW_GEV",
                                                           "RESET_VIEWS",
                                                           "RESET_EVV",
                                                           "RESET_EVV_FREE_FILTER",
                                                           "MODIFIED_LG",
                                                           "ALL"};
    // Codes outside the table, such as -1 or 24, are written as "-1" or "24".
    if (op >= 0 && op < static_cast<int>(kNames.size())) return kNames[op];
    return std::to_string(op);
}

VwOstream& operator<<(VwOstream& stream, const ZuvNotification& notification) {
    return stream << "[id=" << notification.getId() << ",pid=" << notification.getPid()
                  << ",op=" << ZuvNotificationOpName(notification.getOp())
                  << ",ref=" << (notification.getRef() ? "true" : "false") << "]";
}

void ZuvNotifier::post(const ZuvNotification& notification) {
    // Dropping posts during a dispatch stops a listener's reaction from feeding back into its own
    // batch.
    if (dispatching_) return;
    pending_.push_back(notification);
    // The stamp goes on the queued copy, so it travels with the batch.
    stamp(pending_.back());
}

void ZuvNotifier::dispatch(ZuvListener* sender) {
    // While suspended, pending notifications stay queued for a later dispatch.
    if (dispatching_ || suspended_ || pending_.empty()) return;
    // Whatever a listener does, the batch is spent and the flag comes down,
    // so that one failing listener never silences the model for good.
    struct DispatchGuard {
        ZuvNotifier& notifier;
        ~DispatchGuard() {
            notifier.resetPending();
            notifier.dispatching_ = false;
            notifier.batchDelivered();
        }
    } guard{*this};
    dispatching_ = true;
    // Listeners may add or remove listeners while they are called: the
    // entries are those of the dispatch's start, each called only while it
    // is still listed.
    const std::vector<Entry> entries = listeners_;
    // The batch is copied so that the guard's clearing, or a listener calling clearPending, cannot
    // change what the listeners receive.
    const ZuvNotificationBatch batch = pending_;
    for (const Entry& entry : entries) {
        if (entry.listener != sender && isListed(entry.serial)) {
            entry.listener->prepare(batch, sender);
        }
    }
    // Every prepare runs before any update.
    for (const Entry& entry : entries) {
        if (entry.listener != sender && isListed(entry.serial)) {
            entry.listener->update(batch, sender);
        }
    }
}

bool ZuvNotifier::isListed(unsigned long serial) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [serial](const Entry& entry) { return entry.serial == serial; });
}

void ZuvNotifier::postAndDispatch(const ZuvNotification& notification, ZuvListener* sender) {
    post(notification);
    dispatch(sender);
}

void ZuvNotifier::addListener(ZuvListener* listener, bool append) {
    // Serials only grow and are never reused, so a listener added again at a freed address gets a
    // new serial.
    listeners_.insert(append ? listeners_.end() : listeners_.begin(),
                      Entry{listener, nextSerial_++});
}

void ZuvNotifier::removeListener(ZuvListener* listener) {
    auto found = std::find_if(listeners_.begin(), listeners_.end(), [listener](const Entry& entry) {
        return entry.listener == listener;
    });
    // Only the first matching entry goes: a listener added twice stays listed once.
    if (found != listeners_.end()) listeners_.erase(found);
}

void ZuvNotifier::clear() {
    // The serial counter is not reset, so serials stay unique after a clear.
    listeners_.clear();
    resetPending();
}
