// The overview cache's filter, row order, profile and colours.
#include "timeline/views/overview_cache.h"

#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/object.h"
#include "timeline/model/object_folder.h"
#include "timeline/model/qualified_label.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/sorted_pairs.h"
#include "timeline/views/view.h"
#include "timeline/views/workspace.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int kTraceLevel = 100;

using Candidates = ZuvOVCache::Candidates;

using KeyedRows = std::vector<std::pair<ZuvOVCache::RowKey, ZuvObject*>>;

// The date part of a row key: the start of the object's time, taken at hour precision.
ZuvTimePlace sortKey(const ZuvObject& object) {
    return ZuvTimePlace(object.getWhen().getStart(ZuvTimeUnit::HOUR));
}

// Calls `emit` with the key of every row that the object makes under the
// criterion: one row, or under "condition" one per condition that matches,
// each dated by what the condition matched.
template <typename Emit>
void keysOfObject(ZuvObject& object, const ZuvUIdent& ident, int criterion,
                  const ZuvOVCache::FilterList& conditions, Emit&& emit) {
    // Every row gets the same default-constructed time and group 0, so RowKey ordering falls
    // through to the identifier alone.
    if (criterion == ZUV_SORT_NONE) {
        emit(ZuvOVCache::RowKey{ZuvTimePlace(ZuvTime()), 0, ident});
        return;
    }
    // The group is the condition's index in the list, so rows sort by condition first. An object
    // that no condition matches makes no row at all, and a null condition is skipped.
    if (criterion == ZUV_SORT_CONDITION) {
        for (std::size_t group = 0; group < conditions.size(); ++group) {
            ZuvObject* matched =
                conditions[group] ? conditions[group]->match(&object, false) : nullptr;
            if (matched != nullptr) {
                emit(ZuvOVCache::RowKey{sortKey(*matched), static_cast<int>(group), ident});
            }
        }
        return;
    }
    ZuvObject* keyObject = &object;
    // Under cond-date, the first matching condition dates the row and the group stays 0. When none
    // matches, and always under date, the object's own start is used.
    if (criterion == ZUV_SORT_COND_DATE) {
        for (const ZuvFilter* condition : conditions) {
            ZuvObject* matched = condition ? condition->match(&object, false) : nullptr;
            if (matched != nullptr) {
                keyObject = matched;
                break;
            }
        }
    }
    emit(ZuvOVCache::RowKey{sortKey(*keyObject), 0, ident});
}

// Builds every candidate's keys and orders them by RowKey; the sort is skipped when the keys
// already come in order. Under condition an object may give several entries, so the reserve is
// only a starting size. Example: if conditions C0 and C1 both match A and only C1 matches B, the
// result is (0,A), (1,A), (1,B), with the group 1 rows ordered by matched date.
KeyedRows keyCandidates(const Candidates& candidates, const ZuvOVCache::FilterList& conditions,
                        int criterion) {
    KeyedRows keyed;
    keyed.reserve(candidates.size());
    for (const auto& [ident, object] : candidates) {
        // A copy: clang 14 cannot capture a structured binding.
        keysOfObject(*object, ident, criterion, conditions,
                     [&keyed, object = object](ZuvOVCache::RowKey&& key) {
                         keyed.emplace_back(std::move(key), object);
                     });
    }
    const auto key = [](const auto& entry) -> const ZuvOVCache::RowKey& { return entry.first; };
    if (!std::ranges::is_sorted(keyed, std::less<>(), key)) {
        std::ranges::sort(keyed, std::less<>(), key);
    }
    return keyed;
}

// Numbers the rows from 1 into the flat outputs. Under "condition" an object
// may have several rows: the index keeps its last.
void numberRows(const KeyedRows& keyed, ZuvOVCache::RowMap& rows, ZuvOVCache::RowIndex& rowIndex) {
    ZuvOVCache::RowMap numbered;
    numbered.reserve(keyed.size());
    ZuvOVCache::RowIndex index;
    index.reserve(keyed.size());
    int row = 1;
    for (const auto& [key, object] : keyed) {
        numbered.emplace_back(row, object);
        index.emplace_back(key.ident, row++);
    }
    // The stable sort groups each identifier's entries while keeping them in rising row order.
    // unique over the reversed range keeps the highest row of each run at the back, and erasing up
    // to last.base() drops the rest. Example: (A,1), (B,2), (A,3) sort to (A,1), (A,3), (B,2) and
    // end as (A,3), (B,2).
    std::ranges::stable_sort(index, std::less<>(), &std::pair<ZuvUIdent, int>::first);
    const auto last = std::unique(index.rbegin(), index.rend(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; });
    index.erase(index.begin(), last.base());
    ZuvMergeEntries(rows, std::move(numbered));
    ZuvMergeEntries(rowIndex, std::move(index));
}

}  // namespace

