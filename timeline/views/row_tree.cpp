/*
 * Keeps a tree of rows whose items live in a vector at slot id − 1; id 0 is the root, and deleted
 * ids are reused. Each item holds its children as a doubly linked list stored in a table keyed by
 * child id. Every link carries a position stamped when the child is linked. Items report expansion
 * changes to their tree, which keeps the expanded ids in a set. The tree counts rows from that set
 * and walks them depth first through expanded items.
 */
#include "timeline/views/row_tree.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/object.h"
#include "timeline/views/sorted_pairs.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <utility>

namespace {

constexpr int kTraceLevel = 100;
// A pointer as hexadecimal digits, to follow a "0x" of the dump.
std::string hexDigits(const void* pointer) {
    std::ostringstream text;
    text << std::hex << reinterpret_cast<std::uintptr_t>(pointer);
    return text.str();
}

}  // namespace

ZuvTreeItem::ZuvTreeItem(int id, AbstractZuvTree* tree, ZuvObject* object)
    : id(id), tree(tree), exp(false) {
    data[OBJECT] = object;
}

// The child list is deep-copied so the two items never share links; clean is not copied.
ZuvTreeItem::ZuvTreeItem(const ZuvTreeItem& other)
    : id(other.id),
      pid(other.pid),
      data(other.data),
      kids(other.kids ? std::make_unique<ChildList>(*other.kids) : nullptr),
      tree(other.tree),
      exp(other.exp) {}

// Assignment leaves the item unclean and re-reports its expansion. The tree acts on that only when
// this object is the one it holds at that id.
ZuvTreeItem& ZuvTreeItem::operator=(const ZuvTreeItem& other) {
    if (this == &other) return *this;
    exp = other.exp;
    id = other.id;
    pid = other.pid;
    data = other.data;
    kids = other.kids ? std::make_unique<ChildList>(*other.kids) : nullptr;
    tree = other.tree;
    clean = false;
    if (tree != nullptr) tree->noteExpanded(*this);
    return *this;
}

void ZuvTreeItem::setExpanded(bool expanded) {
    exp = expanded;
    if (tree != nullptr) tree->noteExpanded(*this);
}

ZuvObject* ZuvTreeItem::getData(int key) const {
    // Keys outside OBJECT..END give null rather than indexing out of range.
    return key >= OBJECT && key <= END ? data[key] : nullptr;
}

void ZuvTreeItem::setData(DataKey key, ZuvObject* object) { data[key] = object; }

ZuvChildRange ZuvTreeItem::getChildren() const { return ZuvChildRange(kids.get()); }

ZuvChildRange::iterator& ZuvChildRange::iterator::operator++() {
    // The last child's next is 0, which ends the walk; at() throws on an id not in the list.
    id = list->links.at(id).next;
    return *this;
}

const ZuvTreeItem::ChildLink* ZuvTreeItem::findChild(int childId) const {
    if (!kids) return nullptr;
    const auto found = kids->links.find(childId);
    return found == kids->links.end() ? nullptr : &found->second;
}

bool ZuvTreeItem::addChild(int childId) { return insertChild(childId, 0); }

// Removing first turns re-inserting an existing child into a move. The child's item is then told
// its new parent.
bool ZuvTreeItem::insertChild(int childId, int beforeId) {
    if (!kids) kids = std::make_unique<ChildList>();
    removeChild(childId);
    linkChild(childId, beforeId);
    if (tree != nullptr) tree->getItem(childId).setParentId(id);
    return true;
}

// Each neighbour is looked up once: a large view links every row this way.
// References into the table stay valid as it grows.
void ZuvTreeItem::linkChild(int childId, int beforeId) {
    ChildList& list = *kids;
    const auto before = beforeId != 0 ? list.links.find(beforeId) : list.links.end();
    ChildLink* next = before != list.links.end() ? &before->second : nullptr;
    const int previousId = next != nullptr ? next->previous : list.last;
    ChildLink* previous = previousId != 0 ? &list.links.find(previousId)->second : nullptr;
    // Appended: the last child's position plus 1, as when children only come last.
    int position = list.lastPosition + 1;
    if (next == nullptr) position = previous != nullptr ? previous->position + 1 : 0;
    list.lastPosition = std::max(list.lastPosition, position);
    // Previous and next are ids, 0 meaning the list's end. Example: with A at 0 and B at 1,
    // inserting C before B gives C position 2, the highest stamp plus 1.
    list.links.emplace(childId, ChildLink{previousId, next != nullptr ? beforeId : 0, position});
    (previous != nullptr ? previous->next : list.first) = childId;
    (next != nullptr ? next->previous : list.last) = childId;
    ++list.count;
}

