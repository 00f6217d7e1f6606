/*
 * Tests AbstractZuvTree and ZuvTreeItem on items built by hand with no objects behind them. The
 * tests cover: rows as the pre-order walk of expanded items; the row count checked against an
 * independent walk during random edits; id reuse and child order; subtree deletion and its log;
 * lookup of unknown ids; copying; and the dump format. The fixture's child helper makes an item
 * and appends it to a parent. Its rows helper follows getFirstRow and getNextRow until 0. Id 0 is
 * the root throughout.
 */
#include "timeline/views/row_tree.h"

#include "base/output_stream.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using urdal::test::LogCapture;

// Copies the range into a vector so that EXPECT_EQ can compare and print it.
std::vector<int> children(const ZuvTreeItem& item) {
    const ZuvChildRange range = item.getChildren();
    return {range.begin(), range.end()};
}

// Items built by hand; the rows show no objects.
class RowTreeTest : public testing::Test {
  protected:
    // Passing true to newItem puts the item under the root, as the Dumps test's root child list
    // {1} shows. Here false is passed and the item is attached to the given parent by hand.
    int child(int parent) {
        const int id = tree.newItem(nullptr, false);
        tree.getItem(parent).addChild(id);
        return id;
    }
    // 0 ends the walk, so an empty tree gives no ids.
    std::vector<int> rows() const {
        std::vector<int> ids;
        for (int id = tree.getFirstRow(); id != 0; id = tree.getNextRow(id)) ids.push_back(id);
        return ids;
    }

    AbstractZuvTree tree;
};

// On an empty tree, move(-1) and getPreviousRow(1) throw an int, while the other queries answer 0,
// -1 or false.
TEST_F(RowTreeTest, EmptyTree) {
    EXPECT_EQ(tree.getFirstRow(), 0);
    EXPECT_EQ(tree.countVisible(), 0);
    EXPECT_EQ(tree.getRowItem(0), 0);
    EXPECT_EQ(tree.getRowIndex(5), -1);
    EXPECT_EQ(tree.move(0), 0);
    EXPECT_THROW(tree.move(-1), int);
    EXPECT_THROW(tree.getPreviousRow(1), int);
    EXPECT_FALSE(tree.deleteItem(3));
}

// Before expandAll only the three top items are rows. After it, each item comes right before its
// children, so 10 follows 4. countVisible(4) stops at 4 rows, and getRowItem(2), the third row, is
// 10.
TEST_F(RowTreeTest, RowsAreThePreOrderWalkOfExpandedItems) {
    // 1 {4 {10}, 5}, 2 {6, 7}, 3 {8, 9}
    for (int i = 0; i < 3; ++i) tree.newItem(nullptr, true);
    for (int parent = 1; parent <= 3; ++parent) {
        child(parent);
        child(parent);
    }
    child(4);
    EXPECT_EQ(tree.countVisible(), 3);
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3}));

    tree.expandAll();
    EXPECT_EQ(tree.countVisible(), 10);
    EXPECT_EQ(tree.countVisible(4), 4);
    EXPECT_TRUE(tree.hasVisibleRows(10));
    EXPECT_FALSE(tree.hasVisibleRows(11));
    EXPECT_EQ(rows(), (std::vector<int>{1, 4, 10, 5, 2, 6, 7, 3, 8, 9}));
    EXPECT_EQ(tree.getRowItem(2), 10);
    EXPECT_EQ(tree.getRowItem(10), 0);
    EXPECT_EQ(tree.getRowItem(-1), 0);
    EXPECT_EQ(tree.getRowIndex(5), 3);

    // Collapsing 4 hides 10, and toggling the expanded 2 hides 6 and 7, leaving seven rows.
    tree.getItem(4).setExpanded(false);
    tree.getItem(2).toggleExpanded();
    EXPECT_EQ(rows(), (std::vector<int>{1, 4, 5, 2, 3, 8, 9}));
    EXPECT_EQ(tree.getRowIndex(10), -1);
    EXPECT_EQ(tree.getNextRow(99), 0);

    // Top-level items have depth 0, and isNested is false for them.
    EXPECT_EQ(tree.getItem(10).getDepth(), 2);
    EXPECT_EQ(tree.getItem(4).getDepth(), 1);
    EXPECT_EQ(tree.getItem(1).getDepth(), 0);
    EXPECT_TRUE(tree.getItem(10).isNested());
    EXPECT_FALSE(tree.getItem(3).isNested());

    // collapseAll leaves the root expanded, so the top-level items remain rows.
    tree.collapseAll();
    EXPECT_EQ(tree.countVisible(), 3);
    EXPECT_TRUE(tree.getRoot().isExpanded());
}

