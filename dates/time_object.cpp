#include "dates/time_object.h"

#include <ostream>

namespace {

int32_t createdCount = 0;
int32_t destroyedCount = 0;
ZuvNullTimeObject* nullInstance = nullptr;

}  // namespace

ZuvTimeObject::ZuvTimeObject() { ++createdCount; }

ZuvTimeObject::~ZuvTimeObject() { ++destroyedCount; }

int32_t ZuvTimeObject::getCreatedCount() { return createdCount; }

int32_t ZuvTimeObject::getDestroyedCount() { return destroyedCount; }

ZuvNullTimeObject* ZuvNullTimeObject::instance() {
    if (nullInstance == nullptr) {
        nullInstance = new ZuvNullTimeObject();
    }
    return nullInstance;
}

void ZuvNullTimeObject::release() {
    delete nullInstance;
    nullInstance = nullptr;
}

std::ostream& ZuvNullTimeObject::print(std::ostream& stream) const { return stream << '?'; }

ZuvTime ZuvNullTimeObject::getDateA(int) const {
    return ZuvTime(0, 0, ZuvTimePrecision::DATE_MONTH, ZuvTimeModifier::MOD_NONE, nullptr);
}

ZuvTime ZuvNullTimeObject::getYearDate() const { return ZuvTime(0, ZuvTimeModifier::MOD_NONE); }
