#pragma once

#include "timeline/model/identifiers.h"
#include "timeline/model/notifications.h"
#include "timeline/views/view_key.h"

#include <map>
#include <set>

// Keeps every cache of the overview-cache repository equal to a fresh remap
// of the model as the model changes: for each batch, every object that a
// notification names, as its id or its parent, is looked up where the views
// show it, and where the model puts it before and after the batch; those
// rows and periods are laid out again (`ZuvOVCache::relayout`). The model
// before the batch tells which rows depended on what the batch takes away,
// such as an object without a time that a filter found below a row.
//
// A front end registers it with the application (the model's notifier)
// after the application's own listener, so that a batch reaches the views
// once the model holds all of it. For each edit it sends:
//
// - create an event or a person, with a time or without: the object is
//   added to its database, then CREATE (the object, no parent);
// - re-date, rename, set or clear "period", or any other change of the
//   object itself: the change is made, then MODIFIED (the object, and its
//   parent when the front end knows it; the views find it without);
//   re-dating a person's birth is a MODIFIED of the birth event, with the
//   person as parent;
// - a time that follows what the object holds: AUTOSIZE (the object, its
//   parent); the application's listener sizes it and the objects above it;
// - delete: DELETE (the object, its parent when it has one); the listener
//   deletes it with every reference to it. What the object held is deleted
//   first, or unhooked, and its ties undone;
// - unhook from its parent: REMOVE (the object, the parent); the listener
//   takes away every reference to it that the parent's database holds
//   (another holder's and ties included), and it stands on its own;
// - hook under an object: ADD (the object, the new parent), preceded by a
//   REMOVE from the parent it had; the listener records the aggregation;
// - tie a child to a parent, or undo the tie: LINK or UNLINK (the child,
//   the parent); the listener records or removes the link and its relation
//   object. Settings of the relation (its "sub-class") are then made and
//   sent as MODIFIED (the relation, the parent).
//
// Several notifications may travel in one batch, in the order of the edits.
class ZuvOVCacheFollower : public ZuvListener {
  public:
    // What each view shows of the objects named, and what holds them
    // before the listeners change the model.
    void prepare(const ZuvNotificationBatch& batch, ZuvListener* sender) override;
    // What holds them now; both laid out again.
    void update(const ZuvNotificationBatch& batch, ZuvListener* sender) override;

  private:
    std::map<ZuvViewKey, std::set<ZuvUIdent>> concerned;
};