std::string ZuvOVCache::getFilterName() const { return getSetting("filter"); }

// The named filter and the free text exclude each other: setting one clears the other, and
// getFilter consults the name first.
void ZuvOVCache::setFilterName(const std::string& name) {
    setSetting("filter", name);
    setSetting("free-filter", "");
}

std::string ZuvOVCache::getFreeFilter() const { return getSetting("free-filter"); }

void ZuvOVCache::setFreeFilter(const std::string& text) {
    setSetting("free-filter", text);
    setSetting("filter", "");
}

// A named filter wins over free text. An unqualified name is looked up in the GUI context's
// workspace, and a qualified one in the workspace of the database whose URI is the qualifier; an
// int thrown there gives null. Free text becomes a filter on event.name with the like-ic operator,
// so text war gives the pattern *war*. That filter is cached with its text and rebuilt only when
// the text changes.
ZuvFilter* ZuvOVCache::getFilter() {
    const std::string named = getSetting("filter");
    if (!named.empty()) {
        std::wstring qualifier;
        std::wstring name;
        ZuvSplitQualifiedLabel(VwLocalToWide(named), qualifier, name);
        if (qualifier.empty()) {
            return ZuvGuiContext::getInstance()
                ->getWorkspace()
                .getFilter(VwWideToLocal(name))
                .get();
        }
        try {
            ZuvDatabaseInstance& database =
                ZuvGetDatabaseGroup().findDatabaseByUri(VwWideToLocal(qualifier));
            return database.getWorkspace().getFilter(VwWideToLocal(name)).get();
        } catch (int) {
            return nullptr;
        }
    }
    const std::string text = getSetting("free-filter");
    if (text.empty()) return nullptr;
    if (freeFilter.get() == nullptr || text != freeFilterText) {
        const ZuvFilterPattern pattern(L"*" + VwLocalToWide(text) + L"*");
        freeFilter = VwRefPtr<ZuvFilter>(
            new ZuvStrictFilter("event.name", ZuvFilterOperator::byName("like-ic"), pattern));
        freeFilterText = text;
    }
    return freeFilter.get();
}

// With no filter set, every object is accepted; otherwise the filter must return a match.
bool ZuvOVCache::accepts(ZuvObject* object) {
    const ZuvFilter* filter = getFilter();
    return filter == nullptr || filter->match(object, false) != nullptr;
}

std::wstring ZuvOVCache::getProfile() const { return VwLocalToWide(getSetting(kProfileSetting)); }

// Stores the profile and turns hzoom on even when apply is false. With apply, the view record's
// filter and sort criterion are copied in. A filter name is qualified with the profile's own
// qualifier so it resolves in the same database, while an empty one clears both the named and the
// free filter.
void ZuvOVCache::setProfile(const std::wstring& profile, bool apply) {
    setSetting(kProfileSetting, VwWideToLocal(profile));
    setSetting("hzoom", "true");
    if (!apply) return;
    std::wstring qualifier;
    std::wstring name;
    ZuvSplitQualifiedLabel(profile, qualifier, name);
    const ZuvWorkspaceView& record = getViewRecord(true);
    const std::string filter = record.getProperty("filter").asString();
    setFilterName(filter.empty()
                      ? filter
                      : VwWideToLocal(ZuvJoinQualifiedLabel(qualifier, VwLocalToWide(filter))));
    setSortCriterion(sortCriterionFromName(record.getProperty("sort-criteria").asString()));
}

int ZuvOVCache::getSortCriterion() const {
    return sortCriterionFromName(getSetting("sort-criteria"));
}

void ZuvOVCache::setSortCriterion(int criterion) {
    setSetting("sort-criteria", sortCriterionName(criterion));
}

