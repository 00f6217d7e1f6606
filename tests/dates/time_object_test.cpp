/*
 * Checks the shared null time object. ZuvNullTimeObject::instance creates it on first use and
 * returns the same pointer until release destroys it, and the ZuvTimeObject counters tally each
 * creation and destruction. The first test expects both counters at zero, and each test releases
 * the object so that none is left held.
 */
#include "dates/time_object.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TimeObjectTest, CountsConstructionsAndDestructions) {
    EXPECT_EQ(ZuvTimeObject::getCreatedCount(), 0);
    EXPECT_EQ(ZuvTimeObject::getDestroyedCount(), 0);
    ZuvNullTimeObject* first = ZuvNullTimeObject::instance();
    EXPECT_EQ(ZuvNullTimeObject::instance(), first);
    EXPECT_EQ(ZuvTimeObject::getCreatedCount(), 1);
    ZuvNullTimeObject::release();
    EXPECT_EQ(ZuvTimeObject::getDestroyedCount(), 1);
    // A second release with no object held does not count another destruction.
    ZuvNullTimeObject::release();
    EXPECT_EQ(ZuvTimeObject::getDestroyedCount(), 1);
    ZuvNullTimeObject::instance();
    EXPECT_EQ(ZuvTimeObject::getCreatedCount(), 2);
    ZuvNullTimeObject::release();
}

TEST(TimeObjectTest, NullObjectAnswers) {
    ZuvTimeObject* object = ZuvNullTimeObject::instance();
    std::ostringstream printed;
    EXPECT_EQ(&object->print(printed), &printed);
    EXPECT_EQ(printed.str(), "?");
    EXPECT_EQ(object->getObject(), object);
    EXPECT_EQ(object->getSelfA(), object);
    EXPECT_EQ(object->getSelfB(), object);
    // Every value getter on the null object gives 0, while getFlag gives 1.
    EXPECT_EQ(object->getValueA() + object->getValueB() + object->getValueC(), 0);
    EXPECT_EQ(object->getFlag(), 1);
    object->apply(1, 2);

    // Both date getters give the same month-precision date, with year 0, no seconds and no
    // calendar, whatever argument they receive.
    const ZuvTime month = object->getDateA(7);
    EXPECT_EQ(month,
              ZuvTime(0, 0, ZuvTimePrecision::DATE_MONTH, ZuvTimeModifier::MOD_NONE, nullptr));
    EXPECT_EQ(object->getDateB(3), month);
    EXPECT_EQ(object->getYearDate(), ZuvTime(0, ZuvTimeModifier::MOD_NONE));
    ZuvNullTimeObject::release();
}

}  // namespace
