/*
 * Keeps one process-wide display state for the timeline and recomputes the first date and the
 * visible rows from the application's databases and event tree. A static table maps each time-unit
 * code to its neighbours and its time unit. The setters for size, first date and time unit end in
 * update, which keeps the first row in range. getInstance makes the context once; after release it
 * stays null.
 */
#include "timeline/views/gui_context.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "dates/event_time.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/time_unit.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// What the context knows of each time-unit code; "unit" is the time unit
// whose sub-divisions are of that code.
struct UnitRow {
    ZuvTimeUnit code;
    // How many of this unit make one of the coarser unit: 12 for MONTH, and -1 for CENTURY, which
    // has no coarser row.
    int unitsPerCoarserUnit;
    ZuvTimeUnit coarser;
    ZuvTimeUnit finer;
    const GTimeUnit* (*unit)();
};

// Looked up linearly by code; a code with no row, such as NONE, gets each caller's fallback.
constexpr UnitRow kUnitRows[] = {
    {ZuvTimeUnit::YEAR, 10, ZuvTimeUnit::DECADE, ZuvTimeUnit::MONTH, &GTimeUnit::decadeByYear},
    {ZuvTimeUnit::MONTH, 12, ZuvTimeUnit::YEAR, ZuvTimeUnit::DAY, &GTimeUnit::yearByMonth},
    {ZuvTimeUnit::DAY, 30, ZuvTimeUnit::MONTH, ZuvTimeUnit::HOUR, &GTimeUnit::monthByDay},
    {ZuvTimeUnit::DECADE, 10, ZuvTimeUnit::CENTURY, ZuvTimeUnit::YEAR, &GTimeUnit::centuryByDecade},
    {ZuvTimeUnit::CENTURY, -1, ZuvTimeUnit::NONE, ZuvTimeUnit::DECADE,
     &GTimeUnit::millenniumByCentury},
    {ZuvTimeUnit::HOUR, 24, ZuvTimeUnit::DAY, ZuvTimeUnit::MINUTE, &GTimeUnit::dayByHour},
    {ZuvTimeUnit::MINUTE, 60, ZuvTimeUnit::HOUR, ZuvTimeUnit::SECOND, &GTimeUnit::hourByMinute},
    {ZuvTimeUnit::SECOND, 60, ZuvTimeUnit::MINUTE, ZuvTimeUnit::NONE, &GTimeUnit::minuteBySecond},
};

// Null for a code without a row.
const UnitRow* findRow(ZuvTimeUnit code) {
    const auto found = std::find_if(std::begin(kUnitRows), std::end(kUnitRows),
                                    [code](const UnitRow& row) { return row.code == code; });
    return found == std::end(kUnitRows) ? nullptr : found;
}

// The once flag keeps creation to a single run even when threads race; the pointer owns the
// context.
struct Holder {
    std::once_flag made;
    std::unique_ptr<ZuvGuiContext> context;
};

Holder& holder() {
    static Holder instance;
    return instance;
}

// The rows that the application's event tree shows; none before it is built.
int countVisibleTreeRows() {
    const ZuvEventTree* tree = ZuvApplication::getInstance(0)->peekEventTree();
    return tree == nullptr ? 0 : tree->countVisible();
}

}  // namespace

ZuvGuiContext* ZuvGuiContext::getInstance() {
    Holder& held = holder();
    std::call_once(held.made, [&held] { held.context.reset(new ZuvGuiContext()); });
    return held.context.get();
}

// Marking the flag as done before the reset means a later getInstance runs no creation and returns
// null instead of a fresh context.
void ZuvGuiContext::release() {
    Holder& held = holder();
    std::call_once(held.made, [] {});
    held.context.reset();
}

// A first date at year precision, the year-by-month unit and the default options; width and height
// stay -1 until setSize.
ZuvGuiContext::ZuvGuiContext()
    : firstDate_(0, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE, nullptr),
      timeUnit_(GTimeUnit::yearByMonth()),
      options_{{"GRID", true},
               {"CENTURIES", true},
               {"GIS GRID", true},
               {"GIS BOUNDS", false},
               {"DEBUG", false}} {}

// A name absent from the map answers false, and find adds nothing.
bool ZuvGuiContext::getOption(const std::string& name) const {
    const auto found = options_.find(name);
    return found != options_.end() && found->second;
}

// With the defaults, 30 plus the 20-pixel century band gives 50.
int ZuvGuiContext::getHeaderHeight() const {
    return getOption("CENTURIES") ? headerHeight_ + centuryBandHeight_ : headerHeight_;
}

void ZuvGuiContext::setSize(int width, int height) {
    width_ = width;
    height_ = height;
    update(false);
}

void ZuvGuiContext::setFirstDate(const ZuvTime& date) {
    firstDate_ = date;
    update(false);
}

