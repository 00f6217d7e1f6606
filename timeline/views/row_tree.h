#pragma once

#include "timeline/views/segmented_vector.h"

#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class AbstractZuvTree;
class VwOstream;
class ZuvObject;
class ZuvUIdent;

class ZuvChildRange;

// One row of a view's tree: the object it shows (data 0) and the begin and
// end markers attached to it (data 1 and 2), its children, and whether they
// are shown. Children keep the position they got when added: positions are
// never renumbered, so removals leave gaps. A child put before another stands
// there with a position past every one given. The objects belong to their
// databases.
class ZuvTreeItem {
  public:
    enum DataKey { OBJECT = 0, BEGIN = 1, END = 2 };
    // Pairs of child id and position sorted by id, or of position and child
    // id in the children's order.
    using ChildOrder = std::vector<std::pair<int, int>>;

    // The root form: id 0, expanded, in no tree.
    ZuvTreeItem() = default;
    // A collapsed item directly below the root.
    ZuvTreeItem(int id, AbstractZuvTree* tree, ZuvObject* object);
    // Copies everything but the clean flag, which a copy never has.
    ZuvTreeItem(const ZuvTreeItem& other);
    ZuvTreeItem& operator=(const ZuvTreeItem& other);
    virtual ~ZuvTreeItem() = default;

    int getId() const { return id; }
    int getParentId() const { return pid; }
    void setParentId(int parentId) { pid = parentId; }
    bool isExpanded() const { return exp; }
    // The tree that holds the item keeps its expanded items.
    void setExpanded(bool expanded);
    void toggleExpanded() { setExpanded(!exp); }
    bool isClean() const { return clean; }
    void setClean(bool isClean) { clean = isClean; }
    const AbstractZuvTree* getTree() const { return tree; }
    // The child ids in order.
    ZuvChildRange getChildren() const;
    int getChildCount() const { return kids ? kids->count : 0; }
    // Child id to position, by id.
    ChildOrder getChildPositions() const;
    // Position to child id, in the children's order.
    ChildOrder getChildSequence() const;
    // -1 for an id that is no child.
    int getChildPosition(int childId) const;

    // The object under the key, null when there is none.
    ZuvObject* getData(int key) const;
    void setData(DataKey key, ZuvObject* object);

    // Appends the child at the highest position plus 1 (a child added again
    // moves there); in a tree, the child's item takes this item as its parent.
    bool addChild(int childId);
    // The same, but the child stands just before another one; appended when
    // `beforeId` is no child.
    bool insertChild(int childId, int beforeId);
    // Room for that many children in all, when they are known in advance.
    void reserveChildren(std::size_t count);
    bool removeChild(int childId);
    void clearChildren();
    // Forgets the first begin or end marker that is the object of the ident.
    bool removeSubObject(const ZuvUIdent& ident);

    // The child at the next higher position, 0 after the last one or for an
    // id that is no child.
    int getNextChild(int childId) const;
    // The row that follows this item's subtree, 0 at the end of the rows.
    int getNextAfter() const;
    // 0 for an item directly below the root.
    int getDepth() const;
    bool isNested() const { return getDepth() != 0; }
    // The rows shown below this item; without `all` the last child's own
    // rows are left out, which gives the length of the line joining the item
    // to its last child.
    int countRowsBelow(bool all) const;

  private:
    friend class ZuvChildRange;
    // The children as a list linked through a table by child id: the root of
    // a large view takes a row in or out of any place without moving the
    // others.
    struct ChildLink {
        int previous = 0;
        int next = 0;
        int position = 0;
    };
    struct ChildList {
        std::unordered_map<int, ChildLink> links;
        int first = 0;
        int last = 0;
        int count = 0;
        int lastPosition = -1;
    };
    const ChildLink* findChild(int childId) const;
    // Links a child that is not one yet, before `beforeId` (at the end when
    // that is no child).
    void linkChild(int childId, int beforeId);

    int id = 0;
    int pid = 0;
    // Held in place: a map here cost a node per row when a large view is built.
    std::array<ZuvObject*, 3> data{};
    // Most items have no children: held apart, so that the items of a large
    // view stay small enough to be built and freed at memory speed.
    std::unique_ptr<ChildList> kids;
    AbstractZuvTree* tree = nullptr;
    bool exp = true;
    bool clean = false;
};

// The items of a tree by id, below an embedded root of id 0. The rows on
// screen are the pre-order walk of the items that descends only into
// expanded ones. Every id that the tree does not hold reads as an empty item.
class AbstractZuvTree {
  public:
    AbstractZuvTree() = default;
    // Items point back at their tree: a tree is never copied.
    AbstractZuvTree(const AbstractZuvTree&) = delete;
    AbstractZuvTree& operator=(const AbstractZuvTree&) = delete;
    virtual ~AbstractZuvTree();