// Any other name, the empty one included, reads as none; sortCriterionName maps back and stores
// unknown numbers as none.
int ZuvOVCache::sortCriterionFromName(const std::string& name) {
    if (name == "date") return ZUV_SORT_DATE;
    if (name == "cond-date") return ZUV_SORT_COND_DATE;
    if (name == "condition") return ZUV_SORT_CONDITION;
    return ZUV_SORT_NONE;
}

std::string ZuvOVCache::sortCriterionName(int criterion) {
    switch (criterion) {
        case ZUV_SORT_CONDITION:
            return "condition";
        case ZUV_SORT_COND_DATE:
            return "cond-date";
        case ZUV_SORT_DATE:
            return "date";
        default:
            return "none";
    }
}

// The conditions are the filters of the view record's profile, resolved against the profile's
// workspace.
void ZuvOVCache::getSortConditions(FilterList& conditions) const {
    getViewRecord(true).getProfile().getFilters(conditions, getProfileWorkspace(false));
}

// True when the active filter reads links, or, under condition or cond-date, when any sort
// condition does. Under date and none the conditions play no part and are not fetched.
bool ZuvOVCache::readsLinks() {
    const auto reads = [](const ZuvFilter* filter) {
        return filter != nullptr && filter->readsLinks();
    };
    if (reads(getFilter())) return true;
    const int criterion = getSortCriterion();
    if (criterion != ZUV_SORT_CONDITION && criterion != ZUV_SORT_COND_DATE) return false;
    FilterList conditions;
    getSortConditions(conditions);
    return std::ranges::any_of(conditions, reads);
}

// Orders by condition group first, then by date, and by identifier only when the dates compare
// equivalent. Every group 0 row therefore precedes every group 1 row, whatever their dates.
bool ZuvOVCache::RowKey::operator<(const RowKey& other) const {
    if (group != other.group) return group < other.group;
    if (const std::partial_ordering dates = date <=> other.date; dates != 0) return dates < 0;
    return ident < other.ident;
}

// Gives one object's keys as remap would; conditions are fetched only when a criterion is set.
void ZuvOVCache::getRowKeys(ZuvObject& object, std::vector<RowKey>& keys) const {
    const int criterion = getSortCriterion();
    FilterList conditions;
    if (criterion != ZUV_SORT_NONE) getSortConditions(conditions);
    keysOfObject(object, object.getOId(), criterion, conditions,
                 [&](RowKey&& key) { keys.push_back(std::move(key)); });
}

// Only events whose period text is exactly true count; remap files these into the period band and
// never makes rows of them.
bool ZuvOVCache::isPeriodEvent(const ZuvObject& object) {
    return object.getOId().getKind() == ZUV_EVENT &&
           object.getProperties().getText("period") == "true";
}

// Persons and non-period events that are top level and pass the filter; when there is no filter,
// the filter test is skipped.
bool ZuvOVCache::makesRows(ZuvObject& object, const ZuvFilter* filter) {
    const int kind = object.getOId().getKind();
    const bool rowKind = kind == ZUV_PERSON || (kind == ZUV_EVENT && !isPeriodEvent(object));
    return rowKind && object.isTopLevel() &&
           (filter == nullptr || filter->match(&object, false) != nullptr);
}

// Rebuilds the cache from scratch. After clear, the counts of every database's events and persons
// size the candidate list. Period events with a valid time are filed through putPeriod, and each
// database's row-making events, then its persons, become candidates. The period band is updated
// once if any period was filed. The candidates are then keyed, sorted and handed to fillRows
// before the tree is reset.
void ZuvOVCache::remap(ZuvDatabaseGroup& group) {
    VwTraceScope trace("\"ZuvOVCache::remap\"", __FILE__, __LINE__, kTraceLevel);
    const int criterion = getSortCriterion();
    clear();
    const ZuvFilter* filter = getFilter();
    Candidates candidates;
    bool periodAdded = false;
    std::size_t objects = 0;
    for (auto& [dbid, database] : group.getDatabases()) {
        objects +=
            database.getEvents().size() + database.getFolder(ZUV_TYPE_PERSON).getObjects().size();
    }
    candidates.reserve(objects);
    for (auto& [dbid, database] : group.getDatabases()) {
        for (const auto& [lid, event] : database.getEvents()) {
            ZuvObject* object = event;
            if (isPeriodEvent(*object)) {
                // Filed and measured once, after every period is in.
                if (std::as_const(*object).getWhen().isValid()) {
                    putPeriod(*object);
                    periodAdded = true;
                }
            } else if (makesRows(*object, filter)) {
                candidates.emplace_back(object->getOId(), object);
            }
        }
        for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
            if (makesRows(*person, filter)) candidates.emplace_back(person->getOId(), person);
        }
    }
    if (periodAdded) updatePeriodBand();
    FilterList conditions;
    if (criterion != ZUV_SORT_NONE) getSortConditions(conditions);
    fillRows(keyCandidates(candidates, conditions, criterion));
    resetTree();
}

