/*
 * Lays out one object's dates as markers along a horizontal line or arrow. layout collects the
 * dates of the object and of what its references reach, spaces them by Julian day between the
 * first and last date, and stacks labels in rows so that a label does not cover the markers it
 * reaches over. layout also sets height, arrowWidth and extent, which draw and getExtent read.
 * attach creates the pen, brush and font that draw selects, and detach deletes them. In pass 0,
 * draw paints the line or arrow and the year ticks before the group's children.
 */
#include "timeline/views/period_arrow_item.h"

#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "timeline/model/database_group.h"
#include "timeline/model/object.h"
#include "timeline/model/visited_set.h"
#include "timeline/views/bar_style.h"
#include "timeline/views/label_items.h"
#include "timeline/views/marker_items.h"
#include "timeline/views/view.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kBlackPen = 10;
const ZuvColor kBlack(0, 0, 0);
// Room before the line's start and between its end and the arrow's head.
constexpr int kArrowMargin = 10;

// One marker to place: its date, its object, where it goes and how many
// markers its label reaches over.
struct Entry {
    // Points at a key of the date map, so an entry is valid only while that map lives.
    const ZuvTime* date;
    GDatedObject dated;
    // Set on the first entry of each date; only that entry's label carries the date text.
    bool first;
    int x = 0;
    int labelWidth = 0;
    int reach = 0;
};

// The visited set stops cycles and repeat visits. Links are followed only with followLinks, and
// aggregations only with followChildren; below a link, links continue only with
// followLinkedChildren. Referenced objects are collected before the object and without their end
// dates. isLink marks objects reached through a link, and invalid starts and ends are skipped.
void collectDates(ZuvObject& object, bool includeEnd, bool followLinks, bool followLinkedChildren,
                  bool followChildren, bool isLink, GDateMap& dates, ZuvVisitedSet& visited) {
    if (!visited.visit(object.getOId())) return;
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(object.getOId())) {
        const bool link = !reference.isAggregation();
        if (link ? !followLinks : !followChildren) continue;
        ZuvObject* target = reference.getObject();
        if (target == nullptr) continue;
        collectDates(*target, false, followLinks && followLinkedChildren, followLinkedChildren,
                     followChildren, link, dates, visited);
    }
    const EventTime& when = std::as_const(object).getWhen();
    const ZuvTime start = when.getStart(ZuvTimeUnit::DAY);
    if (start.isValid()) dates[start].push_back(GDatedObject{&object, isLink});
    if (includeEnd && when.getType() != EventTime::kSingleDate) {
        const ZuvTime end = when.getEnd(ZuvTimeUnit::DAY);
        if (end.isValid()) dates[end].push_back(GDatedObject{&object, isLink});
    }
}

int labelWidth(GView& view, const ZuvTime& date, const GDatedObject& dated, bool withDate) {
    GPoint size;
    view.getTextExtent(GMakeLabelText(*dated.object, date, withDate, dated.isLink), -1, size);
    return size.x();
}

double julianDay(const ZuvTime& date) { return static_cast<double>(date.getJulianDay()); }

// Pixel offset of a Julian day from the first date, at the given scale.
int pixelOf(double day, double minDay, double scale) { return GToPixel((day - minDay) * scale); }

// The entries in date order, then in the order of each date's list, with
// the index of the first entry of each date.
std::vector<Entry> flatten(const GDateMap& dates, std::vector<size_t>& dateStarts) {
    std::vector<Entry> entries;
    for (const auto& [date, list] : dates) {
        dateStarts.push_back(entries.size());
        bool first = true;
        for (const GDatedObject& dated : list) {
            entries.push_back(Entry{&date, dated, first});
            first = false;
        }
    }
    // The trailing size closes the last date's span. Example: dates d1 holding a and b, and d2
    // holding c, give entries a, b, c and starts 0, 2, 3.
    dateStarts.push_back(entries.size());
    return entries;
}

// How many entries, whole dates at a time from the entry's own date on, lie
// closer to its x than its label reaches. Answers the largest.
int computeReaches(std::vector<Entry>& entries, const std::vector<size_t>& dateStarts,
                   int labelSpace) {
    int rows = 0;
    size_t date = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        while (dateStarts[date + 1] <= i) ++date;
        Entry& entry = entries[i];
        size_t next = date + 1;
        // Takes in each later date whose first marker is nearer than this label's width plus the
        // gap; the reach always includes the entry's whole own date. Example: a and b at x 0, c at
        // x 30, a's label 50 wide and a gap of 10: 30 < 60 takes in d2, so a's reach is 3.
        while (next + 1 < dateStarts.size() &&
               entries[dateStarts[next]].x - entry.x < entry.labelWidth + labelSpace) {
            ++next;
        }
        entry.reach = static_cast<int>(dateStarts[next] - dateStarts[date]);
        rows = std::max(rows, entry.reach);
    }
    return rows;
}

