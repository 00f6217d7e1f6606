/*
 * Keeps the state of one keyed view: its settings in the GUI workspace's view record or in the
 * profile that record names, its rows of objects, the event tree that shows them, the period
 * events and the time scale. Each row is a number and object in objs, a key in order (rows with a
 * tree item) or itemless (rows without one), and an entry in its object's list in oids; insertRow,
 * eraseRow, moveRow and setAside update these together. Notifications go through add, remove and
 * update and end in recompute. reset, run by every constructor and setKey, rebuilds the tree and
 * reloads the time settings.
 */
#include "timeline/views/overview_cache.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "base/value.h"
#include "dates/calendar.h"
#include "timeline/model/database_group.h"
#include "timeline/model/object.h"
#include "timeline/model/qualified_label.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/period_group.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view_dependents.h"
#include "timeline/views/workspace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr int kTraceLevel = 100;
// getRowHeight raises any stored height below 8 to 8, and setRowHeight clamps to 8 through 40.
constexpr int kMinRowHeight = 8;
constexpr int kMaxRowHeight = 40;

ZuvWorkspace& guiWorkspace() { return ZuvGuiContext::getInstance()->getWorkspace(); }

// The unit whose sub-divisions are of the time-unit code.
const GTimeUnit* unitForCode(int code) {
    // Any other code, YEAR among them, gives the decade-by-year unit. The codes are those
    // saveTimeSettings writes: MONTH, stored for the year-by-month unit, comes back as that unit.
    switch (static_cast<ZuvTimeUnit>(code)) {
        case ZuvTimeUnit::MONTH:
            return GTimeUnit::yearByMonth();
        case ZuvTimeUnit::DAY:
            return GTimeUnit::monthByDay();
        case ZuvTimeUnit::DECADE:
            return GTimeUnit::centuryByDecade();
        case ZuvTimeUnit::CENTURY:
            return GTimeUnit::millenniumByCentury();
        case ZuvTimeUnit::HOUR:
            return GTimeUnit::dayByHour();
        case ZuvTimeUnit::MINUTE:
            return GTimeUnit::hourByMinute();
        case ZuvTimeUnit::SECOND:
            return GTimeUnit::minuteBySecond();
        default:
            return GTimeUnit::decadeByYear();
    }
}

// Dates are formatted as wide text and stored in the settings in the local encoding.
std::string formatLocal(const ZuvTime& date, const std::string& pattern) {
    return VwWideToLocal(date.format(pattern));
}

// The workspace that holds a profile of the qualifier: the open database's
// that it names, else the GUI context's.
ZuvWorkspace& profileWorkspaceOf(const std::wstring& qualifier) {
    // An empty qualifier and a lookup that throws an int both lead to the GUI workspace.
    if (qualifier.empty()) return guiWorkspace();
    try {
        return ZuvGetDatabaseGroup().findDatabaseByUri(VwWideToLocal(qualifier)).getWorkspace();
    } catch (int) {
        return guiWorkspace();
    }
}

}  // namespace

const std::string ZuvOVCache::kProfileSetting = "profile";
const std::string ZuvOVCache::kDbColorSetting = "dbcolor";

// Every constructor, the copy too, takes only the key and rebuilds the rest through reset, so a
// copy holds no rows.
ZuvOVCache::ZuvOVCache() { reset(); }

ZuvOVCache::ZuvOVCache(const ZuvViewKey& key) : ZuvViewKeyHolder(key) { reset(); }

ZuvOVCache::ZuvOVCache(const ZuvOVCache& other) : ZuvViewKeyHolder(other.getKey()) { reset(); }

ZuvOVCache::~ZuvOVCache() = default;

// The key is stored first because reset reads the settings of the new key's record.
void ZuvOVCache::setKey(const ZuvViewKey& key) {
    storeKey(key);
    reset();
}

// --- settings -------------------------------------------------------------

ZuvWorkspaceView& ZuvOVCache::getViewRecord(bool useProfile) const {
    // The record is found by the key's name and number. A non-empty "profile" text is split into a
    // qualifier, which picks the workspace, and a name, under which the profile is found among
    // that workspace's profiles for the view's name.
    ZuvWorkspaceView& record = guiWorkspace().getViews()[getKey().getName()][getKey().getNumber()];
    if (!useProfile) return record;
    const std::string& profile = record.getProperties().getText(kProfileSetting);
    if (profile.empty()) return record;
    std::wstring qualifier;
    std::wstring name;
    ZuvSplitQualifiedLabel(VwLocalToWide(profile), qualifier, name);
    return profileWorkspaceOf(qualifier).getProfiles()[getKey().getName()][name];
}

