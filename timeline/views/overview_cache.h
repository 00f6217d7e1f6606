#pragma once

#include "base/ref_ptr.h"
#include "dates/event_time.h"
#include "dates/time_order.h"
#include "dates/time_value.h"
#include "timeline/model/color.h"
#include "timeline/model/identifiers.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/font_descriptor.h"
#include "timeline/views/view_key.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class GTimeUnit;
class GView;
class VwOstream;
class ZuvCalendar;
class ZuvDatabaseGroup;
class ZuvFilter;
class ZuvObject;
class ZuvViewDependents;
class ZuvWorkspace;
class ZuvWorkspaceView;

// How the rows of a view are numbered.
enum ZuvSortCriterion : int {
    ZUV_SORT_NONE = 0,
    ZUV_SORT_CONDITION = 3,
    ZUV_SORT_COND_DATE = 4,
    ZUV_SORT_DATE = 5,
};

// The layout state of one timeline view: which objects are its rows (by row
// number, from 1) and which are kept apart as periods, the event tree over
// the rows, the pixel size, the time-scale unit, and the first visible date
// and row. Settings live in the view's record of the GUI context's workspace
// and are read from there each time, never kept here; only the first date
// and the unit are held. Objects belong to their databases: a cache holds
// them only while they exist.
class ZuvOVCache : public ZuvViewKeyHolder {
  public:
    // Flat and sorted by their first members, so that a view of many rows is
    // numbered without an allocation per row.
    using RowMap = ZuvEventTree::Rows;
    using RowIndex = std::vector<std::pair<ZuvUIdent, int>>;
    // Where a row stands among the rows: rows are ordered by their group
    // (the sort condition that gave them, 0 for the other orders), then by
    // their date key, then by identifier. The key is kept as the date's
    // place, which the order compares, so that a sort of many rows works it
    // out once a row; it comes first, which packs a key into four words.
    struct RowKey {
        ZuvTimePlace date;
        int group = 0;
        ZuvUIdent ident;
        bool operator<(const RowKey& other) const;
    };
    // The rows in row order, each with its row number. Numbers are given in
    // order by a remap; a row added later takes the next number wherever it
    // stands, and a number is never given twice.
    using RowList = std::list<std::pair<int, ZuvObject*>>;
    // Objects by identifier, sorted by identifier.
    using Candidates = std::vector<std::pair<ZuvUIdent, ZuvObject*>>;
    using PeriodMap = std::map<ZuvTime, std::list<ZuvObject*>, ZuvTimeOrder>;
    using FilterList = std::vector<ZuvFilter*>;

    ZuvOVCache();
    explicit ZuvOVCache(const ZuvViewKey& key);
    // Takes the key only; everything else starts afresh.
    ZuvOVCache(const ZuvOVCache& other);
    ZuvOVCache& operator=(const ZuvOVCache&) = delete;
    ~ZuvOVCache() override;

    void setKey(const ZuvViewKey& key);
    void setKey(const ZuvViewKeyHolder& holder) { setKey(holder.getKey()); }

    // Settings. The record is made empty when absent; with `useProfile` a
    // record naming a profile gives the profile's record instead.
    ZuvWorkspaceView& getViewRecord(bool useProfile) const;
    // With `gui`, or when the profile names no database that is open, the
    // GUI context's workspace; otherwise that database's own.
    ZuvWorkspace& getProfileWorkspace(bool gui) const;
    // "true" and "TRUE" are true; an absent setting is false.
    bool getBoolSetting(const std::string& name, bool useProfile) const;
    void setBoolSetting(const std::string& name, bool value, bool useProfile);

    void reset();
    void resetTree();
    void clear();

    const RowList& getObjects() const { return objs; }
    // The row number of the object (of its last row, when a sort by
    // condition gives it several), 0 when it is no row.
    int getRow(const ZuvUIdent& ident) const;
    const PeriodMap& getPeriods() const { return periods; }
    bool isPeriod(const ZuvUIdent& ident) const { return periodObjs.count(ident) != 0; }
    ZuvEventTree* getTree() const { return tree.get(); }