void ZuvTreeItem::reserveChildren(std::size_t count) {
    if (!kids) kids = std::make_unique<ChildList>();
    // Only the table is reserved; the list itself stays empty.
    kids->links.reserve(count);
}

bool ZuvTreeItem::removeChild(int childId) {
    const ChildLink* found = findChild(childId);
    if (found == nullptr) return false;
    // Copied because the erase below frees the stored link.
    const ChildLink link = *found;
    ChildList& list = *kids;
    (link.previous != 0 ? list.links[link.previous].next : list.first) = link.next;
    (link.next != 0 ? list.links[link.next].previous : list.last) = link.previous;
    list.links.erase(childId);
    // Positions and lastPosition are left unchanged, and the child keeps its parent id.
    --list.count;
    return true;
}

// Only the links go; the children's items stay in the tree.
void ZuvTreeItem::clearChildren() { kids.reset(); }

bool ZuvTreeItem::removeSubObject(const ZuvUIdent& ident) {
    // BEGIN is checked before END, and only the first match is cleared.
    for (const DataKey key : {BEGIN, END}) {
        ZuvObject*& marker = data[key];
        if (marker != nullptr && marker->getOId() == ident) {
            marker = nullptr;
            return true;
        }
    }
    return false;
}

int ZuvTreeItem::getChildPosition(int childId) const {
    const ChildLink* link = findChild(childId);
    return link == nullptr ? -1 : link->position;
}

ZuvTreeItem::ChildOrder ZuvTreeItem::getChildPositions() const {
    ChildOrder positions = getChildSequence();
    // Pairs become (child, position) and are ordered by child id.
    for (auto& [first, second] : positions) std::swap(first, second);
    std::ranges::sort(positions);
    return positions;
}

ZuvTreeItem::ChildOrder ZuvTreeItem::getChildSequence() const {
    ChildOrder sequence;
    // In list order, as (position, child).
    for (int child : getChildren()) sequence.emplace_back(getChildPosition(child), child);
    return sequence;
}

int ZuvTreeItem::getNextChild(int childId) const {
    const ChildLink* link = findChild(childId);
    return link == nullptr ? 0 : link->next;
}

// The next sibling, or else the next sibling of the nearest ancestor that has one. Example: for
// the last child of the last child of a top-level item T, this is T's next sibling, or 0. An item
// without a tree gives 0.
int ZuvTreeItem::getNextAfter() const {
    if (tree == nullptr) return 0;
    if (pid == 0) return tree->getRoot().getNextChild(id);
    const ZuvTreeItem& parent = tree->getItem(pid);
    const int next = parent.getNextChild(id);
    return next != 0 ? next : parent.getNextAfter();
}

int ZuvTreeItem::getDepth() const {
    int depth = 0;
    // A top-level item has depth 0; an item without a tree counts no further.
    for (const ZuvTreeItem* item = this; item->pid != 0 && item->tree != nullptr;
         item = &item->tree->getItem(item->pid)) {
        ++depth;
    }
    return depth;
}

int ZuvTreeItem::countRowsBelow(bool all) const {
    // Only the item's own flag is checked, not its ancestors'.
    if (!exp || tree == nullptr) return 0;
    int rows = getChildCount();
    for (int child : getChildren()) {
        // With all false, the last child's own rows are left out.
        if (!all && child == kids->last) break;
        rows += tree->getItem(child).countRowsBelow(true);
    }
    return rows;
}

AbstractZuvTree::~AbstractZuvTree() { clear(); }

int AbstractZuvTree::newItem(ZuvObject* object, bool underRoot) {
    // With no freed id, the new item takes the next slot. Otherwise the most recently freed id is
    // reused: after deleting 2 of items 1–3, the next item gets 2.
    int id = static_cast<int>(slots.size()) + 1;
    if (freeIds.empty()) {
        slots.emplace_back(id, this, object);
    } else {
        id = freeIds.top();
        freeIds.pop();
        slots[id - 1] = ZuvTreeItem(id, this, object);
    }
    ++held;
    if (underRoot) root.addChild(id);
    return id;
}