// The rows as the pre-order walk counts them, beside the tree's own count.
int walkedRows(const AbstractZuvTree& tree, const ZuvTreeItem& item) {
    if (!item.isExpanded()) return 0;
    int rows = item.getChildCount();
    for (int child : item.getChildren()) rows += walkedRows(tree, tree.getItem(child));
    return rows;
}

TEST_F(RowTreeTest, RowCountFollowsEveryExpansionAdditionAndDeletion) {
    // A fixed seed makes a step number reported by SCOPED_TRACE repeatable.
    std::mt19937 random(7);
    // Draws uniformly from 0 to count inclusive. pick(9) thus has ten outcomes: three make top
    // items, two make children, two toggle, one deletes, one replaces and one occasionally expands
    // or collapses all.
    const auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count)(random);
    };
    std::vector<int> ids;
    int peak = 0;
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        // ids is never pruned, so last may name an item already deleted, and it is 0, the root,
        // while ids is empty.
        const int last = ids.empty() ? 0 : ids[pick(static_cast<int>(ids.size()) - 1)];
        switch (pick(9)) {
            case 0:
            case 1:
            case 2:
                ids.push_back(tree.newItem(nullptr, true));
                break;
            case 3:
            case 4:
                ids.push_back(child(last));
                break;
            case 5:
            case 6:
                tree.getItem(last).toggleExpanded();
                break;
            case 7:
                tree.deleteItem(last);
                break;
            case 8:
                // An expanded item in its place, under the same parent, without
                // the children.
                if (last != 0) {
                    // The assignment replaces the stored item, so the replacement lists none of
                    // the old children. The row counts below must then leave out those children's
                    // rows.
                    ZuvTreeItem fresh(last, &tree, nullptr);
                    fresh.setParentId(tree.getItem(last).getParentId());
                    fresh.setExpanded(true);
                    tree.getItem(last) = fresh;
                }
                break;
            default:
                // In this branch, every 50th step expands or collapses everything. Every 500th
                // step flips the root; when the root is collapsed, walkedRows counts no rows at
                // all.
                if (step % 50 == 0) pick(1) ? tree.expandAll() : tree.collapseAll();
                if (step % 500 == 0) tree.getRoot().toggleExpanded();
                break;
        }
        // Freed ids are taken before new ones: the tree never holds more
        // slots than it once held items.
        peak = std::max(peak, tree.getItemCount());
        ASSERT_EQ(tree.getSlotCount(), peak);
        const int rows = walkedRows(tree, tree.getRoot());
        ASSERT_EQ(tree.countVisible(), rows);
        // A capped count: with 9 rows countVisible(5) must give 5, and with 0 rows countVisible(1)
        // must give 0.
        ASSERT_EQ(tree.countVisible(rows / 2 + 1), std::min(rows, rows / 2 + 1));
        ASSERT_TRUE(tree.hasVisibleRows(rows));
        ASSERT_FALSE(tree.hasVisibleRows(rows + 1));
    }
}

