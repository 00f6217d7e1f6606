/*
 * Builds the band of period items over a view's rows. GPeriodGroup walks the cache's periods in
 * date order and hands each to the first lane whose hull it does not overlap, stacking a new lane
 * when none fits. GPeriodLane::add puts the period on the lane's first line and, when "cperiod" is
 * on, each relation's object on a second line. Every item of one call takes the next shade of a
 * palette built from the period's colour. Each added period widens the lane's span, which the
 * group reads for the next period's fit.
 */
#include "timeline/views/period_group.h"

#include "base/string_utils.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/object.h"
#include "timeline/model/palette.h"
#include "timeline/views/event_table_grid.h"
#include "timeline/views/event_table_items.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/workspace_view.h"

#include <algorithm>
#include <utility>

namespace {

// The skin colour of periods, in shades of which a lane draws its items.
constexpr int kPeriodColourCode = 2;
// Item texts boxed to the item's width.
constexpr int kBoxedTextFlag = 0x8000;
constexpr int kBlackPen = 10;

// "period" and "cperiod" are on unless the view says otherwise.
bool settingOn(const ZuvOVCache& cache, const std::string& name) {
    // An unset property reads as "true", so only an explicit false value turns a setting off.
    return cache.getViewRecord(false).getProperty(name, "true").isTrue();
}

}  // namespace

void GPeriodLane::add(ZuvObject* object, const ZuvOVCache& cache, const EventTime& range) {
    // Rejected objects are not recorded and do not widen the span, so they cannot block a lane.
    if (object == nullptr || !object->getOId().isValid()) return;
    objects.push_back(object);
    const ZuvReferenceSpan references = ZuvGetDatabaseGroup().getReferences(object->getOId());
    const auto targets =
        std::count_if(references.begin(), references.end(),
                      [](const ZuvReference& r) { return r.getObject() != nullptr; });
    ZuvColor base;
    cache.getColor(object, kPeriodColourCode, base);
    // One shade for the period plus one per reference with an object; the palette advances once
    // per item added.
    ZuvPalette palette(base, static_cast<int>(targets) + 1);
    const GEventTableGrid grid(*cache.getScaleUnit(), cache.getTimeUnit(), cache.getScaleFactor(),
                               range);
    const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
    const EventTime& when = std::as_const(*object).getWhen();
    const std::wstring text = object->getDisplayName(language);
    // The title is the display name followed by the date in its time's default format.
    const std::wstring title = text + L" " + when.format(when.getTime().getDefaultFormat().c_str());
    addItem(*object, grid, 0, text, title, palette);
    // Widened at day precision; GPeriodGroup tests this hull when placing the next period.
    span.extend(when, ZuvTimeUnit::DAY);
    if (!settingOn(cache, "cperiod")) return;
    for (const ZuvReference& reference : references) {
        ZuvObject* relation = reference.getRelation(object->getOId().getDbid());
        if (relation == nullptr) continue;
        // The lane's height doubles from the first relation found, and stays doubled.
        lines = 2;
        addItem(*relation, grid, rowHeight,
                VwRemoveEnclosed(relation->getDisplayName(language), L'(', L')'), std::wstring(),
                palette);
    }
}

void GPeriodLane::addItem(const ZuvObject& object, const GEventTableGrid& grid, int y,
                          const std::wstring& text, const std::wstring& title,
                          ZuvPalette& palette) {
    const int x = grid.getItemX(object.getWhen());
    // Text that would start left of the view starts at its edge instead.
    const int indent = x < 0 ? -x : 0;
    // Each item is one pixel taller than the row.
    addChild(new GEventItem(rowHeight + 1, grid.getItemWidth(object.getWhen()), indent,
                            G_ITEM_PLAIN, object.getOId(), text, title, kBoxedTextFlag, -1, 0,
                            palette.getColor(), kBlackPen),
             GPoint(x, y), true);
    // The next item of this call gets the next shade.
    palette.next();
}

// Example: A spans days 1–5, B days 3–8, C days 6–9. A opens lane 1. B overlaps its hull and opens
// lane 2. C does not overlap lane 1's hull and joins it, widening it to 1–9.
GPeriodGroup::GPeriodGroup(const ZuvOVCache& cache, const EventTime& range) {
    if (!settingOn(cache, "period")) return;
    for (const auto& [date, list] : cache.getPeriods()) {
        for (ZuvObject* object : list) {
            GPeriodLane* lane = nullptr;
            for (GPeriodLane* candidate : lanes) {
                if (!candidate->getSpan().overlaps(std::as_const(*object).getWhen())) {
                    lane = candidate;
                    break;
                }
            }
            if (lane == nullptr) {
                // Measured before the lane is added, so the new lane sits directly below the
                // existing ones.
                const int y = getHeight();
                lane = new GPeriodLane(cache.getRowHeight());
                lanes.push_back(lane);
                addChild(lane, GPoint(0, y), true);
            }
            lane->add(object, cache, range);
        }
    }
}

int GPeriodGroup::getHeight() const {
    int height = 0;
    for (const GPeriodLane* lane : lanes) height += lane->getHeight();
    return height;
}