// Fills rows and rowIndex through numberRows under the given criterion; sortByCondition below
// fixes the criterion to condition.
void ZuvOVCache::sortByDate(const Candidates& candidates, const FilterList& conditions,
                            RowMap& rows, RowIndex& rowIndex, int criterion) {
    numberRows(keyCandidates(candidates, conditions, criterion), rows, rowIndex);
}

void ZuvOVCache::sortByCondition(const Candidates& candidates, const FilterList& conditions,
                                 RowMap& rows, RowIndex& rowIndex) {
    numberRows(keyCandidates(candidates, conditions, ZUV_SORT_CONDITION), rows, rowIndex);
}

// The first "evv" profile record, by name, of the object's own database, with
// that database's workspace; null when there is none.
const ZuvWorkspaceView* ZuvOVCache::firstEvvProfile(const ZuvObject* object,
                                                    const ZuvWorkspace*& workspace) const {
    // A null object gives null at once. The workspace out-parameter is set as soon as the database
    // is found, so it may be set even when null is returned. An int thrown by findDatabase gives
    // null.
    if (object == nullptr) return nullptr;
    try {
        const ZuvDatabaseInstance& database =
            ZuvGetDatabaseGroup().findDatabase(object->getOId().getDbid());
        workspace = &database.getWorkspace();
        const auto records = workspace->getProfiles().find("evv");
        if (records == workspace->getProfiles().end() || records->second.empty()) return nullptr;
        return &records->second.begin()->second;
    } catch (int) {
        return nullptr;
    }
}

// With the view's database-colour property off, only the view profile's colour counts. With it on,
// a null object gives false, and an object the view profile does not colour takes the colour of
// the first evv profile of its own database, if there is one.
bool ZuvOVCache::getObjectColor(ZuvObject* object, ZuvColor& color) const {
    const ZuvWorkspaceView& viewRecord = getViewRecord(true);
    const bool dbcolor = viewRecord.getProperty(kDbColorSetting).isTrue();
    const ZuvProfile& profile = viewRecord.getProfile();
    const ZuvWorkspace& workspace = getProfileWorkspace(false);
    if (!dbcolor) return profile.getObjectColor(object, color, workspace);
    if (object == nullptr) return false;
    if (profile.getObjectColor(object, color, workspace)) return true;
    const ZuvWorkspace* ownWorkspace = nullptr;
    const ZuvWorkspaceView* record = firstEvvProfile(object, ownWorkspace);
    return record != nullptr && record->getProfile().getObjectColor(object, color, *ownWorkspace);
}

// Reads the database-colour switch from the cache's own settings, on by default, whereas
// getObjectColor reads it from the view record. With the switch on, the result tells whether the
// object's database supplied the colour; false means the view profile's colour was given instead.
// With it off, the view profile's colour is given and the result is true.
bool ZuvOVCache::getColor(ZuvObject* object, int code, ZuvColor& color) const {
    if (getBoolSetting(kDbColorSetting, true)) {
        const ZuvWorkspace* ownWorkspace = nullptr;
        const ZuvWorkspaceView* record = firstEvvProfile(object, ownWorkspace);
        if (record != nullptr) {
            color = record->getProfile().getColor(code);
            return true;
        }
        color = getViewRecord(true).getProfile().getColor(code);
        return false;
    }
    color = getViewRecord(true).getProfile().getColor(code);
    return true;
}

int ZuvOVCache::createObjectBrush(ZuvObject* object, GView& view) const {
    ZuvColor color;
    getObjectColor(object, color);
    return view.createBrush(color, -1);
}

GFontDescriptor ZuvOVCache::getFont(const std::string& key) const {
    return GFontDescriptor(getSetting(key));
}
