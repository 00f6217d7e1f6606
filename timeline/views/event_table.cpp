/*
 * Builds the element tree of the event table view from the visible rows of an event tree. The
 * constructor walks rows in order, skipping those wholly above the first visible row, and places
 * each row's object and its begin and end objects. A Layout carries the state of one pass: the
 * grid, the selection, the sort filters, the last object row and the last x per tree depth.
 * placeMainItem draws an object as a bar or as a labelled item depending on the style.
 * placeCompanions adds markers for a relation's linked object and for objects matched by the sort
 * conditions.
 */
#include "timeline/views/event_table.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "timeline/model/application.h"
#include "timeline/model/object.h"
#include "timeline/model/text_style.h"
#include "timeline/views/event_table_grid.h"
#include "timeline/views/event_table_items.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/time_unit.h"

#include <utility>
#include <vector>

namespace {

constexpr int kTraceLevel = 100;
// x of a top-level object that ends before the visible range: its children
// still draw their connectors back to it, from just off the left edge.
constexpr int kEarlyX = -10;
// Items that start this close to the right edge set their text to the left.
constexpr int kRightTextMargin = 100;
// Pen id given to a row's own labelled item and to its related-object markers.
constexpr int kBlackPen = 10;
// Pen id given to the marker of a relation's linked object.
constexpr int kLinePen = 12;

// A link's colours are those of the object it links to.
ZuvObject* colourObjectOf(ZuvObject* object) {
    // A relation without a linked object keeps its own colours.
    if (object->getType() == ZUV_TYPE_RELATION) {
        if (ZuvObject* linked = object->getLinkedObject()) return linked;
    }
    return object;
}

ZuvObject* linkedObjectOf(ZuvObject* object) {
    return object->getType() == ZUV_TYPE_RELATION ? object->getLinkedObject() : nullptr;
}

// Wraps the out-parameter getter so a colour can be passed inline.
ZuvColor objectColour(const ZuvOVCache& cache, ZuvObject* object) {
    ZuvColor colour;
    cache.getObjectColor(object, colour);
    return colour;
}

// The ident of the parent row's object, or a default ident when the parent row holds none. Paired
// with an object's own id, it tells apart the same object shown under different parents.
ZuvUIdent parentRowIdent(const ZuvEventTree& tree, const ZuvTreeItem& item) {
    const ZuvObject* parent = tree.getItem(item.getParentId()).getData(ZuvTreeItem::OBJECT);
    return parent != nullptr ? parent->getOId() : ZuvUIdent();
}

}  // namespace

// State shared by one construction pass. It holds a reference to params, so it must not outlive
// the constructor call.
struct GEventTable::Layout {
    explicit Layout(const GEventTableParams& params)
        : params(params),
          grid(*params.timeUnit, params.subDivisionUnit, params.subDivisionWidth, params.range),
          barSize((params.rowHeight - 4) / 2),
          rangeWidth(grid.getRangeWidth()),
          language(ZuvApplication::getInstance(0)->getCurrentLanguage()) {
        const ZuvUIdent& object = params.selection.getOid();
        // The selection ident is rebuilt with the base kind, and placeObject compares rows against
        // this pair.
        selected = ZuvUIdentPair(ZuvUIdent(object.getDbid(), object.getLid(), object.getBaseKind()),
                                 params.selection.getPid());
        ZuvOVCache::FilterList conditions;
        params.cache->getSortConditions(conditions);
        // Copied into a list of filter pointers in the form collectMatching takes.
        related.assign(conditions.begin(), conditions.end());
    }

    const GEventTableParams& params;
    GEventTableGrid grid;
    int barSize;
    int rangeWidth;
    int language;
    ZuvUIdentPair selected;
    std::list<const ZuvFilter*> related;
    // The last position recorded at each depth of the tree.
    std::map<int, GPoint> positions;
    // Stays -1 until an object row is placed; begin and end markers met before that are dropped.
    int lastRow = -1;
};