void ZuvGuiContext::setFirstRow(int row) {
    if (row >= 0) firstRow_ = row;
}

ZuvTimeUnit ZuvGuiContext::getSubDivisionUnit() const { return timeUnit_->getSubDivisionUnit(); }

ZuvTimeUnit ZuvGuiContext::getDivisionUnit() const { return timeUnit_->getDivisionUnit(); }

int ZuvGuiContext::getSubDivisions() const { return timeUnit_->getSubDivisions(); }

// The new width is compared with the old one to choose the direction and is then handed to the
// unit's step; an equal width changes nothing.
void ZuvGuiContext::setSubDivisionWidth(int width) {
    if (width == subDivisionWidth_) return;
    const bool wider = width > subDivisionWidth_;
    subDivisionWidth_ = width;
    timeUnit_ = wider ? timeUnit_->finer(subDivisionWidth_) : timeUnit_->coarser(subDivisionWidth_);
}

// An unknown code recurses once with YEAR and fit set, so update runs with fitting and then again
// with the caller's fit.
void ZuvGuiContext::setTimeUnitFor(ZuvTimeUnit code, bool fit) {
    const UnitRow* row = findRow(code);
    if (row == nullptr) {
        setTimeUnitFor(ZuvTimeUnit::YEAR, true);
    } else {
        timeUnit_ = row->unit();
    }
    update(fit);
}

// MONTH gives 12 here; getCoarserUnit(CENTURY) and getFinerUnit(SECOND) both give NONE.
int ZuvGuiContext::getUnitsPerCoarserUnit(ZuvTimeUnit code) {
    const UnitRow* row = findRow(code);
    return row == nullptr ? -1 : row->unitsPerCoarserUnit;
}

ZuvTimeUnit ZuvGuiContext::getCoarserUnit(ZuvTimeUnit code) {
    const UnitRow* row = findRow(code);
    return row == nullptr ? ZuvTimeUnit::NONE : row->coarser;
}

ZuvTimeUnit ZuvGuiContext::getFinerUnit(ZuvTimeUnit code) {
    const UnitRow* row = findRow(code);
    return row == nullptr ? ZuvTimeUnit::NONE : row->finer;
}

// Only the "giv" record gets the two GIS options, written as "true" or "false"; each of the four
// others is named and typed by its own type string.
void ZuvGuiContext::initViews() {
    ZuvWorkspace::ViewMap& views = workspace_.getViews();
    ZuvWorkspaceView& gis = views["giv"][0];
    gis.setProperty("grid", getOption("GIS GRID") ? "true" : "false");
    gis.setProperty("bounds", getOption("GIS BOUNDS") ? "true" : "false");
    for (const char* type : {"htv", "gev", "tlv", "main"}) {
        ZuvWorkspaceView& view = views[type][0];
        view.setName(type);
        view.setType(type);
    }
}

ZuvUIdent ZuvGuiContext::getSelectedObject() const {
    return ZuvApplication::getInstance(0)->getSelectedObject();
}

// The selected ids are looked up as an event whatever kind the selection has.
ZuvObject* ZuvGuiContext::getSelectedEvent() const {
    const ZuvUIdent event(getSelectedDbid(), getSelectedLid(), ZUV_EVENT);
    return ZuvApplication::getInstance(0)->getDatabaseGroup().findObject(event);
}

bool ZuvGuiContext::select(const ZuvUIdent& ident) {
    return ZuvApplication::getInstance(0)->select(ZuvUIdentPair(ident));
}

void ZuvGuiContext::update(bool fit) {
    VwTraceScope trace("\"ZuvGuiContext::update\"", __FILE__, __LINE__, 100);
    // The span is taken at century level, rounded out to the division unit, and its start at the
    // sub-division unit becomes the first date.
    if (fit) {
        EventTime span =
            ZuvApplication::getInstance(0)->getDatabaseGroup().getTimeSpan(ZuvTimeUnit::CENTURY);
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "time range(" << ZuvGetUnitName(getSubDivisionUnit()) << ")=" << span << vwendl;
        span.round(getDivisionUnit(), true, true);
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "rounded(" << ZuvGetUnitName(getDivisionUnit()) << ") time range=" << span << vwendl;
        firstDate_ = span.getStart(getSubDivisionUnit());
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "First visible date(first_date)=" << firstDate_ << vwendl;
    }
    const int count = countVisibleTreeRows();
    // Before setSize the height is -1 and no row fits. With a height of 250, a header of 50 and
    // rows of 20, ten rows fit.
    const int rows = height_ > 0 ? (height_ - getHeaderHeight()) / rowHeight_ : 0;
    visibleRows_ = std::min(count, rows);
    // With ten rows fitting and 25 in the tree, a first row of 20 becomes 15; with only 7 in the
    // tree the target is -3, which setFirstRow ignores.
    if (firstRow_ + rows >= count) setFirstRow(count - rows);
}
