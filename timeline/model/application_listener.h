#pragma once

#include "timeline/model/notifications.h"

class ZuvApplication;

// The application's own listener: applies the structural changes that are
// posted (deletions, references added and removed, auto-sizing, sorting) to
// the databases, and logs every batch.
class ZuvApplicationListener : public ZuvListener {
  public:
    explicit ZuvApplicationListener(ZuvApplication& application) : application_(application) {}

    // A structural change naming a database that is not open, or unloaded,
    // or whose contents are not those it named when it was posted (closed
    // and another opened under its dbid, read again), is skipped, with a
    // warning in the log and to the user that names the database by the
    // unique name it had then.
    void update(const ZuvNotificationBatch& batch, ZuvListener* sender) override;

  private:
    void apply(const ZuvNotification& notification);
    // ADD or LINK: skipped, with a warning, when the object or its parent
    // does not exist or its database is gone as above.
    void addReference(const ZuvNotification& notification);

    ZuvApplication& application_;
};