GEventTable::GEventTable(const GEventTableParams& params) : rowHeight(params.rowHeight) {
    VwTraceScope trace("\"GEventTable::GEventTable\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "Sub-division unit=" << params.subDivisionUnit
            << ", Visible time range=" << params.range << vwendl;
    vwout() << "Sub-div size in pixels=" << params.subDivisionWidth
            << ", Sub-div step=" << params.timeUnit->getSubDivisionStep() << vwendl;
    Layout layout(params);
    const ZuvEventTree& tree = *params.tree;
    // One past the last visible row index: firstRow 10 with rowCount 5 gives 15. The walk also
    // stops when getNextRow returns 0.
    const int end = params.firstRow + params.rowCount;
    int i = 0;
    for (int row = tree.getFirstRow(); row != 0 && i < end; row = tree.getNextRow(row), ++i) {
        const ZuvTreeItem& item = tree.getItem(row);
        // A row above the first visible one counts while its rows reach into view.
        if (i < params.firstRow && i + item.countRowsBelow(true) < params.firstRow) continue;
        // For example, with firstRow 10, row 7 with 2 rows below reaches only 9 and is skipped.
        // With 3 rows below it reaches 10 and is placed at rowRel -3, so its connectors reach down
        // into view.
        placeRow(layout, item, i - params.firstRow);
    }
}

void GEventTable::placeRow(Layout& layout, const ZuvTreeItem& item, int rowRel) {
    // OBJECT comes first, so lastRow already points at this row when its BEGIN and END markers are
    // placed.
    for (const int key : {ZuvTreeItem::OBJECT, ZuvTreeItem::BEGIN, ZuvTreeItem::END}) {
        ZuvObject* object = item.getData(key);
        if (object == nullptr || !std::as_const(*object).getWhen().isValid()) continue;
        const int x = placeObject(layout, item, key, object, rowRel);
        if (key == ZuvTreeItem::OBJECT) {
            // Recorded even when the object was out of range and got a sentinel x, so deeper rows
            // still have something to connect to.
            layout.positions[item.getDepth()] = GPoint(x, rowRel * rowHeight + 2);
        }
    }
}

int GEventTable::placeObject(Layout& layout, const ZuvTreeItem& item, int key, ZuvObject* object,
                             int rowRel) {
    const GEventTableParams& params = layout.params;
    const GEventTableGrid& grid = layout.grid;
    // A copy, so switching it to the view's calendar leaves the object's own date untouched.
    EventTime when = std::as_const(*object).getWhen();
    if (params.calendar != nullptr) when.setCalendar(params.calendar, true);
    const ZuvTime start = when.getStart(grid.getFineUnit());
    const long double startRel = grid.getSteps(start);
    const long double endRel = grid.getSteps(when.getEnd(grid.getFineUnit()));
    const long double rightRel = grid.getStepsToEnd(start);
    const int width = grid.getItemWidth(when);
    // When endRel or rightRel is negative and the item is not nested, nothing is added and a
    // sentinel x is returned: lateX if rightRel is negative, kEarlyX otherwise.
    if (!((endRel >= 0 && rightRel >= 0) || item.isNested())) {
        return rightRel < 0 ? params.lateX : kEarlyX;
    }
    const int x = grid.toPixels(startRel);
    if (key == ZuvTreeItem::OBJECT) {
        const ZuvUIdentPair pair(object->getOId(), parentRowIdent(*params.tree, item));
        placeMainItem(layout, item, object, x, width, rowRel * rowHeight + 2,
                      pair == layout.selected ? 1 : 0);
        if (vwout().isActive()) {
            vwout() << object->getOId() << ": \""
                    << VwWideToLocal(object->getDisplayName(layout.language)) << "\", dt=" << when
                    << ",posy (pixels)=" << x
                    << ", ev min rel position (sub-div)=" << static_cast<double>(startRel)
                    << ", width (Lb)=" << width << vwendl;
        }
        layout.lastRow = rowRel;
    } else if (layout.lastRow != -1) {
        // Begin and end markers go on the row of the last placed object; the flag is true only for
        // END.
        addChild(new GSubEventItem(rowHeight + 1, width, key == ZuvTreeItem::END),
                 GPoint(x, layout.lastRow * rowHeight + 2), true);
    }
    return x;
}

void GEventTable::placeMainItem(Layout& layout, const ZuvTreeItem& item, ZuvObject* object, int x,
                                int width, int y, int selected) {
    const GEventTableParams& params = layout.params;
    ZuvObject* colourObject = colourObjectOf(object);
    ZuvApplication& application = *ZuvApplication::getInstance(0);
    // Style 0 draws a plain bar in the database's colours, and style 1 a labelled item. Any other
    // style adds nothing for the object but still places its companions.
    if (params.style == 0) {
        const int penColourId = application.getDatabaseColorId(colourObject->getOId());
        const int brushColourId = application.getDatabaseAltColorId(colourObject->getOId());
        addChild(new GEventBar(layout.barSize, width, layout.barSize, layout.barSize, 0, selected,
                               brushColourId, penColourId),
                 GPoint(x, y), true);
    } else if (params.style == 1) {
        std::wstring text;
        std::wstring title;
        if (params.showNames) {
            const EventTime& when = std::as_const(*object).getWhen();
            text = object->getDisplayName(layout.language);
            title = text + L" " + when.format(when.getTime().getDefaultFormat().c_str());
        }
        const int depth = item.getDepth();
        int connector = -1;
        // The connector is the horizontal distance back to the x last recorded one depth up. For
        // example, x 250 under a parent at 100 gives 150. With nothing recorded it is measured
        // from 0, and top-level rows get -1.
        if (depth != 0) {
            const auto above = layout.positions.find(depth - 1);
            connector = x - (above != layout.positions.end() ? above->second.x() : 0);
        }
        // With a range width of 800, any item at x 701 or more gets right-aligned text.
        const int textFlags =
            layout.rangeWidth < x + kRightTextMargin ? ZuvTextStyle::kRightAligned : 0;
        addChild(new GEventItem(rowHeight + 1, width, 0, selected, object->getOId(), text, title,
                                textFlags, connector, item.countRowsBelow(false),
                                objectColour(*params.cache, object), kBlackPen),
                 GPoint(x, y), true);
    }
    placeCompanions(layout, item, object, y);
}

void GEventTable::placeCompanions(Layout& layout, const ZuvTreeItem& item, ZuvObject* object,
                                  int y) {
    const GEventTableGrid& grid = layout.grid;
    // A relation adds a second item on the same row, placed at its linked object's own dates.
    if (ZuvObject* linked = linkedObjectOf(object)) {
        const EventTime& when = std::as_const(*linked).getWhen();
        addChild(new GEventItem(rowHeight + 1, grid.getItemWidth(when), 0, G_ITEM_LINKED,
                                linked->getOId(), std::wstring(), std::wstring(), 0, -1, 0,
                                ZuvColor(), kLinePen),
                 GPoint(grid.getItemX(when), y), true);
    }
    // Skips the tree search when no sort condition is set.
    if (layout.related.empty()) return;
    std::list<ZuvObject*> matching;
    layout.params.tree->collectMatching(item.getId(), layout.related, matching);
    for (ZuvObject* related : matching) {
        const EventTime& when = std::as_const(*related).getWhen();
        addChild(new GEventItem(rowHeight + 1, grid.getItemWidth(when), 0, G_ITEM_RELATED,
                                related->getOId(), std::wstring(), std::wstring(), 0, -1, 0,
                                objectColour(*layout.params.cache, related), kBlackPen),
                 GPoint(grid.getItemX(when), y), true);
    }
}