    // The id is the lowest one freed by a deletion, or the next one past every
    // id given: a view that follows edits frees and makes items all the time,
    // and its memory stays in proportion to the items it holds.
    int newItem(ZuvObject* object, bool underRoot);
    // The item of the id (the root for id 0), or an empty item for an id
    // that the tree does not hold; the reference stays valid while the item
    // exists.
    ZuvTreeItem& getItem(int id);
    const ZuvTreeItem& getItem(int id) const;
    ZuvTreeItem& getRoot() { return root; }
    const ZuvTreeItem& getRoot() const { return root; }
    // Calls the visit with every item held, by rising id, until it returns
    // false.
    template <typename Visit>
    void visitItems(Visit&& visit) const {
        visitHeld(*this, visit);
    }
    template <typename Visit>
    void visitItems(Visit&& visit) {
        visitHeld(*this, visit);
    }
    int getItemCount() const { return held; }
    // The ids given so far, held or free: what the tree's memory grows with.
    int getSlotCount() const { return static_cast<int>(slots.size()); }

    // Removes the item and its whole subtree; false for an id not held.
    bool deleteItem(int id);
    // Removes the item's subtree, keeping the item.
    bool clearItem(int id);
    // Forgets every item, with a fresh root.
    void clear();

    int getFirstRow() const;
    int getNextRow(int id) const;
    // Rows are only walked forwards: this throws the integer 0.
    int getPreviousRow(int id) const;
    // The id of row n, 0 for a negative n or past the last row.
    int getRowItem(int n) const;
    // The row of the id, -1 when it is not on a row.
    int getRowIndex(int id) const;
    int getCurrent() const { return current; }
    // n rows on from the current one; a negative n throws the integer 0.
    int move(int n) const;

    // The rows shown below the root or an item, counting stopped at the
    // limit unless it is -1.
    int countVisible() const { return countVisible(root, -1); }
    int countVisible(int limit) const { return countVisible(root, limit); }
    int countVisible(const ZuvTreeItem& item, int limit) const;
    bool hasVisibleRows(int n) const { return countVisible(n) == n; }

    // Every item but the root.
    void expandAll();
    void collapseAll();

  protected:
    // What every missing id reads as: a fresh empty item each time.
    static ZuvTreeItem& emptyItem();
    // Told of every item about to go, and of the whole tree being emptied,
    // so that a tree keeping its own records of items can drop them.
    virtual void releaseItem(int /*id*/) {}
    virtual void releaseAll() {}

  private:
    friend class ZuvTreeItem;
    static bool isHeld(const ZuvTreeItem& item) { return item.getId() != 0; }
    // Told by an item whose expanded flag may have changed.
    void noteExpanded(const ZuvTreeItem& item);
    // The rows below the root, counted through the expanded items alone.
    int countRows(int limit) const;
    // Whether the children of an expanded item are rows: every item above it,
    // found through the parent ids as the row walk climbs, is expanded and
    // lists the one below.
    bool showsChildren(const ZuvTreeItem& item) const;
    template <typename Tree, typename Visit>
    static void visitHeld(Tree& tree, Visit& visit) {
        for (std::size_t index = 0; index < tree.slots.size(); ++index) {
            auto& item = tree.slots[index];
            if (isHeld(item) && !visit(item)) return;
        }
    }
    const ZuvTreeItem* findItem(int id) const;
    ZuvTreeItem* findItem(int id);

    // Ids are dense: the item of id n is in slot n - 1, and a free slot holds
    // an item of id 0. Segmented, so that a large view takes a few
    // allocations, and an item never moves while others are added, so that
    // references to it stay valid.
    ZuvSegmentedVector<ZuvTreeItem> slots;
    // The ids of the free slots, the lowest on top.
    std::priority_queue<int, std::vector<int>, std::greater<>> freeIds;
    int held = 0;
    // The ids of the held items that are expanded: the rows of a large view
    // whose items are mostly collapsed are counted without a walk over them.
    std::unordered_set<int> expanded;
    ZuvTreeItem root;
    int current = 0;
};

// The child ids of an item, in order: valid while the item keeps its children.
class ZuvChildRange {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int*;
        using reference = int;
        iterator() = default;
        iterator(const ZuvTreeItem::ChildList* list, int id) : list(list), id(id) {}
        int operator*() const { return id; }
        iterator& operator++();
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return id == other.id; }

      private:
        const ZuvTreeItem::ChildList* list = nullptr;
        int id = 0;
    };

    explicit ZuvChildRange(const ZuvTreeItem::ChildList* list) : list(list) {}
    iterator begin() const { return {list, front()}; }
    iterator end() const { return {list, 0}; }
    // 0 when there is no child.
    int front() const { return list ? list->first : 0; }
    bool empty() const { return front() == 0; }
    std::size_t size() const { return list ? list->count : 0; }

  private:
    const ZuvTreeItem::ChildList* list;
};

VwOstream& operator<<(VwOstream& stream, const ZuvTreeItem& item);
VwOstream& operator<<(VwOstream& stream, const AbstractZuvTree& tree);
