#include "timeline/views/overview_cache_follower.h"

#include "tests/timeline/model/fixture_database.h"
#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/model/database_group.h"
#include "timeline/views/event_tree.h"

#include <gtest/gtest.h>

namespace urdal::test {
namespace {

// Stands for the model's notifier: the operations below post what they changed.
class Notifier : public ZuvNotifier {};

class OverviewCacheFollowerTest : public OverviewCacheFixture {
  protected:
    void SetUp() override {
        OverviewCacheFixture::SetUp();
        notifier.addListener(&follower, true);
    }
    void notify(int op, const ZuvUIdent& id, const ZuvUIdent& pid = ZuvUIdent()) {
        notifier.postAndDispatch(ZuvNotification(op, id, pid, false), nullptr);
    }
    ZuvOVCache& cache() {
        return ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", 1));
    }

    // Reads every object the cache still points at: under ASan a freed one fails.
    static void touchEverything(ZuvOVCache& cache) {
        for (const auto& [row, object] : cache.getObjects())
            ASSERT_TRUE(object->getOId().isValid());
        for (const auto& [date, list] : cache.getPeriods()) {
            for (const ZuvObject* object : list) ASSERT_TRUE(object->getOId().isValid());
        }
        cache.getTree()->visitItems([](const ZuvTreeItem& item) {
            for (const int key : {ZuvTreeItem::OBJECT, ZuvTreeItem::BEGIN, ZuvTreeItem::END}) {
                const ZuvObject* object = item.getData(key);
                EXPECT_TRUE(object == nullptr || object->getOId().isValid());
            }
            return true;
        });
    }

    Notifier notifier;
    ZuvOVCacheFollower follower;
};

TEST_F(OverviewCacheFollowerTest, CreatedChangedAndDeletedObjectsAreFollowed) {
    SampleDatabase sample;
    cache().remap(ZuvGetDatabaseGroup());
    ASSERT_NE(cache().getRow(sample.war), 0);

    const ZuvUIdent added = sample.fixture.addEvent(L"Peace", "1919");
    notify(ZUV_OP_CREATE, added);
    EXPECT_NE(cache().getRow(added), 0);

    setProperty(sample.fixture.object(added), "period", "true");
    notify(ZUV_OP_MODIFIED, added);
    EXPECT_TRUE(cache().isPeriod(added));
    EXPECT_EQ(cache().getRow(added), 0);

    ZuvGetDatabaseGroup().deleteObject(added, true);
    notify(ZUV_OP_DELETE, added);
    EXPECT_FALSE(cache().isPeriod(added));
    touchEverything(cache());
}

TEST_F(OverviewCacheFollowerTest, DeletedRowsAndChildrenLeaveNothingBehind) {
    SampleDatabase sample;
    cache().remap(ZuvGetDatabaseGroup());
    cache().getTree()->expandAll();
    ASSERT_NE(cache().getTree()->findItemIdOfObject(sample.battle), 0);

    // A child shown below its parent's row.
    ZuvGetDatabaseGroup().deleteObject(sample.battle, true);
    notify(ZUV_OP_DELETE, sample.battle, sample.war);
    touchEverything(cache());
    EXPECT_EQ(cache().getTree()->findItemIdOfObject(sample.battle), 0);
    EXPECT_NE(cache().getTree()->findItemIdOfObject(sample.truce), 0);

    // A row.
    ZuvGetDatabaseGroup().deleteObject(sample.war, true);
    notify(ZUV_OP_DELETE, sample.war);
    touchEverything(cache());
    EXPECT_EQ(cache().getRow(sample.war), 0);
    EXPECT_EQ(cache().getTree()->findItemIdOfObject(sample.war), 0);
}

TEST_F(OverviewCacheFollowerTest, ObjectsLeavingTheFilterLeaveTheRows) {
    FixtureDatabase fixture;
    const ZuvUIdent event = fixture.addEvent(L"alpha", "1900");
    cache().setFreeFilter("alp");
    cache().remap(ZuvGetDatabaseGroup());
    ASSERT_NE(cache().getRow(event), 0);
    fixture.object(event).setName(0, L"omega");
    notify(ZUV_OP_MODIFIED, event);
    EXPECT_EQ(cache().getRow(event), 0);
    fixture.object(event).setName(0, L"alpha again");
    notify(ZUV_OP_MODIFIED, event);
    EXPECT_NE(cache().getRow(event), 0);
}

}  // namespace
}  // namespace urdal::test