ZuvWorkspace& ZuvOVCache::getProfileWorkspace(bool gui) const {
    if (gui) return guiWorkspace();
    // The profile text is read from the view's own record, never from a profile.
    const std::string& profile = getViewRecord(false).getProperties().getText(kProfileSetting);
    std::wstring qualifier;
    std::wstring name;
    ZuvSplitQualifiedLabel(VwLocalToWide(profile), qualifier, name);
    return profileWorkspaceOf(qualifier);
}

// Bool settings may come from the profile; the text settings below always use the view's own
// record.
bool ZuvOVCache::getBoolSetting(const std::string& name, bool useProfile) const {
    return getViewRecord(useProfile).getProperty(name).isTrue();
}

void ZuvOVCache::setBoolSetting(const std::string& name, bool value, bool useProfile) {
    getViewRecord(useProfile).setProperty(name, value ? "true" : "false");
}

std::string ZuvOVCache::getSetting(const std::string& name) const {
    return getViewRecord(false).getProperty(name).asString();
}

void ZuvOVCache::setSetting(const std::string& name, const std::string& value) {
    getViewRecord(false).setProperty(name, value);
}

// --- life cycle -----------------------------------------------------------

void ZuvOVCache::reset() {
    // Geometry stays -1 until setSize, and the first row and period band start at 0. Only a view
    // named "evv" loads its first date and then its time unit from the settings; setTimeUnit
    // rounds the first date to the loaded unit and writes the three time settings back.
    VwTraceScope trace("\"ZuvOVCache::reset\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "wp=" << guiWorkspace() << vwendl;
    resetTree();
    wsz = -1;
    hsz = -1;
    first_ev = 0;
    periodBand = 0;
    unit = GTimeUnit::yearByMonth();
    if (getKey().getName() != "evv") return;
    vwout() << "id=" << getKey() << ", wp=" << guiWorkspace() << vwendl;
    updateFirstDate(ZuvTime(getSetting("first-date"), getSetting("first-date-format"),
                            ZuvTimeModifier::MOD_NONE, nullptr));
    const int code = VwValue(getSetting("tu")).toInt();
    vwout() << "Reset time unit with value: " << code << vwendl;
    setTimeUnit(code);
}

void ZuvOVCache::resetTree() {
    VwTraceScope trace("\"ZuvOVCache::resetTree\"", __FILE__, __LINE__, kTraceLevel);
    // The old tree goes before the new one is made.
    tree.reset();
    tree = std::make_unique<ZuvEventTree>();
    const ZuvFilter* filter = getFilter();
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    // Set-aside rows are merged back so they are offered to the new tree too, each with 0 as the
    // item to insert before, as insertRow passes for a row with no shown row after it.
    order.merge(itemless);
    tree->reserveRows(order.size());
    std::vector<RowOrder::iterator> withoutItem;
    for (auto place = order.begin(); place != order.end(); ++place) {
        place->second.item = tree->addRow(place->second.row->second, group, filter, 0);
        if (place->second.item == 0) withoutItem.push_back(place);
    }
    // Rows the tree refuses are set aside only after the loop, because extracting a node while
    // iterating would end the loop's iterator.
    for (const RowOrder::iterator place : withoutItem) setAside(place);
}

void ZuvOVCache::setAside(RowOrder::iterator place) {
    // Rows of the object set aside before are held by the itemless: compared
    // by address, not as iterators of different maps.
    std::vector<RowOrder::iterator>& places = oids.at(place->first.ident);
    const auto entry =
        std::ranges::find_if(places, [&](RowOrder::iterator held) { return &*held == &*place; });
    *entry = itemless.insert(itemless.end(), order.extract(place));
}

// Drops all rows, periods and their lists and empties the tree in place; the key, size, first date
// and time unit stay, and row numbers start again from 1.
void ZuvOVCache::clear() {
    VwTraceScope trace("\"ZuvOVCache::clear\"", __FILE__, __LINE__, kTraceLevel);
    first_ev = 0;
    objs.clear();
    order.clear();
    itemless.clear();
    oids.clear();
    lastRow = 0;
    if (tree != nullptr) tree->clear();
    periods.clear();
    periodObjs.clear();
    periodBand = 0;
}

// --- rows and periods -----------------------------------------------------

bool ZuvOVCache::acceptsKind(int kind) {
    // Only events, persons, works and relations take rows; each notification refuses other kinds
    // first.
    return kind == ZUV_EVENT || kind == ZUV_PERSON || kind == ZUV_WORK || kind == ZUV_RELATION;
}

// Numbers are not reused while rows remain: with rows up to 5 and row 3 erased the next is 6. An
// empty objs gives 1 whatever lastRow holds.
int ZuvOVCache::getNextRowNumber() const { return objs.empty() ? 1 : lastRow + 1; }

// The object's last listed row; 0 means none, since numbers start at 1.
int ZuvOVCache::getRow(const ZuvUIdent& ident) const {
    const auto held = oids.find(ident);
    return held == oids.end() ? 0 : held->second.back()->second.row->first;
}

// Rows are numbered from lastRow + 1, appended to objs and hinted at the end of order, so objs
// follows order only when keyed is sorted by key. Their item stays 0 until resetTree offers them
// to a tree.
void ZuvOVCache::fillRows(std::vector<std::pair<RowKey, ZuvObject*>>&& keyed) {
    oids.reserve(keyed.size());
    for (auto& [key, object] : keyed) {
        objs.emplace_back(++lastRow, object);
        const auto placed =
            order.emplace_hint(order.end(), std::move(key), RowPlace{std::prev(objs.end()), 0});
        oids[placed->first.ident].push_back(placed);
    }
}

// Every key gives one row, numbered consecutively after lastRow and listed under the object's
// identifier.
void ZuvOVCache::insertRows(ZuvObject& object, std::vector<RowKey>&& keys,
                            const ZuvFilter* filter) {
    for (RowKey& key : keys) {
        oids[object.getOId()].push_back(insertRow(object, std::move(key), ++lastRow, filter));
    }
}

ZuvOVCache::RowOrder::iterator ZuvOVCache::insertRow(ZuvObject& object, RowKey&& key, int number,
                                                     const ZuvFilter* filter) {
    // The next key at or after the new one is found in both maps, so the objs entry goes before
    // the row of whichever comes first, keeping objs in key order across shown and set-aside rows.
    const auto next = order.lower_bound(key);
    const auto nextItemless = itemless.lower_bound(key);
    const auto row = objs.emplace(nextRow(next, nextItemless), number, &object);
    // The tree row goes before the next shown row's item, or with 0 when no shown row follows; an
    // item of 0 sends the row to itemless.
    const int item = tree->addRow(&object, ZuvGetDatabaseGroup(), filter,
                                  next == order.end() ? 0 : next->second.item);
    return item != 0 ? order.emplace_hint(next, std::move(key), RowPlace{row, item})
                     : itemless.emplace_hint(nextItemless, std::move(key), RowPlace{row, 0});
}

// The node is re-keyed without copying the row. The objs entry is spliced, so the row iterator
// held in the place stays valid, and the tree item is moved before the next shown row's item.
ZuvOVCache::RowOrder::iterator ZuvOVCache::moveRow(RowOrder::iterator place, RowKey&& key) {
    auto node = order.extract(place);
    node.key() = std::move(key);
    const auto moved = order.insert(std::move(node)).position;
    const auto next = std::next(moved);
    objs.splice(nextRow(next, itemless.lower_bound(moved->first)), objs, moved->second.row);
    tree->getRoot().insertChild(moved->second.item, next == order.end() ? 0 : next->second.item);
    return moved;
}

// A tie goes to order, as only a strictly smaller itemless key wins. With both maps past their
// last key the row goes to the end of objs.
ZuvOVCache::RowList::iterator ZuvOVCache::nextRow(RowOrder::iterator next,
                                                  RowOrder::iterator nextItemless) {
    const bool itemlessFirst = nextItemless != itemless.end() &&
                               (next == order.end() || nextItemless->first < next->first);
    if (itemlessFirst) return nextItemless->second.row;
    return next == order.end() ? objs.end() : next->second.row;
}

// False when the object has no rows; otherwise every row goes, and so does the object's oids
// entry.
bool ZuvOVCache::eraseRows(const ZuvUIdent& ident) {
    const auto held = oids.find(ident);
    if (held == oids.end()) return false;
    for (const RowOrder::iterator place : held->second) eraseRow(place);
    oids.erase(held);
    return true;
}

// The number is returned so that keepRow can give a re-inserted row the same one. A row with an
// item is erased from order, one without from itemless.
int ZuvOVCache::eraseRow(RowOrder::iterator place) {
    const int number = place->second.row->first;
    if (place->second.item != 0) tree->deleteItem(place->second.item);
    objs.erase(place->second.row);
    (place->second.item != 0 ? order : itemless).erase(place);
    return number;
}

bool ZuvOVCache::add(const ZuvUIdent& ident, const ZuvUIdent& parent) {
    // A fresh path for each call, so only a loop within one parent chain is cut.
    std::set<ZuvUIdent> path;
    return addWithin(ident, parent, path);
}

// `path` holds the objects already tried up the parent chain, so that a
// chain that loops back ends.
bool ZuvOVCache::addWithin(const ZuvUIdent& ident, const ZuvUIdent& parent,
                           std::set<ZuvUIdent>& path) {
    VwTraceScope trace("\"ZuvOVCache::add\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "id=" << ident << ",pid=" << parent << vwendl;
    // An identifier already on the path ends the chain with false.
    if (!acceptsKind(ident.getKind()) || !path.insert(ident).second) return false;
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    ZuvObject* object = group.findObject(ident);
    // An object without a valid date takes no row.
    if (object == nullptr || !std::as_const(*object).getWhen().isValid()) return false;
    // A period object goes to the periods, and true is answered even when it was held already.
    if (object->getProperties().getText("period") == "true") {
        addPeriod(object);
        return true;
    }
    // An invalid parent, or one not of a base kind, makes the object top-level. Only a top-level
    // object is checked against the filter, and a null match excludes it.
    const bool topLevel = !(parent.isValid() && parent.isBaseKind());
    ZuvFilter* filter = getFilter();
    if (topLevel && filter != nullptr && filter->match(object, false) == nullptr) return false;
    std::list<int> parentItems;
    if (!topLevel) tree->findItemsOfObject(parent, parentItems);
    // When the tree shows the parent nowhere, the parent is added instead, under its own parent,
    // and the answer is that add's.
    if (!topLevel && parentItems.empty()) {
        ZuvObject* parentObject = group.findObject(parent);
        if (parentObject == nullptr) return false;
        return addWithin(parent, parentObject->getPOId(), path);
    }
    if (topLevel) {
        // A top-level object that has rows gets none more; the add still recomputes and answers
        // true.
        if (getRow(ident) == 0) {
            std::vector<RowKey> keys;
            getRowKeys(*object, keys);
            insertRows(*object, std::move(keys), filter);
        }
    } else {
        ZuvDatabaseInstance& database = group.findDatabase(ident.getDbid());
        // The object goes under every item that shows the parent.
        for (int itemId : parentItems) {
            tree->insertObject(object, tree->getItem(itemId), database, filter, true, false);
        }
    }
    recompute(false);
    return true;
}

bool ZuvOVCache::remove(const ZuvUIdent& ident) {
    VwTraceScope trace("\"ZuvOVCache::remove\"", __FILE__, __LINE__, kTraceLevel);
    VwFileLine(vwout(), __FILE__, __LINE__) << "oid=" << ident << vwendl;
    if (!acceptsKind(ident.getKind())) return false;
    // A vanished object is removed by identifier alone, before the tree is dumped.
    if (ZuvGetDatabaseGroup().findObject(ident) == nullptr) return removeDeleted(ident);
    // The dump walks the whole tree: only written when someone reads it.
    if (vwout().isActive()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "tree:" << vwendl << *tree << vwendl;
    }
    // A period goes as a whole. Otherwise a sub-object removed from the tree also loses its rows
    // and answers true, whatever removeRow reports.
    if (removePeriod(ident)) return true;
    if (tree->removeSubObject(ident, 0)) {
        removeRow(ident);
        return true;
    }
    // True only when one of the object's rows was shown in the tree.
    return removeRow(ident);
}

bool ZuvOVCache::remove(const ZuvUIdent& ident, const ZuvUIdent& parent) {
    VwTraceScope trace("\"ZuvOVCache::remove\"", __FILE__, __LINE__, kTraceLevel);
    VwFileLine(vwout(), __FILE__, __LINE__) << "oid=" << ident << ",poid=" << parent << vwendl;
    if (!acceptsKind(ident.getKind())) return false;
    if (ZuvGetDatabaseGroup().findObject(ident) == nullptr) return removeDeleted(ident);
    // The dump walks the whole tree: only written when someone reads it.
    if (vwout().isActive()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "tree:" << vwendl << *tree << vwendl;
    }
    const int parentItem = tree->findItemIdOfObject(parent);
    // A removal under the parent's item answers at once, without a recompute here.
    if (parentItem != 0 && tree->removeSubObject(ident, parentItem)) return true;
    const int item = tree->findItemIdOfObject(ident);
    if (parentItem != 0 && item != 0) {
        std::list<int> parentItems;
        std::list<int> items;
        tree->findItemsOfObject(parent, parentItems);
        tree->findItemsOfObject(ident, items);
        // When the parent or the child shows more than once, nothing is detached and the answer is
        // false.
        if (parentItems.size() != 1 || items.size() != 1) return false;
        // True is answered even when the parent item did not hold the child.
        if (tree->getItem(parentItem).removeChild(item)) {
            tree->deleteItem(item);
            recompute(false);
        }
        return true;
    }
    // With the parent or the child not shown, the answer is whether the parent is a held period.
    return periodObjs.count(parent) != 0;
}

// The tree may still hold the freed object below other rows or as a
// marker: it drops it by identifier, reading no object.
bool ZuvOVCache::removeDeleted(const ZuvUIdent& ident) {
    // Both steps run before the results are combined, so a period object also loses any rows.
    const bool hadPeriod = removePeriod(ident);
    const bool hadRows = eraseRows(ident);
    tree->forgetObject(ident);
    recompute(false);
    return hadPeriod || hadRows;
}

bool ZuvOVCache::update(const ZuvUIdent& ident, const ZuvUIdent& parent) {
    VwTraceScope trace("\"ZuvOVCache::update\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "id=" << ident << ",pid=" << parent << vwendl;
    if (!acceptsKind(ident.getKind())) return false;
    if (ZuvGetDatabaseGroup().findObject(ident) == nullptr) return false;
    // The object and its parent are both passed as changed.
    refresh({ident, parent});
    return true;
}

void ZuvOVCache::refresh(const std::vector<ZuvUIdent>& changed) {
    ZuvViewDependents dependents(changed, changed);
    std::set<ZuvUIdent> concerned;
    collectConcerned(dependents, concerned);
    relayout(concerned);
}

void ZuvOVCache::collectConcerned(ZuvViewDependents& dependents, std::set<ZuvUIdent>& concerned) {
    // Objects the dependents name take part themselves along with the rows that show them;
    // relinked objects contribute only the rows showing them.
    for (const ZuvUIdent& object : dependents.get(readsLinks())) {
        concerned.insert(object);
        tree->collectRowsShowing(object, false, concerned);
    }
    for (const ZuvUIdent& object : dependents.getRelinked()) {
        tree->collectRowsShowing(object, true, concerned);
    }
}

void ZuvOVCache::relayout(const std::set<ZuvUIdent>& concerned) {
    VwTraceScope trace("\"ZuvOVCache::relayout\"", __FILE__, __LINE__, kTraceLevel);
    // What the model no longer has goes first, by identifier alone: the
    // periods and rows laid out next are read, and must hold nothing freed.
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    std::vector<ZuvObject*> present;
    bool periodsChanged = false;
    for (const ZuvUIdent& ident : concerned) {
        if (ZuvObject* object = group.findObject(ident)) {
            present.push_back(object);
            continue;
        }
        // A vanished object may be a period, have rows or sit in the tree; each is dropped by its
        // identifier.
        periodsChanged |= takePeriod(ident);
        eraseRows(ident);
        tree->forgetObject(ident);
    }
    // Read once: the filter lives in the view's settings.
    const ZuvFilter* filter = getFilter();
    for (ZuvObject* object : present) {
        // Each live object is placed again as a period and in its rows; the band is measured once,
        // at the end, and only when a period changed.
        periodsChanged |= placePeriod(*object);
        replaceRows(*object, filter, concerned);
    }
    if (periodsChanged) updatePeriodBand();
    recompute(false);
}

// Its date may have changed: it goes where a remap would put it. Whether
// the periods changed; the band is measured by the caller.
bool ZuvOVCache::placePeriod(ZuvObject& object) {
    // Any old entry is taken first, so an object that is no longer a period or lost its date
    // answers whether one was held, which is whether the periods changed.
    const bool held = takePeriod(object.getOId());
    if (!isPeriodEvent(object) || !std::as_const(object).getWhen().isValid()) return held;
    putPeriod(object);
    return true;
}

// Its date, its match of the filter or of the sort conditions, or what it
// designates may have changed: the object's rows go where a remap would put
// them now. A row that the object still makes in its group keeps its
// number, and while its date is known its item too, expanded as the user
// left it, with what stayed below; rows it no longer makes go, and new ones
// take new numbers.
void ZuvOVCache::replaceRows(ZuvObject& object, const ZuvFilter* filter,
                             const std::set<ZuvUIdent>& changed) {
    std::vector<RowKey> keys;
    // An object that makes no rows has no keys, so all its rows are erased below and its oids
    // entry goes.
    if (makesRows(object, filter)) getRowKeys(object, keys);
    const auto held = oids.find(object.getOId());
    if (held == oids.end()) {
        insertRows(object, std::move(keys), filter);
        return;
    }
    // The object's rows, kept or let go in place; each key is that of the
    // row of its group, when there is one.
    std::vector<RowOrder::iterator>& places = held->second;
    // kept trails the loop and compacts the vector in place; each place is copied into the loop
    // variable before its slot can be overwritten.
    auto kept = places.begin();
    for (const RowOrder::iterator place : places) {
        // Each held row is matched with the first key of its group. With rows in groups A and B
        // and keys for B and C, A is erased, B kept, and C inserted with a new number.
        const auto key = std::ranges::find_if(
            keys, [group = place->first.group](const RowKey& k) { return k.group == group; });
        if (key == keys.end()) {
            eraseRow(place);
        } else {
            *kept++ = keepRow(object, place, std::move(*key), filter, changed);
        }
    }
    places.erase(kept, places.end());
    // A key whose group already has a kept row makes no new one.
    for (RowKey& key : keys) {
        const bool placed = std::ranges::any_of(
            places, [&key](RowOrder::iterator place) { return place->first.group == key.group; });
        if (!placed) places.push_back(insertRow(object, std::move(key), ++lastRow, filter));
    }
    if (places.empty()) oids.erase(held);
}

// A row keeps its item where it stands (a name, a date below it changed)
// or moves: only what is below the item is laid out again, and a large
// view's other rows are not touched. Only a row of a known date has an
// item.
ZuvOVCache::RowOrder::iterator ZuvOVCache::keepRow(ZuvObject& object, RowOrder::iterator place,
                                                   RowKey&& key, const ZuvFilter* filter,
                                                   const std::set<ZuvUIdent>& changed) {
    // A row without an item, or an object without a valid date, is erased and inserted again under
    // its old number, which lets the tree take or refuse it afresh.
    if (place->second.item == 0 || !std::as_const(object).getWhen().isValid()) {
        const int number = eraseRow(place);
        return insertRow(object, std::move(key), number, filter);
    }
    // Keys are compared both ways, so an equivalent key leaves the row where it stands.
    if (place->first < key || key < place->first) place = moveRow(place, std::move(key));
    // The row now points at the object passed in, and its item is refilled with the changed set
    // for what lies below.
    place->second.row->second = &object;
    tree->refillRow(place->second.item, &object, ZuvGetDatabaseGroup(), filter, changed);
    return place;
}

bool ZuvOVCache::removeRow(const ZuvUIdent& ident) {
    const auto held = oids.find(ident);
    if (held == oids.end()) return false;
    // The rows are erased either way; the answer is whether any was shown.
    const bool shown = std::ranges::any_of(
        held->second, [](RowOrder::iterator place) { return place->second.item != 0; });
    eraseRows(ident);
    return shown;
}

bool ZuvOVCache::addPeriod(ZuvObject* object) {
    // A null object or one held already changes nothing and leaves the band as it is.
    if (object == nullptr || periodObjs.count(object->getOId()) != 0) return false;
    putPeriod(*object);
    updatePeriodBand();
    return true;
}

void ZuvOVCache::putPeriod(ZuvObject& object) { periodObjs[object.getOId()] = &object; }

bool ZuvOVCache::removePeriod(const ZuvUIdent& ident) {
    if (!takePeriod(ident)) return false;
    updatePeriodBand();
    return true;
}

// By identifier: the object may be gone already.
bool ZuvOVCache::takePeriod(const ZuvUIdent& ident) { return periodObjs.erase(ident) != 0; }

// Every change of the periods ends here, when each one held is live: they
// are filed by date, and the band reads them all.
void ZuvOVCache::updatePeriodBand() {
    fileByDates();
    // The band's height is measured from a period group built over this cache.
    const GPeriodGroup band(*this, EventTime());
    periodBand = band.getHeight();
}

// Dates written apart may compare equal ("1850" and "1850/01/01"): their
// periods share one list, in identifier order, filed under the date of its
// first period, as a remap files them. They are filed afresh, each by its
// date as it stands, so that a period re-dated before its notification
// reaches the view strands no other under its date, and two lists that
// come to share a date become one.
void ZuvOVCache::fileByDates() {
    // Each list gets its periods in the order of periodObjs, which holds them by identifier.
    periods.clear();
    for (const auto& [ident, object] : periodObjs) {
        periods[std::as_const(*object).getWhen().getTime()].push_back(object);
    }
}

// --- geometry -------------------------------------------------------------

void ZuvOVCache::setSize(int width, int height) {
    // Only stored; getVisibleRows reads the height.
    wsz = width;
    hsz = height;
}

int ZuvOVCache::getRowHeight() const {
    return std::max(kMinRowHeight, VwValue(getSetting("rh")).toInt());
}

void ZuvOVCache::setRowHeight(int height) {
    // A height of 50 is stored as "40", one of 3 as "8".
    setSetting("rh", std::to_string(std::clamp(height, kMinRowHeight, kMaxRowHeight)));
}

int ZuvOVCache::getTopMargin() const {
    // The century header counts only while the "cent" setting, read through the profile, is true.
    return getHeaderHeight() + (getBoolSetting("cent", true) ? getCenturyHeaderHeight() : 0);
}

int ZuvOVCache::getVisibleRows() const {
    // With hsz 300, a top margin of 50, a period band of 30 and rows of 20, eleven rows fit;
    // before setSize hsz is -1 and none fit.
    if (hsz < 1) return 0;
    return (hsz - getTopMargin() - periodBand) / getRowHeight();
}

int ZuvOVCache::getRowCount() const { return tree == nullptr ? 0 : tree->countVisible(); }

int ZuvOVCache::getShownRowCount() const {
    if (tree == nullptr) return 0;
    const int n = getVisibleRows();
    // When the tree does not report n visible rows, its own count of visible rows is given.
    return tree->hasVisibleRows(n) ? n : getRowCount();
}

void ZuvOVCache::setFirstRow(int row) {
    if (row >= 0) first_ev = row;
}

void ZuvOVCache::setStyle(int style) { setSetting("style", std::to_string(style)); }

// --- time scale -----------------------------------------------------------

ZuvTimeUnit ZuvOVCache::getTimeUnit() const { return unit->getSubDivisionUnit(); }
ZuvTimeUnit ZuvOVCache::getDivisionUnit() const { return unit->getDivisionUnit(); }
ZuvTimeUnit ZuvOVCache::getFineUnit() const { return unit->getFineUnit(); }

// Rounds to the sub-division unit of the current time unit.
void ZuvOVCache::roundFirstDate() { first_date.round(getTimeUnit(), true, true); }

void ZuvOVCache::setTimeUnit(int code) {
    // The unit changes before the date is rounded and the settings saved, so both follow the new
    // unit.
    unit = unitForCode(code);
    roundFirstDate();
    saveTimeSettings();
}

int ZuvOVCache::getScaleFactor() const {
    const int factor = VwValue(getSetting("sf")).toInt();
    // A factor of 0 reads as 1.
    return factor == 0 ? 1 : factor;
}

void ZuvOVCache::setScaleFactor(int width) {
    const int current = getScaleFactor();
    if (width == current) return;
    // A width above the stored factor steps the unit finer, one below it coarser, and the width
    // then becomes the factor. Unset, the factor reads 1, so a width of 5 steps finer.
    unit = width > current ? unit->finer(width) : unit->coarser(width);
    roundFirstDate();
    setSetting("sf", std::to_string(width));
    saveTimeSettings();
}

const ZuvCalendar* ZuvOVCache::getCalendar() const {
    return ZuvCalendar::find(getSetting("calendar"));
}

void ZuvOVCache::setCalendar(const ZuvCalendar* calendar) {
    // The calendar must be non-null; its name is stored and the first date is moved into it.
    setSetting("calendar", calendar->getName());
    first_date.setCalendar(calendar, true);
}

void ZuvOVCache::updateFirstDate(const ZuvTime& date) {
    VwTraceScope trace("\"ZuvOVCache::updateFirstDate\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "fdate=" << date << vwendl;
    // The date is moved into the view's calendar and rounded; the setting is written from the date
    // as passed, in the current unit's format, and "first-date-format" is left as it was.
    first_date = date;
    first_date.setCalendar(getCalendar(), true);
    roundFirstDate();
    setSetting("first-date", formatLocal(date, ZuvTime::getDisplayFormat(getTimeUnit(), true)));
}

void ZuvOVCache::saveTimeSettings() {
    VwTraceScope trace("\"ZuvOVCache::saveTimeSettings\"", __FILE__, __LINE__, kTraceLevel);
    // One pattern is written as the format and used for the date, so reset reads the date back by
    // it; "tu" holds the sub-division unit's code, which unitForCode turns back into this unit.
    const std::string pattern = ZuvTime::getDisplayFormat(getTimeUnit(), true);
    setSetting("first-date-format", pattern);
    setSetting("tu", std::to_string(static_cast<int>(getTimeUnit())));
    setSetting("first-date", formatLocal(first_date, pattern));
}

EventTime ZuvOVCache::getTimeRange(ZuvTimeUnit timeUnit) const {
    // NONE stands for the view's own unit.
    if (timeUnit == ZuvTimeUnit::NONE) timeUnit = getTimeUnit();
    const ZuvCalendar* calendar = getCalendar();
    EventTime range("[?;?]");
    // Each time is taken at the unit in the view's calendar: a year or a
    // century of another calendar starts and ends elsewhere than the view's.
    const auto extend = [&range, calendar, timeUnit](EventTime when) {
        when.setCalendar(calendar, true);
        range.extend(when, timeUnit);
    };
    // The dates of the row objects and of the periods both widen the range.
    for (const auto& [row, object] : objs) extend(std::as_const(*object).getWhen());
    for (const auto& [date, list] : periods) extend(EventTime(date));
    range.setCalendar(calendar, true);
    return range;
}

EventTime ZuvOVCache::getRoundedTimeRange() const {
    EventTime range = getTimeRange(ZuvTimeUnit::NONE);
    // Rounded out to the division unit.
    range.round(getDivisionUnit(), true, false);
    return range;
}

EventTime ZuvOVCache::getExtendedTimeRange() const {
    const EventTime rounded = getRoundedTimeRange();
    const ZuvTimeUnit rangeUnit = rounded.getUnit();
    ZuvTime start = rounded.getStart(rangeUnit);
    start.round(getDivisionUnit(), true, false);
    ZuvTime end = rounded.getEnd(rangeUnit);
    end.round(getDivisionUnit(), false, false);
    // The range is widened to hold the first date: with a range from 1800 to 1900 and a first date
    // in 1750, the start becomes 1750.
    if (ZuvTimeOrder()(first_date, start)) start = first_date;
    if (ZuvTimeOrder()(end, first_date)) end = first_date;
    return EventTime(ZuvTimeRange(start, end));
}

// The division by 65536 is kept as front ends expect it, though the
// difference is already in plain units.
int ZuvOVCache::getUnitCount() const {
    const EventTime rounded = getRoundedTimeRange();
    const ZuvTimeUnit t = getTimeUnit();
    const long double difference =
        rounded.getStart(t).getDifference(rounded.getEnd(t), t, false) / 65536.0L;
    // A difference of 3.2 units counts as 4; a non-finite count gives 1, a huge one is clamped to
    // the int range, and 0 becomes 1.
    const long double count = std::ceil(difference);
    if (!std::isfinite(count)) return 1;
    const long double limit = std::numeric_limits<int>::max();
    const int result = static_cast<int>(std::clamp(count, -limit, limit));
    return result == 0 ? 1 : result;
}

void ZuvOVCache::recompute(bool withFirstDate) {
    VwTraceScope trace("\"ZuvOVCache::recompute\"", __FILE__, __LINE__, kTraceLevel);
    if (withFirstDate) {
        // A non-zero comparison moves the first date to the start of the rounded range when
        // negative and to its end when positive.
        const int c = getRoundedTimeRange().compareYear(first_date);
        if (c != 0) {
            EventTime range = getTimeRange(getTimeUnit());
            VwFileLine(vwout(), __FILE__, __LINE__)
                << "time range(" << ZuvGetUnitName(getTimeUnit()) << ")=" << range << vwendl;
            range.round(getDivisionUnit(), true, true);
            VwFileLine(vwout(), __FILE__, __LINE__)
                << "rounded(" << ZuvGetUnitName(getDivisionUnit()) << ") time range=" << range
                << vwendl;
            first_date = c < 0 ? range.getStart(getTimeUnit()) : range.getEnd(getTimeUnit());
            VwFileLine(vwout(), __FILE__, __LINE__)
                << "First visible date(m_first_date)=" << first_date << vwendl;
        }
    }
    const int visible = getVisibleRows();
    // Rows are counted only as far as the test needs: a large view is not
    // walked whole for every change.
    const int rows = tree == nullptr ? 0 : tree->countVisible(visible + first_ev + 1);
    // With 10 visible rows, a first row of 15 and 20 rows in the tree, counting stops at 20, which
    // is at most 25, so the first row becomes 10; a negative target leaves it.
    if (rows <= visible + first_ev) setFirstRow(rows - visible);
}

// --- dump -----------------------------------------------------------------

VwOstream& operator<<(VwOstream& stream, const ZuvOVCache& cache) {
    stream << "ZuvOVCache --------- " << cache.getKey() << " -------------" << vwendl;
    stream << "wsz=" << cache.wsz << ", hsz=" << cache.hsz << ", first_ev=" << cache.first_ev
           << ", first_date=" << cache.first_date << vwendl;
    stream << "objs=" << static_cast<int>(cache.objs.size()) << " {";
    // objs is written in row-list order with each object's address.
    for (const auto& [row, object] : cache.objs) {
        stream << row << " (" << static_cast<const void*>(object) << "),";
    }
    stream << "}" << vwendl;
    // In identifier order, so that dumps of equal caches compare equal.
    std::map<ZuvUIdent, const std::vector<ZuvOVCache::RowOrder::iterator>*> rowsByIdent;
    for (const auto& [ident, places] : cache.oids) rowsByIdent.emplace(ident, &places);
    stream << "oids=" << static_cast<int>(cache.oids.size()) << " {";
    for (const auto& [ident, places] : rowsByIdent) {
        for (const auto& place : *places)
            stream << ident << " (" << place->second.row->first << "),";
    }
    stream << "}" << vwendl;
    if (cache.tree != nullptr) {
        stream << *cache.tree << vwendl;
    } else {
        stream << "tree=null" << vwendl;
    }
    // Closed by a line of 42 dashes.
    return stream << std::string(42, '-') << vwendl;
}