// The tree is item {a {a1}, b {b1 {b2}}}. With true all five rows below count. With false the last
// child's own rows, b1 and b2, are left out, leaving a, a1 and b: 3.
TEST_F(RowTreeTest, RowsBelowAnItemLeaveOutTheLastChildsOwnRows) {
    const int item = tree.newItem(nullptr, true);
    const int a = child(item);
    const int b = child(item);
    child(a);
    child(child(b));
    tree.expandAll();
    EXPECT_EQ(tree.getItem(item).countRowsBelow(true), 5);
    EXPECT_EQ(tree.getItem(item).countRowsBelow(false), 3);
    tree.getItem(item).setExpanded(false);
    EXPECT_EQ(tree.getItem(item).countRowsBelow(true), 0);
}

// Freed ids return lowest first, but a reused id joins its parent at the end of the child list
// rather than at its old place.
TEST_F(RowTreeTest, IdsComeBackButPositionsDoNot) {
    const int parent = tree.newItem(nullptr, true);
    const int first = child(parent);
    const int middle = child(parent);
    const int last = child(parent);
    EXPECT_TRUE(tree.deleteItem(last));
    EXPECT_EQ(tree.newItem(nullptr, false), last);
    tree.getItem(parent).addChild(last);

    EXPECT_TRUE(tree.deleteItem(middle));
    const int added = child(parent);
    const ZuvTreeItem& item = tree.getItem(parent);
    EXPECT_EQ(children(item), (std::vector<int>{first, last, added}));
    EXPECT_EQ(added, middle);
    EXPECT_EQ(item.getChildPosition(added), 3);  // not the freed 1
    EXPECT_EQ(item.getNextChild(first), last);
    EXPECT_EQ(item.getNextChild(added), 0);
    EXPECT_EQ(tree.getItem(added).getParentId(), parent);
}

// Checks two things. Adding 5000 children must not move the parent's stored item, so the reference
// stays valid. Deleting every second child must leave the rest at their first positions and
// chained in order by getNextChild.
TEST_F(RowTreeTest, ManyItemsStayInPlaceAndKeepTheirPositionsThroughGaps) {
    const int parent = tree.newItem(nullptr, true);
    ZuvTreeItem& item = tree.getItem(parent);
    std::vector<int> children;
    for (int i = 0; i < 5000; ++i) children.push_back(child(parent));
    ASSERT_EQ(&tree.getItem(parent), &item);
    ASSERT_EQ(item.getChildCount(), 5000);
    for (std::size_t i = 1; i < children.size(); i += 2) ASSERT_TRUE(tree.deleteItem(children[i]));
    EXPECT_EQ(tree.getItemCount(), 1 + 2500);
    EXPECT_EQ(item.getChildCount(), 2500);
    for (std::size_t i = 0; i + 2 < children.size(); i += 2) {
        ASSERT_EQ(item.getChildPosition(children[i]), static_cast<int>(i));
        ASSERT_EQ(item.getNextChild(children[i]), children[i + 2]);
    }
    EXPECT_EQ(item.getChildPosition(children[1]), -1);
    tree.expandAll();
    EXPECT_EQ(tree.countVisible(), 1 + 2500);
    // The freed ids come back lowest first, before any new one, each child
    // appended after the one before it.
    int last = children[4998];
    for (std::size_t i = 1; i < children.size(); i += 2) {
        ASSERT_EQ(child(parent), children[i]);
        ASSERT_EQ(item.getNextChild(last), children[i]);
        last = children[i];
    }
    // Once all 2500 freed ids are reused, the next id is one past the highest ever handed out, and
    // the slot count matches it.
    EXPECT_EQ(tree.newItem(nullptr, false), children.back() + 1);
    EXPECT_EQ(tree.getSlotCount(), children.back() + 1);
}

// Order follows the addChild calls, not the ids, so ids[3] is the first row. Removing ids[2]
// leaves a gap that no one fills: ids[0] keeps position 3.
TEST_F(RowTreeTest, ChildrenAddedWithFallingIdsFollowTheirPositions) {
    const int parent = tree.newItem(nullptr, true);
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(tree.newItem(nullptr, false));
    ZuvTreeItem& item = tree.getItem(parent);
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) item.addChild(*id);
    item.setExpanded(true);
    EXPECT_EQ(rows(), (std::vector<int>{parent, ids[3], ids[2], ids[1], ids[0]}));
    EXPECT_TRUE(item.removeChild(ids[2]));
    EXPECT_EQ(item.getNextChild(ids[3]), ids[1]);
    EXPECT_EQ(item.getChildPosition(ids[0]), 3);
    // A child added again moves to the end.
    item.addChild(ids[3]);
    EXPECT_EQ(item.getChildPosition(ids[3]), 4);
    EXPECT_EQ(item.getNextChild(ids[0]), ids[3]);
}

