/*
 * Checks how listeners registered on a notifier receive what was posted to it. Each dispatch hands
 * every listener the notifications posted since the last dispatch, as one batch in posting order.
 * The helper listeners record each batch they get, and some post, throw or change the listener
 * list from inside their update. That lets the tests check what a dispatch does when it is
 * re-entered. Other tests cover the text form of a notification, suspend and resume, and whether
 * the notifier still works after a listener throws.
 */
#include "timeline/model/notifications.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An empty subclass, used as the notifier under test.
class Notifier : public ZuvNotifier {};

// Records each call; can post from inside its update or throw.
class RecordingListener : public ZuvListener {
  public:
    // The batch is copied into calls first, so the call is recorded even when the listener then
    // posts or throws.
    void update(const ZuvNotificationBatch& batch, ZuvListener*) override {
        calls.push_back(batch);
        // This post happens while the notifier is dispatching, which is the case
        // PostsMadeDuringADispatchAreLost checks.
        if (postBack != nullptr) postBack->post(ZuvNotification(ZUV_OP_SELECT, {}, {}, false));
        // It throws a plain int, which is why the tests expect an exception of type int.
        if (throws) throw 0;
    }

    std::vector<ZuvNotificationBatch> calls;
    ZuvNotifier* postBack = nullptr;
    bool throws = false;
};

// The id is (dbid 1, lid, EVENT) and the parent id is empty, so tests can read the lid back
// through getId().getLid().
ZuvNotification notification(int op, int lid) {
    return ZuvNotification(op, ZuvUIdent(1, lid, ZUV_EVENT), ZuvUIdent(), false);
}

TEST(NotificationsTest, LogForm) {
    urdal::test::LogCapture capture;
    // A default notification prints all-zero ids, op=NONE and ref=true, while an op with no name,
    // such as 30, prints as its number.
    vwout() << ZuvNotification() << "|"
            << ZuvNotification(30, ZuvUIdent(2, 15, ZUV_EVENT), {}, false);
    EXPECT_EQ(capture.text(),
              "[id=[dbid=0,lid=[0,kind=NONE]],pid=[dbid=0,lid=[0,kind=NONE]],op=NONE,ref=true]|"
              "[id=[dbid=2,lid=[15,kind=EVENT]],pid=[dbid=0,lid=[0,kind=NONE]],op=30,ref=false]");
    EXPECT_EQ(ZuvNotificationOpName(ZUV_OP_MODIFIED_REFERENCES), "MODIFIED_REFERENCES");
    EXPECT_EQ(ZuvNotificationOpName(ZUV_OP_ALL), "ALL");
}

