#include "timeline/views/overview_cache_follower.h"

#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/random_view_edits.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/view_dependents.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

    // A filter that accepts the events whose name holds the text.
    static VwRefPtr<ZuvFilter> containing(const std::wstring& text) {
        return VwRefPtr<ZuvFilter>(new ZuvStrictFilter("event.name",
                                                       ZuvFilterOperator::byName("like-ic"),
                                                       ZuvFilterPattern(L"*" + text + L"*")));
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

// The view after a change, against a view laid out afresh.
void expectFresh(ZuvOVCache& open) {
    ZuvOVCache fresh(open.getKey());
    fresh.remap(ZuvGetDatabaseGroup());
    const std::vector<std::string> expected = viewShape(fresh);
    ASSERT_GT(expected.size(), 2u);
    EXPECT_EQ(viewShape(open), expected);
}

// Rows move with nearly every edit: the tree of a view open for a long time
// stays in proportion to the rows it shows.
TEST_F(OverviewCacheFollowerTest, ManyEditsKeepTheTreeInProportionToItsItems) {
    FixtureDatabase fixture;
    std::vector<std::pair<ZuvUIdent, ZuvUIdent>> persons;
    for (int i = 0; i < 40; ++i) {
        const ZuvUIdent person = fixture.addPerson(L"person");
        fixture.object(person).setWhen(EventTime(std::to_string(1700 + i)));
        const ZuvUIdent birth = fixture.addEvent(L"birth", std::to_string(1700 + i));
        fixture.aggregate(person, birth);
        fixture.aggregate(birth, fixture.addEvent(L"baptism", std::to_string(1700 + i)));
        persons.emplace_back(person, birth);
    }
    cache().setSortCriterion(ZUV_SORT_DATE);
    cache().remap(ZuvGetDatabaseGroup());
    const int items = cache().getTree()->getItemCount();
    ASSERT_EQ(items, 3 * 40);
    for (int edit = 0; edit < 4000; ++edit) {
        const auto& [person, birth] = persons[edit * 7 % persons.size()];
        const ZuvUIdent& changed = edit % 2 == 0 ? person : birth;
        fixture.object(changed).setWhen(EventTime(std::to_string(1600 + edit % 397)));
        notify(ZUV_OP_MODIFIED, changed, fixture.object(changed).getPOId());
    }
    EXPECT_EQ(cache().getTree()->getItemCount(), items);
    EXPECT_LE(cache().getTree()->getSlotCount(), 2 * items);
    expectFresh(cache());
}

// "1850" and "1850/01/01" are one date: a fresh layout files both periods
// under the date of the first one.
TEST_F(OverviewCacheFollowerTest, PeriodsOfADateWrittenTwoWaysAreFiledAsAfresh) {
    FixtureDatabase fixture;
    const ZuvUIdent day = fixture.addEvent(L"day");
    fixture.object(day).setWhen(EventTime("1850/01/01", "ADYYYY/MM/DD"));
    const ZuvUIdent year = fixture.addEvent(L"year", "1850");
    setProperty(fixture.object(year), "period", "true");
    cache().remap(ZuvGetDatabaseGroup());
    // The first period comes, then goes.
    for (const char* value : {"true", "false"}) {
        SCOPED_TRACE(value);
        setProperty(fixture.object(day), "period", value);
        notify(ZUV_OP_MODIFIED, day);
        expectFresh(cache());
    }
}

// The first of two periods of one date is re-dated, and another period's
// change reaches the view before its own: the other period of that date
// stays where its date is, whether the new date has periods already or not.
TEST_F(OverviewCacheFollowerTest, APeriodReDatedBeforeItsNotificationStrandsNoOther) {
    for (const char* date : {"1990", "1700"}) {
        SCOPED_TRACE(date);
        FixtureDatabase fixture;
        const ZuvUIdent year = fixture.addEvent(L"year", "1914");
        const ZuvUIdent day = fixture.addEvent(L"day");
        fixture.object(day).setWhen(EventTime("1914/01/01", "ADYYYY/MM/DD"));
        const ZuvUIdent later = fixture.addEvent(L"later", "1990");
        const ZuvUIdent other = fixture.addEvent(L"other", "1600");
        for (const ZuvUIdent& period : {year, day, later, other}) {
            setProperty(fixture.object(period), "period", "true");
        }
        cache().remap(ZuvGetDatabaseGroup());
        fixture.object(year).setWhen(EventTime(date));
        fixture.object(other).setName(0, L"renamed");
        notify(ZUV_OP_MODIFIED, other);
        notify(ZUV_OP_MODIFIED, year);
        EXPECT_TRUE(cache().isPeriod(day));
        expectFresh(cache());
        touchEverything(cache());
    }
}

TEST_F(OverviewCacheFollowerTest, AChildWhoseTimeBecomesUnknownLeavesItsParentsRow) {
    SampleDatabase sample;
    cache().remap(ZuvGetDatabaseGroup());
    ASSERT_NE(cache().getTree()->findItemIdOfObject(sample.battle), 0);
    // Changed from where the event itself is shown: its parent is not named.
    sample.fixture.object(sample.battle).setWhen(EventTime());
    notify(ZUV_OP_MODIFIED, sample.battle);
    EXPECT_EQ(cache().getTree()->findItemIdOfObject(sample.battle), 0);
    expectFresh(cache());
}

// An edit lays out again what is below the row it concerns: the items of
// what stayed below it are kept, expanded as the user left them, and only
// what changed is laid out afresh.
TEST_F(OverviewCacheFollowerTest, AnEditBelowARowKeepsTheItemsOfWhatStayed) {
    struct Case {
        const char* edit;
        std::function<ZuvUIdentPair(FixtureDatabase&, const std::vector<ZuvUIdent>&)> apply;
        // The events that keep their items, of "a", "b", "c" below "b", "d".
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {
        {"person renamed",
         [](FixtureDatabase& fixture, const std::vector<ZuvUIdent>& ids) {
             fixture.object(ids[0]).setName(0, L"renamed");
             return ZuvUIdentPair(ids[0]);
         },
         {1, 2, 3, 4}},
        {"child re-dated",
         [](FixtureDatabase& fixture, const std::vector<ZuvUIdent>& ids) {
             fixture.object(ids[2]).setWhen(EventTime("1915"));
             return ZuvUIdentPair(ids[2], ids[0]);
         },
         {1, 2, 3, 4}},
        {"child made a begin marker",
         [](FixtureDatabase& fixture, const std::vector<ZuvUIdent>& ids) {
             setProperty(fixture.object(ids[4]), "stype", "begin");
             return ZuvUIdentPair(ids[4], ids[0]);
         },
         // The person's other children keep their items.
         {1, 2, 3}},
        {"grandchild without a time",
         [](FixtureDatabase& fixture, const std::vector<ZuvUIdent>& ids) {
             fixture.object(ids[3]).setWhen(EventTime());
             return ZuvUIdentPair(ids[3], ids[2]);
         },
         {1, 2, 4}},
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.edit);
        FixtureDatabase fixture;
        const ZuvUIdent person = fixture.addPerson(L"person");
        fixture.object(person).setWhen(EventTime("1900"));
        std::vector<ZuvUIdent> ids{person};
        for (const auto& [name, date] : {std::pair(L"a", "1900"), std::pair(L"b", "1910"),
                                         std::pair(L"c", "1911"), std::pair(L"d", "1920")}) {
            ids.push_back(fixture.addEvent(name, date));
        }
        for (const int child : {1, 2, 4}) fixture.aggregate(person, ids[child]);
        fixture.aggregate(ids[2], ids[3]);
        cache().remap(ZuvGetDatabaseGroup());
        ZuvEventTree& tree = *cache().getTree();
        tree.expandAll();
        std::vector<int> items;
        for (const ZuvUIdent& ident : ids) items.push_back(tree.findItemIdOfObject(ident));

        const ZuvUIdentPair changed = edit.apply(fixture, ids);
        notify(ZUV_OP_MODIFIED, changed.getOid(), changed.getPid());
        EXPECT_EQ(tree.findItemIdOfObject(person), items[0]);
        for (const int event : edit.kept) {
            EXPECT_EQ(tree.findItemIdOfObject(ids[event]), items[event]) << event;
            EXPECT_TRUE(tree.getItem(items[event]).isExpanded()) << event;
        }
        expectFresh(cache());
    }
}

// A marriage that the user expanded below a person's row stays expanded,
// with its item, when a dated tie joins it below the row, and when the row
// moves.
TEST_F(OverviewCacheFollowerTest, AnItemTheUserExpandedStaysExpanded) {
    struct Case {
        const char* edit;
        std::function<void(FixtureDatabase&, const ZuvUIdent&)> apply;
    };
    const Case cases[] = {
        {"a child's tie dated",
         [this](FixtureDatabase& fixture, const ZuvUIdent& person) {
             const ZuvUIdent child = fixture.addPerson(L"child");
             notify(ZUV_OP_CREATE, child);
             const ZuvReference tie = fixture.link(person, child);
             notify(ZUV_OP_LINK, child, person);
             const ZuvUIdent relation(fixture.dbid(), tie.getRelid(), ZUV_RELATION);
             fixture.object(relation).setWhen(EventTime("1820"));
             notify(ZUV_OP_MODIFIED, relation, person);
         }},
        {"the row moved",
         [this](FixtureDatabase& fixture, const ZuvUIdent& person) {
             fixture.object(person).setWhen(EventTime("1900"));
             notify(ZUV_OP_MODIFIED, person);
         }},
    };
    // The spouse in the database, or in one that is not open.
    for (const Case& c : cases) {
        for (const bool elsewhere : {false, true}) {
            SCOPED_TRACE(std::string(c.edit) + (elsewhere ? ", a spouse elsewhere" : ""));
            FixtureDatabase fixture;
            const ZuvUIdent person = fixture.addPerson(L"Paul");
            fixture.object(person).setWhen(EventTime("1800"));
            fixture.object(fixture.addPerson(L"Other")).setWhen(EventTime("1850"));
            ZuvReference tie("elsewhere", ZUV_REF_PERSON, 9, ZUV_LINK);
            if (elsewhere) {
                fixture.database().addReference(person.getLocalIdent(), tie, false);
            } else {
                tie = fixture.link(person, fixture.addPerson(L"Anne"));
            }
            const ZuvUIdent marriage(fixture.dbid(), tie.getRelid(), ZUV_RELATION);
            fixture.object(marriage).setWhen(EventTime("1830"));
            fixture.aggregate(marriage, fixture.addEvent(L"wedding", "1830"));
            cache().setSortCriterion(ZUV_SORT_DATE);
            cache().remap(ZuvGetDatabaseGroup());
            ZuvEventTree& tree = *cache().getTree();
            const int item = tree.findItemIdOfObject(marriage);
            ASSERT_NE(item, 0);
            tree.getItem(item).setExpanded(true);

            c.apply(fixture, person);
            EXPECT_EQ(tree.findItemIdOfObject(marriage), item);
            EXPECT_TRUE(tree.getItem(item).isExpanded());
            expectFresh(cache());
        }
    }
}

TEST_F(OverviewCacheFollowerTest, APersonCreatedWithoutATimeGetsARow) {
    SampleDatabase sample;
    cache().remap(ZuvGetDatabaseGroup());
    const ZuvUIdent person = sample.fixture.addPerson(L"Anne");
    notify(ZUV_OP_CREATE, person);
    EXPECT_NE(cache().getRow(person), 0);
    expectFresh(cache());
}

TEST_F(OverviewCacheFollowerTest, AnEventUnhookedFromItsParentBecomesARow) {
    SampleDatabase sample;
    cache().remap(ZuvGetDatabaseGroup());
    // What the application's listener does with the notification.
    sample.fixture.database().removeReferencesTo(sample.battle.getLocalIdent());
    notify(ZUV_OP_REMOVE, sample.battle, sample.war);
    EXPECT_NE(cache().getRow(sample.battle), 0);
    EXPECT_EQ(cache().getTree()->getItemOfObject(sample.battle).getDepth(), 0);
    expectFresh(cache());
}

TEST_F(OverviewCacheFollowerTest, AnEventHookedUnderAnotherLeavesTheRows) {
    SampleDatabase sample;
    const ZuvUIdent siege = sample.fixture.addEvent(L"Siege", "1915");
    cache().remap(ZuvGetDatabaseGroup());
    ASSERT_NE(cache().getRow(siege), 0);
    sample.fixture.aggregate(sample.war, siege);
    notify(ZUV_OP_ADD, siege, sample.war);
    EXPECT_EQ(cache().getRow(siege), 0);
    expectFresh(cache());
}

// A wedding held by the relation of a tie becomes a row when the relation
// goes with its tie, whichever edit undoes the tie; the notifications name
// the persons, or the relation deleted, only. The wedding may hang deeper:
// under the relation of a tie made from that relation, and so on, each
// relation going with the one that holds its tie.
TEST_F(OverviewCacheFollowerTest, EventsOfARelationBecomeRowsWhenItsTieIsUndone) {
    enum class Named { kChild, kParent, kRelation };
    struct Case {
        const char* edit;
        int op;
        Named named;
    };
    constexpr Case kCases[] = {
        {"tie undone", ZUV_OP_UNLINK, Named::kChild},
        {"child deleted", ZUV_OP_DELETE, Named::kChild},
        {"parent deleted", ZUV_OP_DELETE, Named::kParent},
        {"child unhooked", ZUV_OP_REMOVE, Named::kChild},
        {"relation deleted", ZUV_OP_DELETE, Named::kRelation},
    };
    ZuvApplication& application = *ZuvApplication::getInstance(0);
    for (const Case& c : kCases) {
        for (int depth = 1; depth <= 3; ++depth) {
            SCOPED_TRACE(std::string(c.edit) + ", depth " + std::to_string(depth));
            FixtureDatabase fixture;
            const ZuvUIdent parent = fixture.addPerson(L"Anne");
            const ZuvUIdent child = fixture.addPerson(L"Bert");
            const ZuvUIdent wedding = fixture.addEvent(L"Wedding", "1850");
            ZuvUIdent holder = parent;
            ZuvUIdent tied = child;
            for (int level = 0; level < depth; ++level) {
                const ZuvReference tie = fixture.link(holder, tied);
                fixture.object(holder = ZuvUIdent(fixture.dbid(), tie.getRelid(), ZUV_RELATION))
                    .setWhen(EventTime("1840"));
                tied = fixture.addPerson(L"Spouse");
            }
            fixture.aggregate(holder, wedding);
            cache().remap(ZuvGetDatabaseGroup());
            ASSERT_EQ(cache().getRow(wedding), 0);
            application.addListener(&follower, true);
            const ZuvUIdent named = c.named == Named::kChild ? child
                                    : c.named == Named::kParent
                                        ? parent
                                        : fixture.database().findRelationFor(parent, child);
            const bool hasParent = c.op != ZUV_OP_DELETE || c.named == Named::kRelation;
            application.postAndDispatch(
                ZuvNotification(c.op, named, hasParent ? parent : ZuvUIdent(), false), nullptr);
            application.removeListener(&follower);
            EXPECT_NE(cache().getRow(wedding), 0);
            expectFresh(cache());
            touchEverything(cache());
        }
    }
}

// A person sorted by the date of the birth it holds, which a condition
// finds below it.
struct PersonWithBirth {
    SampleDatabase sample;
    ZuvUIdent anne = sample.fixture.addPerson(L"Anne");
    ZuvUIdent birth = sample.fixture.addEvent(L"birth", "1700");
    ZuvUIdent other = sample.fixture.addPerson(L"Other");

    PersonWithBirth() {
        sample.fixture.aggregate(anne, birth);
        sample.fixture.object(other).setWhen(EventTime("1800"));
    }
};

class FollowedBirthTest : public OverviewCacheFollowerTest {
  protected:
    void SetUp() override {
        OverviewCacheFollowerTest::SetUp();
        workspace().addFilter("B", VwRefPtr<ZuvFilter>(new ZuvChildsFilter(
                                       "event.name", ZuvFilterOperator::byName("like-ic"),
                                       ZuvFilterPattern(L"*birth*"))));
        record("evv", 1).getProfile().addSkin(ZuvSkin(ZuvSkinKey("B", 0), ZuvColor(1, 2, 3)));
        cache().setSortCriterion(ZUV_SORT_COND_DATE);
    }
};

TEST_F(FollowedBirthTest, APersonMovesWithItsBirth) {
    PersonWithBirth model;
    cache().remap(ZuvGetDatabaseGroup());
    ASSERT_EQ(cache().getObjects().front().second->getOId(), model.anne);
    model.sample.fixture.object(model.birth).setWhen(EventTime("1900"));
    notify(ZUV_OP_MODIFIED, model.birth, model.anne);
    EXPECT_EQ(cache().getObjects().front().second->getOId(), model.other);
    expectFresh(cache());
}

TEST_F(FollowedBirthTest, APersonMovesWhenItsBirthIsDeleted) {
    PersonWithBirth model;
    model.sample.fixture.object(model.anne).setWhen(EventTime("1950"));
    cache().remap(ZuvGetDatabaseGroup());
    ASSERT_EQ(cache().getObjects().front().second->getOId(), model.anne);
    ZuvGetDatabaseGroup().deleteObject(model.birth, true);
    notify(ZUV_OP_DELETE, model.birth, model.anne);
    EXPECT_EQ(cache().getObjects().back().second->getOId(), model.anne);
    expectFresh(cache());
}

// The listener takes both aggregations of the event away, while the
// notification names one holder: the other holder's match is known only
// from the model before the batch.
TEST_F(FollowedBirthTest, AHolderMovesWhenAnUndatedEventItHeldIsUnhookedFromAnother) {
    PersonWithBirth model;
    FixtureDatabase& fixture = model.sample.fixture;
    fixture.object(model.birth).setWhen(EventTime());
    fixture.object(model.anne).setWhen(EventTime("1950"));
    fixture.aggregate(model.other, model.birth);
    cache().remap(ZuvGetDatabaseGroup());
    ZuvApplication& application = *ZuvApplication::getInstance(0);
    application.addListener(&follower, true);
    application.postAndDispatch(ZuvNotification(ZUV_OP_REMOVE, model.birth, model.other, false),
                                nullptr);
    application.removeListener(&follower);
    ASSERT_TRUE(fixture.database().getReferences(model.anne.getLocalIdent()).empty());
    expectFresh(cache());
}

// Gus is Paul's parent and Paul Anne's, each tie made through the
// application with its relation object; Anne holds her birth.
class FollowedFamilyTest : public OverviewCacheFollowerTest {
  protected:
    void SetUp() override {
        OverviewCacheFollowerTest::SetUp();
        for (const ZuvUIdent& person : {gus, paul, anne}) {
            fixture.object(person).setWhen(EventTime("1800"));
        }
        fixture.aggregate(anne, birth);
        application().addListener(&follower, true);
        tie(gus, paul);
        tie(paul, anne);
        cache().setSortCriterion(ZUV_SORT_DATE);
    }
    void TearDown() override {
        application().removeListener(&follower);
        OverviewCacheFollowerTest::TearDown();
    }
    static ZuvApplication& application() { return *ZuvApplication::getInstance(0); }
    void tie(const ZuvUIdent& parent, const ZuvUIdent& child) {
        application().postAndDispatch(ZuvNotification(ZUV_OP_LINK, child, parent, false), nullptr);
    }
    // Shown below the parent's row, with the child as its target.
    ZuvObject& relation(const ZuvUIdent& parent, const ZuvUIdent& child) {
        return fixture.object(fixture.database().findRelationFor(parent, child));
    }
    // The rows of the view that a change of the objects named concerns.
    std::set<ZuvUIdent> rowsConcerned(const std::vector<ZuvUIdent>& named,
                                      const std::vector<ZuvUIdent>& relinked) {
        ZuvViewDependents dependents(named, relinked);
        std::set<ZuvUIdent> concerned;
        cache().collectConcerned(dependents, concerned);
        std::set<ZuvUIdent> rows;
        for (const auto& [row, object] : cache().getObjects()) {
            if (concerned.count(object->getOId()) != 0) rows.insert(object->getOId());
        }
        return rows;
    }

    FixtureDatabase fixture{"family"};
    ZuvUIdent gus = fixture.addPerson(L"Gus");
    ZuvUIdent paul = fixture.addPerson(L"Paul");
    ZuvUIdent anne = fixture.addPerson(L"Anne");
    ZuvUIdent birth = fixture.addEvent(L"birth", "1800");
};

// A person's parents and their parents make rows of their own, which a change
// of the person leaves as they are; only a link that goes takes the row
// that shows it.
TEST_F(FollowedFamilyTest, AChangeConcernsTheRowsThatHoldOrShowWhatChanged) {
    relation(paul, anne).setWhen(EventTime("1830"));
    relation(gus, paul).setWhen(EventTime("1810"));
    cache().remap(ZuvGetDatabaseGroup());
    const ZuvUIdent tie = fixture.database().findRelationFor(paul, anne);
    struct Case {
        const char* edit;
        std::vector<ZuvUIdent> named;
        std::vector<ZuvUIdent> relinked;
        std::set<ZuvUIdent> rows;
    };
    const Case cases[] = {
        {"rename", {anne, ZuvUIdent()}, {}, {anne}},
        {"re-date the birth", {birth, anne}, {}, {anne}},
        {"change the tie", {tie, paul}, {}, {paul}},
        {"delete", {anne, ZuvUIdent()}, {anne, ZuvUIdent()}, {anne, paul}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        EXPECT_EQ(rowsConcerned(c.named, c.relinked), c.rows);
    }
}

// The filter (Gus, or who links to Anne) reads Paul's link to Anne, which no
// row shows once its relation has no time: the deletion of Anne takes Paul's
// row, found one link away.
TEST_F(FollowedFamilyTest, ARowThatAFilterFindsByItsLinkFollowsTheOtherEnd) {
    auto* either = new ZuvFilterGroup(false, true);
    workspace().addFilter("L", VwRefPtr<ZuvFilter>(either));
    either->addFilter(containing(L"Gus"));
    either->addFilter(
        VwRefPtr<ZuvFilter>(new ZuvRelationFilter("event.name", nullptr, ZuvFilterPattern(anne))));
    cache().setFilterName("L");
    relation(paul, anne).setWhen(EventTime());
    cache().remap(ZuvGetDatabaseGroup());
    ASSERT_NE(cache().getRow(paul), 0);
    application().postAndDispatch(ZuvNotification(ZUV_OP_DELETE, anne, ZuvUIdent(), false),
                                  nullptr);
    EXPECT_EQ(cache().getRow(paul), 0);
    expectFresh(cache());
}

// Anne's birth ties Gus; a front end gives the relation of that tie another
// link, then hooks a wedding under it: the wedding shows below the relation
// and the birth in Anne's row, as in a view laid out afresh.
TEST_F(FollowedFamilyTest, AnEventUnderARelationGivenAnotherLinkShowsBelowTheTiesHolder) {
    tie(birth, gus);
    const ZuvUIdent relation = fixture.database().findRelationFor(birth, gus);
    cache().remap(ZuvGetDatabaseGroup());
    fixture.object(relation).setLink(ZuvReference(paul, ZUV_LINK));
    application().postAndDispatch(ZuvNotification(ZUV_OP_MODIFIED, relation, birth, false),
                                  nullptr);
    const ZuvUIdent wedding = fixture.addEvent(L"wedding", "1830");
    application().post(ZuvNotification(ZUV_OP_CREATE, wedding, ZuvUIdent(), false));
    application().post(ZuvNotification(ZUV_OP_ADD, wedding, relation, false));
    application().dispatch(nullptr);
    expectFresh(cache());
}

// Anne's birth and Paul's christening both tie Gus through one relation, as
// a file may have it: dating the relation, which had no time and so no item,
// changes the rows of both, though the change names the birth alone.
TEST_F(FollowedFamilyTest, AnEditOfARelationChangesTheRowOfEveryHolderOfItsTies) {
    const ZuvUIdent christening = fixture.addEvent(L"christening", "1800");
    fixture.aggregate(paul, christening);
    tie(birth, gus);
    const ZuvUIdent relation = fixture.database().findRelationFor(birth, gus);
    ZuvReference shared(gus, ZUV_LINK);
    shared.setRelid(relation.getLid());
    fixture.database().addReference(christening.getLocalIdent(), shared, false);
    fixture.object(relation).setWhen(EventTime());
    cache().remap(ZuvGetDatabaseGroup());
    fixture.object(relation).setWhen(EventTime("1830"));
    application().postAndDispatch(ZuvNotification(ZUV_OP_MODIFIED, relation, birth, false),
                                  nullptr);
    expectFresh(cache());
}

// A model to change, beside the sample: rows early and late, one in the
// middle, one the filter leaves out, a period, and undated rows, which are
// rows with no tree item.
struct FollowedModel {
    SampleDatabase sample;
    ZuvUIdent early = sample.fixture.addEvent(L"early riser", "1700");
    ZuvUIdent middle = sample.fixture.addEvent(L"middle year", "1850");
    ZuvUIdent hidden = sample.fixture.addEvent(L"hidden", "1800");
    ZuvUIdent late = sample.fixture.addEvent(L"late rain", "1990");
    ZuvUIdent era = sample.fixture.addEvent(L"era", "[1600;1650]");
    ZuvUIdent undated = sample.fixture.addEvent(L"undated record");
    ZuvUIdent lastUndated = sample.fixture.addEvent(L"undated remark");

    FollowedModel() { setPeriod(era, "true"); }

    ZuvObject& object(const ZuvUIdent& ident) { return sample.fixture.object(ident); }
    ZuvUIdent create(const std::wstring& name, const std::string& when) {
        return sample.fixture.addEvent(name, when);
    }
    void erase(const ZuvUIdent& ident) { ZuvGetDatabaseGroup().deleteObject(ident, true); }
    void setPeriod(const ZuvUIdent& ident, const char* value) {
        object(ident).getProperties().set(
            "period", ZuvPropertyValue(VwValue(value), false, true, false), true);
    }
};

struct Change {
    const char* name;
    int op;
    // Changes the model; the object and the parent that the notification names.
    std::function<std::pair<ZuvUIdent, ZuvUIdent>(FollowedModel&)> apply;
};

const ZuvUIdent kNone;

const Change kChanges[] = {
    {"delete the first row", ZUV_OP_DELETE,
     [](FollowedModel& m) {
         m.erase(m.early);
         return std::pair(m.early, kNone);
     }},
    {"delete the last row", ZUV_OP_DELETE,
     [](FollowedModel& m) {
         m.erase(m.late);
         return std::pair(m.late, kNone);
     }},
    {"delete a row in the middle", ZUV_OP_DELETE,
     [](FollowedModel& m) {
         m.erase(m.middle);
         return std::pair(m.middle, kNone);
     }},
    {"delete a row with rows below it", ZUV_OP_DELETE,
     [](FollowedModel& m) {
         m.erase(m.sample.war);
         return std::pair(m.sample.war, kNone);
     }},
    {"delete an object shown below a row", ZUV_OP_DELETE,
     [](FollowedModel& m) {
         m.erase(m.sample.battle);
         return std::pair(m.sample.battle, m.sample.war);
     }},
    {"delete a period", ZUV_OP_DELETE,
     [](FollowedModel& m) {
         m.erase(m.era);
         return std::pair(m.era, kNone);
     }},
    {"create before the first row", ZUV_OP_CREATE,
     [](FollowedModel& m) { return std::pair(m.create(L"first rank", "1500"), kNone); }},
    {"create between rows", ZUV_OP_CREATE,
     [](FollowedModel& m) { return std::pair(m.create(L"between rows", "1900"), kNone); }},
    {"create after the last row", ZUV_OP_CREATE,
     [](FollowedModel& m) { return std::pair(m.create(L"last word", "2000"), kNone); }},
    {"create on the date of a row", ZUV_OP_CREATE,
     [](FollowedModel& m) { return std::pair(m.create(L"same year", "1850"), kNone); }},
    {"move a row whose date changed", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.early).setWhen(EventTime("1995"));
         return std::pair(m.early, kNone);
     }},
    {"move a row with rows below it", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.sample.war).setWhen(EventTime("1400"));
         return std::pair(m.sample.war, kNone);
     }},
    {"rename a row out of the filter", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.late).setName(0, L"late");
         return std::pair(m.late, kNone);
     }},
    {"rename an event into the filter", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.hidden).setName(0, L"hidden river");
         return std::pair(m.hidden, kNone);
     }},
    {"take the date of a row", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.middle).setWhen(EventTime());
         return std::pair(m.middle, kNone);
     }},
    {"date an undated row", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.undated).setWhen(EventTime("1750"));
         return std::pair(m.undated, kNone);
     }},
    {"date the last undated row", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.lastUndated).setWhen(EventTime("1995"));
         return std::pair(m.lastUndated, kNone);
     }},
    {"delete an undated row", ZUV_OP_DELETE,
     [](FollowedModel& m) {
         m.erase(m.undated);
         return std::pair(m.undated, kNone);
     }},
    {"move a period whose date changed", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.era).setWhen(EventTime("[1920;1930]"));
         return std::pair(m.era, kNone);
     }},
    {"take the date of a period", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.object(m.era).setWhen(EventTime());
         return std::pair(m.era, kNone);
     }},
    {"make a row a period", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.setPeriod(m.middle, "true");
         return std::pair(m.middle, kNone);
     }},
    {"make a period a row", ZUV_OP_MODIFIED,
     [](FollowedModel& m) {
         m.setPeriod(m.era, "false");
         return std::pair(m.era, kNone);
     }},
};