// The row of a block of labels: the lowest one from which the whole block,
// placed downwards, meets no row still taken by an earlier label.
int blockRow(const std::vector<int>& counters, int blockSize, int rows) {
    // Starts with the block resting on row blockSize, filling that row and the ones below it. At
    // the first taken row, at offset l from the top, the candidate rises by blockSize - l so the
    // block clears that row; rows at or above rows count as free. Example: blockSize 2 and
    // counters 0,1,0,0: candidate 2 meets row 1 taken at l = 1, rises to 3, and rows 3 and 2 are
    // free.
    int candidate = blockSize;
    while (candidate <= rows) {
        int taken = -1;
        for (int l = 0; l < blockSize; ++l) {
            const int row = candidate - l;
            if (row < rows && counters[row] > 0) {
                taken = l;
                break;
            }
        }
        if (taken == -1) break;
        candidate += blockSize - taken;
    }
    return std::min(candidate, rows);
}

// The year step of the ticks, for the years that 40 pixels cover.
int yearStep(int yearsPer40Pixels) {
    // The first threshold met picks the step. Below one year per 40 pixels the step is 0, and no
    // tick is drawn.
    static constexpr struct {
        int years;
        int step;
    } kSteps[] = {{101, 500}, {51, 100}, {21, 50}, {11, 20}, {6, 10}, {3, 5}, {2, 2}, {1, 1}};
    for (const auto& entry : kSteps) {
        if (yearsPer40Pixels >= entry.years) return entry.step;
    }
    return 0;
}

}  // namespace

void GCollectDates(ZuvObject& object, bool includeEnd, bool followLinks, bool followLinkedChildren,
                   bool followChildren, bool isLink, GDateMap& dates) {
    // A fresh visited set for each call, so separate calls collect independently.
    ZuvVisitedSet visited;
    collectDates(object, includeEnd, followLinks, followLinkedChildren, followChildren, isLink,
                 dates, visited);
}

// The calendar starts Gregorian, and layout replaces it with the calendar of the earliest date.
GPeriodArrowItem::GPeriodArrowItem(const ZuvUIdent& ident, int width, const std::string& styleName,
                                   const GPeriodOptions& options, const GFontDescriptor& font)
    : ident(ident),
      width(width),
      font(font),
      style(GBarStyle::getStyle(styleName)),
      options(options),
      calendar(ZuvCalendarOfType(ZuvCalendarType::Gregorian)) {}

void GPeriodArrowItem::layout(GView& view) {
    view.selectFont(view.createFont(font, fontId));
    const int markerSize = style->getMarkerSize();
    const int rowHeight = font.getHeight() + 2;
    ZuvObject* object = ZuvGetDatabaseGroup().findObject(ident);
    // A missing object, or one without dates, leaves the item's size fields as they were.
    if (object == nullptr) return;
    GDateMap dates;
    GCollectDates(*object, true, options.followLinks, options.followLinkedChildren,
                  options.followChildren, false, dates);
    if (dates.empty()) return;

    calendar = dates.begin()->first.getCalendar();
    minDay = julianDay(dates.begin()->first);
    maxDay = julianDay(dates.rbegin()->first);
    const int labelSpace = style->getLabelGap() + markerSize;
    const int lastWidth =
        labelWidth(view, dates.rbegin()->first, dates.rbegin()->second.back(), true) + labelSpace;
    // The width is cut by the last label and its gap, and by the arrow head with its margin, so
    // that the span fits; arrowWidth adds the last label back. Example: width 600, a last label of
    // 70 plus a gap of 10, and an arrow length of 20 give a span of 490 and an arrowWidth of 570.
    width -= lastWidth;
    if (style->hasArrow()) width -= style->getArrowLength() + kArrowMargin;
    const double scale = getScale();

    std::vector<size_t> dateStarts;
    std::vector<Entry> entries = flatten(dates, dateStarts);
    for (Entry& entry : entries) {
        entry.x = pixelOf(julianDay(*entry.date), minDay, scale);
        entry.labelWidth = labelWidth(view, *entry.date, entry.dated, entry.first);
    }
    const int rows = computeReaches(entries, dateStarts, labelSpace);

    std::vector<int> counters(rows, 0);
    int row = 0;
    int left = 0;
    size_t date = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        while (dateStarts[date + 1] <= i) ++date;
        const Entry& entry = entries[i];
        // When the previous block is used up, a new one starts. It takes the largest reach among
        // the entries of the current date and covers that many entries. Each entry marks its row
        // as taken for its reach, every counter falls by one per entry, and the next entry goes
        // one row lower.
        if (left == 0) {
            const size_t n = dateStarts[date + 1] - dateStarts[date];
            int blockSize = 0;
            for (size_t k = i; k < std::min(i + n, entries.size()); ++k) {
                blockSize = std::max(blockSize, entries[k].reach);
            }
            row = blockRow(counters, blockSize, rows);
            left = blockSize;
        }
        if (row >= 0 && row < rows) counters[row] = entry.reach;
        std::unique_ptr<GMarkerItem> marker =
            style->createItem(entry.dated.object->getOId(), *entry.date, row * rowHeight,
                              markerSize, entry.labelWidth + labelSpace, font, options.labelColor,
                              options.stripColor, entry.first, entry.dated.isLink);
        addChild(marker.release(), GPoint(entry.x, 0), true);
        for (int& counter : counters) {
            if (counter > 0) --counter;
        }
        --row;
        --left;
    }
    height = rows * rowHeight + 10;
    arrowWidth = width + lastWidth;
    extent = GPoint(arrowWidth + 4, height + 10);
}