// Deleting top also removes inner and leaf. The log must hold an id line for each of the three and
// name clearItem. A second deletion of leaf fails because it is gone.
TEST_F(RowTreeTest, DeletingAnItemDeletesAndLogsItsSubtree) {
    const int top = tree.newItem(nullptr, true);
    const int kept = tree.newItem(nullptr, true);
    const int inner = child(top);
    const int leaf = child(inner);
    LogCapture log;
    EXPECT_TRUE(tree.deleteItem(top));
    const std::string text = log.text();
    for (int id : {top, inner, leaf}) {
        SCOPED_TRACE(id);
        EXPECT_NE(text.find("id=" + std::to_string(id) + "\n"), std::string::npos);
    }
    EXPECT_NE(text.find("\"AbstractZuvTree::clearItem\""), std::string::npos);
    EXPECT_EQ(tree.getItemCount(), 1);
    EXPECT_EQ(children(tree.getRoot()), std::vector<int>{kept});
    EXPECT_FALSE(tree.deleteItem(leaf));
}

// getItem on an unknown id answers with a fresh item. Changes made to 42's item do not appear on
// 43's, which has no children and is expanded. Id 0 returns the root itself.
TEST_F(RowTreeTest, MissingIdsReadAsAFreshEmptyItem) {
    ZuvTreeItem& missing = tree.getItem(42);
    missing.addChild(7);
    missing.setExpanded(false);
    const ZuvTreeItem& again = tree.getItem(43);
    EXPECT_EQ(again.getChildCount(), 0);
    EXPECT_TRUE(again.isExpanded());
    EXPECT_EQ(&tree.getItem(0), &tree.getRoot());
}

// Copy construction and copy assignment both drop the clean flag but keep the children.
TEST_F(RowTreeTest, CopiesAreNeverClean) {
    ZuvTreeItem item(3, &tree, nullptr);
    item.setClean(true);
    item.addChild(9);
    ZuvTreeItem copy(item);
    EXPECT_FALSE(copy.isClean());
    EXPECT_EQ(children(copy), std::vector<int>{9});
    EXPECT_FALSE(copy.isExpanded());
    copy.setClean(true);
    copy = item;
    EXPECT_FALSE(copy.isClean());
}

// Deleting id 2 leaves items 1 and 3, and pointers are masked as 0xP so that the dump compares
// exactly. Item 3 keeps position 1 in the dump although it is now top's only child.
TEST_F(RowTreeTest, Dumps) {
    const int top = tree.newItem(nullptr, true);
    child(top);
    child(top);
    tree.deleteItem(2);
    tree.getItem(top).setExpanded(true);
    LogCapture log;
    vwout() << tree << vwendl;
    const std::string text = std::regex_replace(log.text(), std::regex("0x[0-9a-f]+"), "0xP");
    const std::string dashes(36, '-');
    EXPECT_EQ(text, dashes + "\n" +
                        "ths=0xP, root: [id=0, pid=0, exp=true, clean=false, data=0xP, "
                        "tree=0xP, childs=1 {1,}, cpos={(1,0),}, seq={(0,1),}]\n"
                        "item[1]=[id=1, pid=0, exp=true, clean=false, data=0xP, tree=0xP, "
                        "childs=1 {3,}, cpos={(3,1),}, seq={(1,3),}]\n"
                        "item[3]=[id=3, pid=1, exp=false, clean=false, data=0xP, tree=0xP, "
                        "childs=0 {}, cpos={}, seq={}]\n" +
                        dashes + "\n");
}

}  // namespace
