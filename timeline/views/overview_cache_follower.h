#pragma once

#include "timeline/model/notifications.h"

// Keeps every cache of the overview-cache repository current with the
// model's change notifications: created and added objects are added,
// deleted ones removed, removed ones taken from their parent, changed ones
// updated. A front end registers it with the model's notifier.
class ZuvOVCacheFollower : public ZuvListener {
  public:
    void update(const ZuvNotificationBatch& batch, ZuvListener* sender) override;
};