    static bool acceptsKind(int kind);
    // An event kept apart from the rows when its time is known.
    static bool isPeriodEvent(const ZuvObject& object);
    // Whether a remap gives the object rows: a top-level event that is no
    // period, or a top-level person, that the filter (null: none) accepts.
    static bool makesRows(ZuvObject& object, const ZuvFilter* filter);
    // Keep the cache current as objects are created, deleted or changed:
    // only the rows concerned are put in, taken out or moved, each to where
    // a remap would put it.
    bool add(const ZuvUIdent& ident, const ZuvUIdent& parent);
    // An object that its database has already deleted is taken out of the
    // rows, the periods and the tree by identifier alone, so that nothing is
    // read through a freed pointer.
    bool remove(const ZuvUIdent& ident);
    bool remove(const ZuvUIdent& ident, const ZuvUIdent& parent);
    // Lays out again what shows the object or its parent (see refresh).
    bool update(const ZuvUIdent& ident, const ZuvUIdent& parent);
    // Brings the view up to date with the model once the objects named have
    // changed, in any way: what concerns them now is laid out again where a
    // remap would put it. A caller that sees the model before a change takes
    // what goes away (an aggregation, a deleted holder) also collects what
    // concerns them then, and lays both out.
    void refresh(const std::vector<ZuvUIdent>& changed);
    // What may depend on a change in this view: the objects that the model
    // gives (see ZuvViewDependents), with those at the other end of links
    // when the view reads links, and the rows under which the view shows
    // them; for the relinked also as the target of a link.
    void collectConcerned(ZuvViewDependents& dependents, std::set<ZuvUIdent>& concerned);
    // Their periods and rows as a remap would lay them out. An object the
    // model no longer has is let go by identifier, its pointer never read.
    void relayout(const std::set<ZuvUIdent>& concerned);
    bool removeRow(const ZuvUIdent& ident);
    bool addPeriod(ZuvObject* object);
    bool removePeriod(const ZuvUIdent& ident);
    void updatePeriodBand();
    int getNextRowNumber() const;

    // Geometry, in pixels.
    void setSize(int width, int height);
    int getWidth() const { return wsz; }
    int getHeight() const { return hsz; }
    int getRowHeight() const;
    void setRowHeight(int height);
    int getHeaderHeight() const { return 30; }
    int getCenturyHeaderHeight() const { return 20; }
    int getTopMargin() const;
    int getPeriodBandHeight() const { return periodBand; }
    int getVisibleRows() const;
    int getRowCount() const;
    int getShownRowCount() const;
    int getFirstRow() const { return first_ev; }
    void setFirstRow(int row);
    void setStyle(int style);

    // Time scale.
    const GTimeUnit* getScaleUnit() const { return unit; }
    ZuvTimeUnit getTimeUnit() const;
    ZuvTimeUnit getDivisionUnit() const;
    ZuvTimeUnit getFineUnit() const;
    void setTimeUnit(int code);
    int getScaleFactor() const;
    void setScaleFactor(int width);
    const ZuvCalendar* getCalendar() const;
    void setCalendar(const ZuvCalendar* calendar);
    const ZuvTime& getFirstDate() const { return first_date; }
    void updateFirstDate(const ZuvTime& date);
    void saveTimeSettings();
    void recompute(bool withFirstDate);
    // Over the rows and the periods, in the view's calendar, whatever
    // calendar each date is written in. Unit NONE: the sub-division unit.
    EventTime getTimeRange(ZuvTimeUnit unit) const;
    EventTime getRoundedTimeRange() const;
    EventTime getExtendedTimeRange() const;
    int getUnitCount() const;

    // Filter, sort order, profile.
    std::string getFilterName() const;
    void setFilterName(const std::string& name);
    std::string getFreeFilter() const;
    void setFreeFilter(const std::string& text);
    // Not owned by the caller. A named filter lives as long as its workspace
    // holds it; the free-text one until the free text changes or the cache goes.
    ZuvFilter* getFilter();
    bool accepts(ZuvObject* object);
    std::wstring getProfile() const;
    void setProfile(const std::wstring& profile, bool apply);
    int getSortCriterion() const;
    void setSortCriterion(int criterion);
    static int sortCriterionFromName(const std::string& name);
    static std::string sortCriterionName(int criterion);
    void getSortConditions(FilterList& conditions) const;
    void remap(ZuvDatabaseGroup& group);
    // Both add to the outputs without emptying them; equal keys keep the
    // candidates' identifier order.
    static void sortByDate(const Candidates& candidates, const FilterList& conditions, RowMap& rows,
                           RowIndex& rowIndex, int criterion);
    static void sortByCondition(const Candidates& candidates, const FilterList& conditions,
                                RowMap& rows, RowIndex& rowIndex);

