/*
 * Checks how ZuvEventTree builds its items from a view's rows or from whole databases, following
 * aggregations and links through the database group. The fixture builds one War with begin and end
 * markers, a nested Battle, a timeless event and a linked person. shape() prints a subtree as
 * names with braces, so a test can compare a whole structure in one string. Other tests drive the
 * item calls directly: adding and inserting objects, finding item ids, removing markers,
 * collecting filter matches and dumping an item. Item 0 is the root throughout.
 */
#include "timeline/views/event_tree.h"

#include "base/text_transcoding.h"
#include "support/log_capture.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filter.h"
#include "timeline/model/object.h"
#include "timeline/model/property_bag.h"
#include "timeline/support/fixture_database.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using urdal::test::FixtureDatabase;
using urdal::test::LogCapture;

// Accepts the objects it names, and nothing below them.
class IdentFilter : public ZuvFilter {
  public:
    explicit IdentFilter(std::set<ZuvUIdent> accepted) : accepted_(std::move(accepted)) {}
    // Ignores the flag and the visited set and judges only the object's ident; a null object
    // matches nothing.
    ZuvObject* match(ZuvObject* object, bool, Visited&) const override {
        return object != nullptr && accepted_.count(object->getOId()) != 0 ? object : nullptr;
    }

  private:
    std::set<ZuvUIdent> accepted_;
};

// "War" [1914;1918] aggregates, in this order, "Start" (a begin marker),
// "Battle" 1916 (which aggregates "Skirmish" 1916), "Lost" (no time),
// "Truce" 1918 and "Finish" (an end marker). "Jean", a person of 1890,
// links to "Battle"; "Peace" 1919 stands alone.
class EventTreeTest : public testing::Test {
  protected:
    EventTreeTest() {
        war = fixture.addEvent(L"War", "[1914;1918]");
        start = marker(L"Start", "begin");
        battle = fixture.addEvent(L"Battle", "1916");
        skirmish = fixture.addEvent(L"Skirmish", "1916");
        lost = fixture.addEvent(L"Lost");
        truce = fixture.addEvent(L"Truce", "1918");
        finish = marker(L"Finish", "end");
        peace = fixture.addEvent(L"Peace", "1919");
        jean = fixture.addPerson(L"Jean");
        object(jean).setWhen(EventTime("1890"));
        // The expected shapes rely on this order of War's children.
        for (const ZuvUIdent& child : {start, battle, lost, truce, finish}) {
            fixture.aggregate(war, child);
        }
        fixture.aggregate(battle, skirmish);
        fixture.link(jean, battle);
    }

    ZuvUIdent marker(const std::wstring& name, const char* stype) {
        // Both markers carry 1915 and differ only in stype, which the tree reads to store them as
        // BEGIN or END of their parent instead of as children.
        const ZuvUIdent ident = fixture.addEvent(name, "1915");
        object(ident).getProperties().set("stype", ZuvPropertyValue(stype, false, true, false),
                                          true);
        return ident;
    }
    ZuvObject& object(const ZuvUIdent& ident) { return fixture.object(ident); }
    ZuvObject* rowObject(const ZuvEventTree& tree, int id) {
        // For a link row this is the relation object, not the linked object.
        return tree.getItem(id).getData(ZuvTreeItem::OBJECT);
    }
    // The names of the item's children, with their own children in braces.
    std::string shape(const ZuvEventTree& tree, int id) {
        std::string text;
        for (int child : tree.getItem(id).getChildren()) {
            ZuvObject* shown = rowObject(tree, child);
            text += (text.empty() ? "" : " ") + VwWideToLocal(shown->getName(0));
            // Recurses only into items with children, so leaves print as bare names.
            if (tree.getItem(child).getChildCount() > 0) text += " {" + shape(tree, child) + "}";
        }
        return text;
    }

    FixtureDatabase fixture{"events"};
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    ZuvUIdent war, start, battle, skirmish, lost, truce, finish, peace, jean;
};

TEST_F(EventTreeTest, RowsOfAViewWithWhatTheirReferencesDesignate) {
    // Battle, though given a row, shows only inside War, and Lost, with no time, shows nowhere;
    // Start and Finish stay out of the children and become War's BEGIN and END.
    const ZuvEventTree::Rows rows = {
        {1, &object(war)}, {2, &object(battle)}, {3, &object(jean)}, {4, &object(lost)}};
    const ZuvEventTree tree(rows, nullptr, group);
    EXPECT_EQ(shape(tree, 0), "War {Battle {Skirmish} Truce} Jean {Battle}");

    const int warItem = tree.getFirstRow();
    EXPECT_EQ(tree.getItem(warItem).getData(ZuvTreeItem::BEGIN), &object(start));
    EXPECT_EQ(tree.getItem(warItem).getData(ZuvTreeItem::END), &object(finish));
    // Jean's row holds the relation object of the link, not the event.
    const int jeanItem = *std::next(tree.getRoot().getChildren().begin());
    ZuvObject* relation = rowObject(tree, tree.getItem(jeanItem).getChildren().front());
    EXPECT_EQ(relation->getOId().getKind(), ZUV_RELATION);
    // Items come collapsed: only the top-level rows show.
    EXPECT_EQ(tree.countVisible(), 2);
}