TEST(NotificationsTest, OneDispatchDeliversTheBatchInPostingOrderOnce) {
    Notifier notifier;
    RecordingListener first, second;
    notifier.addListener(&first, true);
    notifier.addListener(&second, true);
    // A dispatch with nothing pending calls no listener.
    notifier.dispatch(nullptr);
    EXPECT_TRUE(first.calls.empty());

    for (int lid : {1, 2, 3}) notifier.post(notification(ZUV_OP_ADD, lid));
    notifier.dispatch(nullptr);
    // The second dispatch finds nothing pending, so each listener still has exactly one call.
    notifier.dispatch(nullptr);
    for (RecordingListener* listener : {&first, &second}) {
        ASSERT_EQ(listener->calls.size(), 1u);
        ASSERT_EQ(listener->calls[0].size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(listener->calls[0][i].getId().getLid(), i + 1);
    }
    EXPECT_TRUE(notifier.getPending().empty());
}

TEST(NotificationsTest, SenderIsSkippedAndListenersAreCalledInListOrder) {
    Notifier notifier;
    std::vector<int> order;
    struct Ordered : ZuvListener {
        std::vector<int>& order;
        int number;
        Ordered(std::vector<int>& order, int number) : order(order), number(number) {}
        void update(const ZuvNotificationBatch&, ZuvListener*) override { order.push_back(number); }
    } one(order, 1), two(order, 2), three(order, 3);
    notifier.addListener(&two, true);
    notifier.addListener(&three, true);
    // With false, one is put at the front, giving the list one, two, three, three, and three is
    // listed twice.
    notifier.addListener(&one, false);
    notifier.addListener(&three, true);
    // two is the sender and is skipped, while three is called once for each of its entries.
    notifier.postAndDispatch(notification(ZUV_OP_ADD, 1), &two);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 3}));

    order.clear();
    // Only one entry of three is dropped, so three is still called once below.
    notifier.removeListener(&three);
    notifier.postAndDispatch(notification(ZUV_OP_ADD, 1), nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Changes the notifier's list from inside its update.
class ListChangingListener : public RecordingListener {
  public:
    explicit ListChangingListener(ZuvNotifier& notifier) : notifier_(notifier) {}
    // The change order is: remove, then delete, then add. Clearing removed and added afterwards
    // means each change is made on one dispatch only.
    void update(const ZuvNotificationBatch& batch, ZuvListener* sender) override {
        RecordingListener::update(batch, sender);
        if (removed != nullptr) notifier_.removeListener(removed);
        if (deleted != nullptr) {
            notifier_.removeListener(deleted.get());
            deleted.reset();
        }
        if (added != nullptr) notifier_.addListener(added, true);
        removed = added = nullptr;
    }

    ZuvListener* removed = nullptr;
    std::unique_ptr<RecordingListener> deleted;
    ZuvListener* added = nullptr;

  private:
    ZuvNotifier& notifier_;
};

TEST(NotificationsTest, AListenerRemovedDuringADispatchIsNeverCalledAgain) {
    Notifier notifier;
    ListChangingListener changer(notifier);
    auto doomed = std::make_unique<RecordingListener>();
    RecordingListener removed, twice, added;
    notifier.addListener(&changer, true);
    notifier.addListener(doomed.get(), true);
    notifier.addListener(&removed, true);
    notifier.addListener(&twice, true);
    notifier.addListener(&twice, true);
    changer.deleted = std::move(doomed);
    changer.removed = &twice;
    // The list is changer, doomed, removed, twice, twice. Since changer runs first, its changes
    // take effect within this same dispatch.
    notifier.postAndDispatch(notification(ZUV_OP_ADD, 1), nullptr);
    // The deleted listener is not reached; one entry of the doubled one stays.
    EXPECT_EQ(twice.calls.size(), 1u);

    changer.removed = &removed;
    changer.added = &added;
    notifier.postAndDispatch(notification(ZUV_OP_ADD, 2), nullptr);
    // removed got its only call in the first dispatch; changer drops it before its turn in this
    // one.
    EXPECT_EQ(removed.calls.size(), 1u);
    EXPECT_TRUE(added.calls.empty());  // it waits for the next dispatch

    notifier.postAndDispatch(notification(ZUV_OP_ADD, 3), nullptr);
    EXPECT_EQ(changer.calls.size(), 3u);
    EXPECT_EQ(removed.calls.size(), 1u);
    // twice keeps one entry and gains one call per dispatch: 1, 2, 3.
    EXPECT_EQ(twice.calls.size(), 3u);
    EXPECT_EQ(added.calls.size(), 1u);
}

TEST(NotificationsTest, SuspendedPostsWaitForTheFirstDispatchAfterResume) {
    Notifier notifier;
    RecordingListener listener;
    notifier.addListener(&listener, true);
    notifier.suspend();
    notifier.post(notification(ZUV_OP_ADD, 1));
    notifier.post(notification(ZUV_OP_REMOVE, 2));
    // While suspended, a dispatch delivers nothing but keeps the pending posts.
    notifier.dispatch(nullptr);
    EXPECT_TRUE(listener.calls.empty());
    // Resuming does not dispatch on its own.
    notifier.resume();
    EXPECT_TRUE(listener.calls.empty());
    // Both held posts arrive as one batch, in the order they were posted.
    notifier.dispatch(nullptr);
    ASSERT_EQ(listener.calls.size(), 1u);
    ASSERT_EQ(listener.calls[0].size(), 2u);
    EXPECT_EQ(listener.calls[0][0].getOp(), ZUV_OP_ADD);
    EXPECT_EQ(listener.calls[0][1].getOp(), ZUV_OP_REMOVE);
}

TEST(NotificationsTest, PostsMadeDuringADispatchAreLost) {
    Notifier notifier;
    RecordingListener listener;
    listener.postBack = &notifier;
    notifier.addListener(&listener, true);
    // The listener posts from inside its update, and that post is dropped rather than left
    // pending.
    notifier.postAndDispatch(notification(ZUV_OP_DELETE, 1), nullptr);
    EXPECT_TRUE(notifier.getPending().empty());
    notifier.dispatch(nullptr);
    // The later dispatch has nothing to deliver, so the listener was called only once.
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST(NotificationsTest, AThrowingListenerLeavesTheNotifierWorking) {
    Notifier notifier;
    RecordingListener failing, other;
    failing.throws = true;
    notifier.addListener(&failing, true);
    notifier.addListener(&other, true);
    notifier.post(notification(ZUV_OP_DELETE, 1));
    // The exception leaves dispatch before other is reached, yet the notifier ends its dispatch
    // state and drops the batch.
    EXPECT_THROW(notifier.dispatch(nullptr), int);
    EXPECT_FALSE(notifier.isDispatching());
    EXPECT_TRUE(notifier.getPending().empty());

    failing.throws = false;
    notifier.post(notification(ZUV_OP_ADD, 2));
    notifier.dispatch(nullptr);
    // other sees only the ADD batch, so the batch cut short by the throw is not delivered again.
    ASSERT_EQ(other.calls.size(), 1u);
    ASSERT_EQ(other.calls[0].size(), 1u);
    EXPECT_EQ(other.calls[0][0].getOp(), ZUV_OP_ADD);
}

}  // namespace