    // Colours and fonts.
    bool getObjectColor(ZuvObject* object, ZuvColor& color) const;
    bool getColor(ZuvObject* object, int code, ZuvColor& color) const;
    int createObjectBrush(ZuvObject* object, GView& view) const;
    GFontDescriptor getFont(const std::string& key) const;

  private:
    friend VwOstream& operator<<(VwOstream& stream, const ZuvOVCache& cache);

    // The names of the settings read at every object that an event table
    // colours, built once.
    static const std::string kProfileSetting;
    static const std::string kDbColorSetting;

    std::string getSetting(const std::string& name) const;
    void setSetting(const std::string& name, const std::string& value);
    // Whether the filter or the sort conditions may read links.
    bool readsLinks();
    bool addWithin(const ZuvUIdent& ident, const ZuvUIdent& parent, std::set<ZuvUIdent>& path);
    bool removeDeleted(const ZuvUIdent& ident);
    bool placePeriod(ZuvObject& object);
    // Without filing the periods by date and measuring the band.
    void putPeriod(ZuvObject& object);
    bool takePeriod(const ZuvUIdent& ident);
    void fileByDates();
    // A row's place in the row order, and its item in the tree (0 for none).
    struct RowPlace {
        RowList::iterator row;
        int item = 0;
    };
    using RowOrder = std::map<RowKey, RowPlace>;
    using RowsByObject =
        std::unordered_map<ZuvUIdent, std::vector<RowOrder::iterator>, ZuvUIdentHash>;
    // The keys of the rows that the object makes, in row order.
    void getRowKeys(ZuvObject& object, std::vector<RowKey>& keys) const;
    // Puts the object's rows of these keys, new numbers given, with their
    // tree items, where the order wants them. The filter is the view's
    // (null: none).
    void insertRows(ZuvObject& object, std::vector<RowKey>&& keys, const ZuvFilter* filter);
    // One row and its tree item, the object's rows left to the caller.
    RowOrder::iterator insertRow(ZuvObject& object, RowKey&& key, int number,
                                 const ZuvFilter* filter);
    // A row with a tree item, item and number kept, to where its new key
    // wants it.
    RowOrder::iterator moveRow(RowOrder::iterator place, RowKey&& key);
    // Of the objects below the rows, those changed are looked at again.
    void replaceRows(ZuvObject& object, const ZuvFilter* filter,
                     const std::set<ZuvUIdent>& changed);
    RowOrder::iterator keepRow(ZuvObject& object, RowOrder::iterator place, RowKey&& key,
                               const ZuvFilter* filter, const std::set<ZuvUIdent>& changed);
    // Takes out the object's rows and their tree items; whether it had any.
    bool eraseRows(const ZuvUIdent& ident);
    // One row and its tree item, the object's rows left to the caller; the
    // number it had.
    int eraseRow(RowOrder::iterator place);
    // Where a row goes in the row list: before the nearer of the next row
    // with a tree item and the next row without one.
    RowList::iterator nextRow(RowOrder::iterator next, RowOrder::iterator nextItemless);
    // Moves a row that got no tree item from the order to the itemless rows,
    // which it joins last.
    void setAside(RowOrder::iterator place);
    void fillRows(std::vector<std::pair<RowKey, ZuvObject*>>&& keyed);
    void roundFirstDate();
    const ZuvWorkspaceView* firstEvvProfile(const ZuvObject* object,
                                            const ZuvWorkspace*& workspace) const;

    RowList objs;
    // The rows with a tree item, and apart the rows without one (those of no
    // valid date): a row put in finds the next row's item with no walk over
    // a run of rows that have none.
    RowOrder order;
    RowOrder itemless;
    // Every row of each object, in the order they were placed; hashed, as
    // each edit of a large view looks up the objects it lays out again.
    RowsByObject oids;
    int lastRow = 0;
    int wsz = -1;
    int hsz = -1;
    const GTimeUnit* unit = nullptr;
    int first_ev = 0;
    ZuvTime first_date;
    std::unique_ptr<ZuvEventTree> tree;
    // The periods by date, filed from those held each time they change.
    PeriodMap periods;
    std::map<ZuvUIdent, ZuvObject*> periodObjs;
    int periodBand = 0;
    VwRefPtr<ZuvFilter> freeFilter;
    // The free text that freeFilter was built from: the filter is built again
    // only when the text changes, so a pointer handed out stays valid.
    std::string freeFilterText;
};

VwOstream& operator<<(VwOstream& stream, const ZuvOVCache& cache);