// The views: sorted by date, by date through a filter that needs an "r" in
// the name, and grouped by two conditions (rows holding an "a", then an "e").
struct ViewSetting {
    const char* name;
    int criterion;
    const char* freeFilter;
};

const ViewSetting kSettings[] = {
    {"date", ZUV_SORT_DATE, ""},
    {"date and filter", ZUV_SORT_DATE, "r"},
    {"conditions", ZUV_SORT_CONDITION, ""},
    {"identifiers", ZUV_SORT_NONE, ""},
};

TEST_F(OverviewCacheFollowerTest, EveryChangeLeavesTheViewAFreshRemapWouldGive) {
    for (const ViewSetting& setting : kSettings) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(setting.name) + ": " + change.name);
            workspace().clear();
            ZuvOVCacheRepository::releaseInstance();
            workspace().addFilter("A", containing(L"a"));
            workspace().addFilter("E", containing(L"e"));
            for (const char* condition : {"A", "E"}) {
                record("evv", 1).getProfile().addSkin(
                    ZuvSkin(ZuvSkinKey(condition, 0), ZuvColor(1, 2, 3)));
            }
            FollowedModel model;
            cache().setSortCriterion(setting.criterion);
            cache().setFreeFilter(setting.freeFilter);
            cache().remap(ZuvGetDatabaseGroup());

            const auto [id, pid] = change.apply(model);
            notify(change.op, id, pid);
            touchEverything(cache());
            ZuvOVCache fresh(ZuvViewKey("evv", 1));
            fresh.remap(ZuvGetDatabaseGroup());
            EXPECT_EQ(viewShape(cache()), viewShape(fresh));
        }
    }
}

}  // namespace
}  // namespace urdal::test