ZuvTreeItem& AbstractZuvTree::emptyItem() {
    // Whatever a caller did to the empty item before, every missing id reads
    // as a fresh one.
    static ZuvTreeItem empty;
    // Reset on every call, so writes made through a missing id are lost.
    empty = ZuvTreeItem();
    return empty;
}

const ZuvTreeItem* AbstractZuvTree::findItem(int id) const {
    // Ids run from 1 to the slot count; a vacated slot fails isHeld.
    if (id < 1 || static_cast<std::size_t>(id) > slots.size()) return nullptr;
    const ZuvTreeItem& item = slots[id - 1];
    return isHeld(item) ? &item : nullptr;
}

ZuvTreeItem* AbstractZuvTree::findItem(int id) {
    return const_cast<ZuvTreeItem*>(std::as_const(*this).findItem(id));
}

ZuvTreeItem& AbstractZuvTree::getItem(int id) {
    if (id == 0) return root;
    ZuvTreeItem* item = findItem(id);
    return item != nullptr ? *item : emptyItem();
}

const ZuvTreeItem& AbstractZuvTree::getItem(int id) const {
    if (id == 0) return root;
    const ZuvTreeItem* item = findItem(id);
    // Unlike emptyItem, never reset, since it cannot be written.
    static const ZuvTreeItem empty;
    return item != nullptr ? *item : empty;
}

bool AbstractZuvTree::deleteItem(int id) {
    VwTraceScope trace("\"AbstractZuvTree::deleteItem\"", __FILE__, __LINE__, kTraceLevel);
    VwFileLine(vwout(), __FILE__, __LINE__) << "id=" << id << vwendl;
    if (findItem(id) == nullptr) {
        // An unknown id may still be linked under the root, so it is taken off that list.
        root.removeChild(id);
        return false;
    }
    // The parent's link goes first, then the whole subtree through clearItem. Only then are the
    // slot and expansion forgotten and the id freed.
    getItem(getItem(id).getParentId()).removeChild(id);
    clearItem(id);
    releaseItem(id);
    expanded.erase(id);
    slots[id - 1] = ZuvTreeItem();
    freeIds.push(id);
    --held;
    return true;
}

bool AbstractZuvTree::clearItem(int id) {
    VwTraceScope trace("\"AbstractZuvTree::clearItem\"", __FILE__, __LINE__, kTraceLevel);
    if (vwout().isActive()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "id=" << id << ", " << getItem(id) << vwendl;
    }
    ZuvTreeItem& item = getItem(id);
    // deleteItem calls back into clearItem, so the whole subtree is deleted depth first.
    while (item.getChildCount() > 0) {
        const int child = item.getChildren().front();
        deleteItem(child);
        // A child that names another parent was not taken off this list.
        item.removeChild(child);
    }
    return true;
}

void AbstractZuvTree::clear() {
    // releaseAll runs while the slots still exist.
    releaseAll();
    slots.clear();
    freeIds = {};
    held = 0;
    expanded.clear();
    root = ZuvTreeItem();
}

int AbstractZuvTree::getFirstRow() const {
    return root.getChildren().empty() ? 0 : root.getChildren().front();
}

int AbstractZuvTree::getNextRow(int id) const {
    // Rows are depth first: into an expanded item's first child, else onward to the next row after
    // the item; 0 ends the walk.
    if (id == 0) return 0;
    const ZuvTreeItem& item = getItem(id);
    if (item.isExpanded() && item.getChildCount() > 0) return item.getChildren().front();
    return item.getNextAfter();
}

int AbstractZuvTree::getPreviousRow(int) const { throw 0; }

int AbstractZuvTree::getRowItem(int n) const {
    // Walks from the first row, so the cost grows with n; past the end this gives 0.
    if (n < 0) return 0;
    int id = getFirstRow();
    for (int step = 0; step < n && id != 0; ++step) id = getNextRow(id);
    return id;
}

int AbstractZuvTree::getRowIndex(int id) const {
    // -1 when the item is not on a visible row.
    int index = 0;
    for (int row = getFirstRow(); row != 0; row = getNextRow(row), ++index) {
        if (row == id) return index;
    }
    return -1;
}