double GPeriodArrowItem::getScale() const {
    const double span = maxDay - minDay;
    // One day, or no dates: every marker at the start.
    return span > 0 ? width / span : 0;
}

// The box runs from extent.y() - 5 above the line to 5 below it.
GPoint GPeriodArrowItem::getExtent(GPoint& topLeft, GPoint& bottomRight) const {
    topLeft = GPoint(0, 5 - extent.y());
    bottomRight = GPoint(extent.x(), 5);
    return extent;
}

void GPeriodArrowItem::attach(GView& view) {
    if (isAttached()) return;
    fontId = view.createFont(font, fontId);
    view.createPen(kBlack, kBlackPen);
    brushId = view.createBrush(options.arrowColor, -1);
    GGroup::attach(view);
}

void GPeriodArrowItem::detach(GView& view) {
    view.deletePen(kBlackPen);
    view.deleteBrush(brushId);
    view.deleteFont(fontId);
    fontId = -1;
    GGroup::detach(view);
}

void GPeriodArrowItem::draw(GView& view, const GPoint& offset, int pass) {
    if (pass == 0) {
        view.selectPen(kBlackPen);
        // Without the arrow style, or while height is -1, a plain line is drawn. The arrow is a
        // band of the given height above the line, extended by the margin on both sides, with its
        // head at half height.
        if (style->hasArrow() && height != -1) {
            const int length = style->getArrowLength();
            view.selectBrush(brushId);
            view.drawPolygon({
                offset + GPoint(-kArrowMargin, -height),
                offset + GPoint(arrowWidth + kArrowMargin, -height),
                offset + GPoint(arrowWidth + length + kArrowMargin, -height / 2),
                offset + GPoint(arrowWidth + kArrowMargin, 0),
                offset + GPoint(-kArrowMargin, 0),
            });
        } else {
            view.drawLine(offset, offset + GPoint(width, 0));
        }
        if (options.showYears) drawYears(view, offset);
    }
    GGroup::draw(view, offset, pass);
}

void GPeriodArrowItem::drawYears(GView& view, const GPoint& offset) const {
    const double scale = getScale();
    // Without a span there is no year to mark, and no tick would move on.
    if (!std::isfinite(scale) || scale <= 0) return;
    // Pixels over scale give days, and days over 365 give years. Example: 0.004 pixels per day
    // makes 40 pixels about 27 years, so ticks fall every 50 years.
    const int step = yearStep(GToPixel(40 / scale / 365));
    if (step == 0) return;
    const bool arrow = style->hasArrow();
    // The first tick is the next multiple of the step strictly after the first date's year: 1987
    // with step 5 gives 1990, and 1990 gives 1995.
    int year = (calendar->fromJulianDay(minDay).getYear() / step + 1) * step;
    bool fontSelected = false;
    for (;; year += step) {
        const ZuvTime first(year, 1, true, ZuvTimeModifier::MOD_NONE, calendar);
        const double day = julianDay(first);
        // Without an arrow, ticks stop after the last date; with one, they run on to arrowWidth,
        // over the room kept for the last label.
        if (!arrow && day > maxDay) break;
        const int x = pixelOf(day, minDay, scale);
        if (x < 0 || (arrow && x > arrowWidth)) break;
        if (!fontSelected) {
            view.selectFont(fontId);
            fontSelected = true;
        }
        view.drawLine(offset + GPoint(x, 0), offset + GPoint(x, 5));
        view.drawText(first.format("ADYYYY"), offset + GPoint(x + 3, 3), -1);
    }
}