// A tie into another open database shows its relation, which lives beside
// the tie's holder, whatever the target's database holds under the same id;
// an aggregated event that a file names and lacks shows nothing.
TEST_F(EventTreeTest, ATieShowsTheRelationBesideItsHolderAndALackingEventNothing) {
    FixtureDatabase other("other");
    // Linking cousin to stranger first gives the next relation in other the same local id as
    // Jean's second link in the fixture, as the assert checks. Both relations are then named and
    // dated, so either one could show.
    const ZuvUIdent cousin = other.addPerson(L"Cousin");
    const ZuvUIdent stranger = other.addPerson(L"Stranger");
    other.link(cousin, stranger);
    const ZuvUIdent wrong(other.dbid(), other.link(stranger, cousin).getRelid(), ZUV_RELATION);
    const ZuvUIdent right(fixture.dbid(), fixture.link(jean, cousin).getRelid(), ZUV_RELATION);
    ASSERT_EQ(right.getLid(), wrong.getLid());
    for (const auto& [relation, name] : {std::pair{right, L"Right"}, std::pair{wrong, L"Wrong"}}) {
        ZuvObject& shown = *group.findObject(relation);
        shown.setName(0, name);
        shown.setWhen(EventTime("1900"));
    }
    // Event 99 does not exist in the fixture, and War gains no child for it.
    fixture.aggregate(war, ZuvUIdent(fixture.dbid(), 99, ZUV_EVENT));

    const ZuvEventTree::Rows rows = {{1, &object(war)}, {2, &object(jean)}};
    const ZuvEventTree tree(rows, nullptr, group);
    // Jean shows Right, the relation in its own database, not Wrong, which shares the local id in
    // other.
    EXPECT_EQ(shape(tree, 0), "War {Battle {Skirmish} Truce} Jean {Battle Right}");
}

TEST_F(EventTreeTest, TopLevelObjectsOnlyAndFilteredAtTheTop) {
    // Battle and Lost answer true yet make no top-level item, since they sit under War. Unknown,
    // Peace rejected by onlyWar, and null answer false; the count of 0 confirms that nothing was
    // made.
    ZuvEventTree tree(ZuvEventTree::Rows{}, nullptr, group);
    const IdentFilter onlyWar({war});
    EXPECT_TRUE(tree.add(&object(battle), group, nullptr));
    EXPECT_TRUE(tree.add(&object(lost), group, nullptr));
    EXPECT_FALSE(tree.add(&object(fixture.addEvent(L"Unknown")), group, nullptr));
    EXPECT_FALSE(tree.add(&object(peace), group, &onlyWar));
    EXPECT_FALSE(tree.add(nullptr, group, nullptr));
    EXPECT_EQ(tree.getItemCount(), 0);
    // Below the top the filter is only handed on.
    EXPECT_FALSE(tree.add(&object(war), group, &onlyWar));
    EXPECT_EQ(shape(tree, 0), "War {Battle {Skirmish} Truce}");
}

TEST_F(EventTreeTest, InsertingMarkersAndExpandingParents) {
    ZuvEventTree tree(ZuvEventTree::Rows{}, nullptr, group);
    const int peaceItem = tree.newItem(&object(peace), true);
    ZuvTreeItem& item = tree.getItem(peaceItem);
    // An end marker fills END and returns 0 without making a child or expanding the item; a null
    // object also returns 0.
    EXPECT_EQ(tree.insertObject(&object(finish), item, group, nullptr, true, true), 0);
    EXPECT_EQ(item.getData(ZuvTreeItem::END), &object(finish));
    EXPECT_EQ(item.getChildCount(), 0);
    EXPECT_FALSE(item.isExpanded());
    EXPECT_EQ(tree.insertObject(nullptr, item, group, nullptr, true, true), 0);

    // With the last flag false, Battle is inserted without its Skirmish; inserting a child expands
    // Peace, so countVisible reaches 2.
    const int added = tree.insertObject(&object(battle), item, group, nullptr, true, false);
    EXPECT_EQ(item.getChildCount(), 1);
    EXPECT_EQ(item.getChildren().front(), added);
    EXPECT_TRUE(item.isExpanded());
    EXPECT_EQ(tree.getItem(added).getChildCount(), 0);
    EXPECT_EQ(tree.getItem(added).getParentId(), peaceItem);
    EXPECT_EQ(tree.countVisible(), 2);
}

