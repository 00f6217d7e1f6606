#include "timeline/views/period_group.h"

#include "timeline/model/database_group.h"
#include "timeline/model/object.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/workspace_view.h"

namespace {

// "period" and "cperiod" are on unless the view says otherwise.
bool settingOn(const ZuvOVCache& cache, const std::string& name) {
    return cache.getViewRecord(false).getProperty(name, "true").isTrue();
}

}  // namespace

void GPeriodLane::add(ZuvObject* object, const ZuvOVCache& cache, const EventTime& /*range*/) {
    if (object == nullptr || !object->getOId().isValid()) return;
    objects.push_back(object);
    span.extend(object->getWhen(), ZuvTimeUnit::DAY);
    if (!settingOn(cache, "cperiod")) return;
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(object->getOId())) {
        if (reference.getRelation() != nullptr) lines = 2;
    }
}

GPeriodGroup::GPeriodGroup(const ZuvOVCache& cache, const EventTime& range) {
    if (!settingOn(cache, "period")) return;
    for (const auto& [date, list] : cache.getPeriods()) {
        for (ZuvObject* object : list) {
            GPeriodLane* lane = nullptr;
            for (GPeriodLane* candidate : lanes) {
                if (!candidate->getSpan().merge(object->getWhen()).isValid()) {
                    lane = candidate;
                    break;
                }
            }
            if (lane == nullptr) {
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
