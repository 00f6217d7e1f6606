#pragma once

#include "timeline/model/database_group.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/notifications.h"
#include "timeline/views/view_key.h"

#include <map>
#include <set>
#include <vector>

// Keeps every cache of the overview-cache repository equal to a fresh remap
// of the model as the model changes: for each batch, the objects that its
// notifications name, as id or parent, and what may depend on them in the
// model before and after the batch (`ZuvViewDependents`, one walk for every
// view) are looked up where each view shows them; those rows and periods
// are laid out again (`ZuvOVCache::relayout`). The model before the batch
// tells which rows depended on what the batch takes away, such as an object
// without a time that a filter found below a row; what removals took along
// with what the batch names, however deep (the relations of ties undone,
// what those held), the databases' removal records tell, and the objects
// they list are looked up as if the batch named them. The follower reads
// the records for its whole life: they hold what was removed before a batch
// as well as within it, and a front end may make its edits before it posts
// them.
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
//   first, or unhooked, and its ties undone; a relation goes with its tie,
//   as an undone tie takes it;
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

    // The objects that a batch names, and among them those to which it may
    // add or take away references held by others.
    struct Named {
        std::vector<ZuvUIdent> all;
        std::vector<ZuvUIdent> relinked;
    };

  private:
    // Adds, for every view, what the objects named concern in the model as
    // it stands.
    void collectConcerned(const Named& named);

    std::map<ZuvViewKey, std::set<ZuvUIdent>> concerned;
    ZuvRemovalRecordReader reading;
};
