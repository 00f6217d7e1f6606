/*
 * Counts every ZuvTimeObject construction and destruction in process-wide atomic counters, and
 * keeps the single null time object in a holder that makes it on first use and deletes it on
 * release.
 */
#include "dates/time_object.h"

#include "base/releasable_instance.h"

#include <atomic>
#include <ostream>

namespace {

// These are atomic so that objects made or destroyed on any thread are counted.
std::atomic<int32_t> createdCount = 0;
std::atomic<int32_t> destroyedCount = 0;

VwReleasableInstance<ZuvNullTimeObject>& nullInstance() {
    static VwReleasableInstance<ZuvNullTimeObject> holder;
    return holder;
}

}  // namespace

ZuvTimeObject::ZuvTimeObject() { ++createdCount; }

ZuvTimeObject::~ZuvTimeObject() { ++destroyedCount; }

int32_t ZuvTimeObject::getCreatedCount() { return createdCount; }

int32_t ZuvTimeObject::getDestroyedCount() { return destroyedCount; }

ZuvNullTimeObject* ZuvNullTimeObject::instance() {
    return nullInstance().get([] { return new ZuvNullTimeObject(); });
}

void ZuvNullTimeObject::release() { delete nullInstance().take(); }

std::ostream& ZuvNullTimeObject::print(std::ostream& stream) const { return stream << '?'; }

ZuvTime ZuvNullTimeObject::getDateA(int) const {
    return ZuvTime(0, 0, ZuvTimePrecision::DATE_MONTH, ZuvTimeModifier::MOD_NONE, nullptr);
}

ZuvTime ZuvNullTimeObject::getYearDate() const { return ZuvTime(0, ZuvTimeModifier::MOD_NONE); }