int AbstractZuvTree::move(int n) const {
    int id = current;
    for (int step = 0; step < n; ++step) id = getNextRow(id);
    for (int step = 0; step > n; --step) id = getPreviousRow(id);
    return id;
}

void AbstractZuvTree::noteExpanded(const ZuvTreeItem& item) {
    // Copies not held by the tree are ignored, and so is the root, since findItem(0) is null.
    if (findItem(item.getId()) != &item) return;
    if (item.isExpanded()) {
        expanded.insert(item.getId());
    } else {
        expanded.erase(item.getId());
    }
}

// The rows below the root are its children and the children of every item
// whose children are rows, which is expanded: summed over the expanded items,
// a view of many collapsed rows is counted at once.
int AbstractZuvTree::countRows(int limit) const {
    // A limit of -1 means none; otherwise counting stops once the limit is reached. The sum is
    // kept wide and capped before narrowing.
    if (!root.isExpanded()) return 0;
    long long count = root.getChildCount();
    for (const int id : expanded) {
        if (limit != -1 && count >= limit) return limit;
        const ZuvTreeItem& item = getItem(id);
        // An item counts only when every ancestor up to the root is expanded and lists it.
        if (item.isExpanded() && showsChildren(item)) count += item.getChildCount();
    }
    return limit != -1 && count >= limit ? limit : static_cast<int>(count);
}

bool AbstractZuvTree::showsChildren(const ZuvTreeItem& item) const {
    const ZuvTreeItem* below = &item;
    // A chain of parents that loops never reaches the root.
    for (int step = 0; step <= held; ++step) {
        const ZuvTreeItem& parent = getItem(below->getParentId());
        if (!parent.isExpanded() || parent.getChildPosition(below->getId()) < 0) return false;
        if (&parent == &root) return true;
        below = &parent;
    }
    return false;
}

int AbstractZuvTree::countVisible(const ZuvTreeItem& item, int limit) const {
    // Below the root, subtrees are counted recursively, stopping as soon as the limit is met.
    if (&item == &root) return countRows(limit);
    if (!item.isExpanded()) return 0;
    int count = item.getChildCount();
    if (limit != -1 && count >= limit) return limit;
    for (int child : item.getChildren()) {
        count += countVisible(getItem(child), limit);
        if (limit != -1 && count >= limit) return limit;
    }
    return count;
}

void AbstractZuvTree::expandAll() {
    visitItems([](ZuvTreeItem& item) {
        // Goes through setExpanded, so the tree's expanded set follows.
        item.setExpanded(true);
        return true;
    });
}

void AbstractZuvTree::collapseAll() {
    visitItems([](ZuvTreeItem& item) {
        item.setExpanded(false);
        return true;
    });
}

// Writes one item as a bracketed line of its fields, its object's identifier, its children, and
// both position listings.
VwOstream& operator<<(VwOstream& stream, const ZuvTreeItem& item) {
    const ZuvObject* object = item.getData(ZuvTreeItem::OBJECT);
    stream << "[id=" << item.getId() << ", pid=" << item.getParentId()
           << ", exp=" << item.isExpanded() << ", clean=" << item.isClean() << ", data=0x"
           << hexDigits(object);
    if (object != nullptr) stream << " [" << object->getOId() << "]";
    stream << ", tree=0x" << hexDigits(item.getTree()) << ", childs=" << item.getChildCount()
           << " {";
    for (int child : item.getChildren()) stream << child << ",";
    stream << "}, cpos={";
    for (const auto& [child, position] : item.getChildPositions()) {
        stream << "(" << child << "," << position << "),";
    }
    stream << "}, seq={";
    for (const auto& [position, child] : item.getChildSequence()) {
        stream << "(" << position << "," << child << "),";
    }
    return stream << "}]";
}

VwOstream& operator<<(VwOstream& stream, const AbstractZuvTree& tree) {
    stream << std::string(36, '-') << vwendl;
    stream << "ths=0x" << hexDigits(&tree) << ", root: " << tree.getRoot() << vwendl;
    tree.visitItems([&stream](const ZuvTreeItem& item) {
        stream << "item[" << item.getId() << "]=" << item << vwendl;
        return true;
    });
    return stream << std::string(36, '-');
}