TEST_F(EventTreeTest, ACycleOfAggregationsEnds) {
    // Skirmish now aggregates War, closing a loop, and clearing War's parent ident keeps War at
    // the top. War appears only once in the shape, so the walk stops at the repeat.
    fixture.aggregate(skirmish, war);
    object(war).setPOId(ZuvUIdent());
    const ZuvEventTree tree(ZuvEventTree::Rows{{1, &object(war)}}, nullptr, group);
    EXPECT_EQ(shape(tree, 0), "War {Battle {Skirmish} Truce}");
}

TEST_F(EventTreeTest, AllEventsOfOneDatabaseOrOfTheGroup) {
    FixtureDatabase other("other");
    other.addEvent(L"Elsewhere", "1700");
    // A tree of one database holds its events: Peace stands alone, while the timeless Lost and the
    // person Jean are absent.
    const ZuvEventTree own(fixture.database());
    EXPECT_EQ(shape(own, 0), "War {Battle {Skirmish} Truce} Peace");
    // The group's tree also holds other's Elsewhere; the order between databases is not checked.
    const ZuvEventTree all(group);
    const std::string shapes = shape(all, 0);
    EXPECT_NE(shapes.find("War {Battle {Skirmish} Truce}"), std::string::npos);
    EXPECT_NE(shapes.find("Elsewhere"), std::string::npos);
}

TEST_F(EventTreeTest, FindingRemovingAndCollecting) {
    // Two War rows give ids 1 to 4 to the first War, Battle, Skirmish and Truce, and 5 onward to
    // the second War.
    ZuvEventTree tree(ZuvEventTree::Rows{{1, &object(war)}, {2, &object(war)}}, nullptr, group);
    std::list<int> ids = {99};
    // The list is cleared before it is filled, so the 99 is gone.
    tree.findItemsOfObject(war, ids);
    EXPECT_EQ(ids, (std::list<int>{1, 5}));
    // A database ident is answered with the root, id 0.
    tree.findItemsOfObject(ZuvUIdent(3, 0, ZUV_DB), ids);
    EXPECT_EQ(ids, std::list<int>{0});
    EXPECT_EQ(tree.findItemIdOfObject(skirmish), 3);
    // An object without an item gives id 0, and getItemOfObject then gives an item with no
    // children.
    EXPECT_EQ(tree.findItemIdOfObject(peace), 0);
    EXPECT_EQ(tree.getItemOfObject(peace).getChildCount(), 0);
    EXPECT_EQ(&tree.getItemOfObject(war), &tree.getItem(1));

    // Item 2 is Battle, which holds no marker, so removing Start there fails. Item 0 clears the
    // first War's BEGIN, item 5 clears the second's, and a further search finds none.
    EXPECT_FALSE(tree.removeSubObject(ZuvUIdent(), 0));
    EXPECT_FALSE(tree.removeSubObject(start, 2));
    EXPECT_TRUE(tree.removeSubObject(start, 0));
    EXPECT_EQ(tree.getItem(1).getData(ZuvTreeItem::BEGIN), nullptr);
    EXPECT_TRUE(tree.removeSubObject(start, 5));
    EXPECT_FALSE(tree.removeSubObject(start, 0));
    EXPECT_TRUE(tree.removeSubObject(finish, 1));

    const IdentFilter truceFilter({truce});
    const IdentFilter skirmishFilter({skirmish, truce});
    std::list<ZuvObject*> found;
    // From item 1 only the first War's subtree is searched; Truce, accepted by both filters, is
    // listed once, in tree order after Skirmish.
    tree.collectMatching(1, {&truceFilter, &skirmishFilter}, found);
    EXPECT_EQ(found, (std::list<ZuvObject*>{&object(skirmish), &object(truce)}));
    found.clear();
    // From the root both War rows are searched, so Truce is found once under each.
    tree.collectMatching(0, {&truceFilter}, found);
    EXPECT_EQ(found, (std::list<ZuvObject*>{&object(truce), &object(truce)}));
}

TEST_F(EventTreeTest, ItemDumpShowsTheObjectsIdentifier) {
    const ZuvEventTree tree(ZuvEventTree::Rows{{1, &object(peace)}}, nullptr, group);
    LogCapture log;
    // The dump prints the object's ident in brackets, followed by the tree's address in hex.
    vwout() << tree.getItem(1) << vwendl;
    std::ostringstream ident;
    ident << " [" << peace << "], tree=0x";
    EXPECT_NE(log.text().find(ident.str()), std::string::npos) << log.text();
}

}  // namespace
