#include "timeline/views/gui_context.h"

#include "timeline/views/time_unit.h"

#include <gtest/gtest.h>

namespace {

// The context is process-wide: each test puts back what it changes.
class GuiContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context = ZuvGuiContext::getInstance();
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override {
        context->setOption("CENTURIES", true);
        context->setTimeUnitFor(ZuvTimeUnit::MONTH, false);
        context->setSize(-1, -1);
        context->setFirstRow(0);
    }

    ZuvGuiContext* context = nullptr;
};

TEST_F(GuiContextTest, HeaderHeightFollowsTheCenturiesOption) {
    EXPECT_EQ(context->getHeaderHeight(), 50);
    context->setOption("CENTURIES", false);
    EXPECT_EQ(context->getHeaderHeight(), 30);
    EXPECT_TRUE(context->getOption("GRID"));
    EXPECT_FALSE(context->getOption("GIS BOUNDS"));
    EXPECT_FALSE(context->getOption("never set"));
    EXPECT_FALSE(context->getOption("never set"));
}

TEST_F(GuiContextTest, UnitChosenForEachCode) {
    struct Case {
        ZuvTimeUnit code;
        const GTimeUnit* (*unit)();
    };
    const Case cases[] = {
        {ZuvTimeUnit::YEAR, &GTimeUnit::decadeByYear},
        {ZuvTimeUnit::MONTH, &GTimeUnit::yearByMonth},
        {ZuvTimeUnit::DAY, &GTimeUnit::monthByDay},
        {ZuvTimeUnit::DECADE, &GTimeUnit::centuryByDecade},
        {ZuvTimeUnit::CENTURY, &GTimeUnit::millenniumByCentury},
        {ZuvTimeUnit::HOUR, &GTimeUnit::dayByHour},
        {ZuvTimeUnit::MINUTE, &GTimeUnit::hourByMinute},
        {ZuvTimeUnit::SECOND, &GTimeUnit::minuteBySecond},
        {ZuvTimeUnit::MILLENNIUM, &GTimeUnit::decadeByYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        context->setTimeUnitFor(c.code, false);
        EXPECT_EQ(context->getTimeUnit(), c.unit());
    }
}

TEST_F(GuiContextTest, NeighbouringUnitsByCode) {
    struct Case {
        ZuvTimeUnit code;
        int perCoarser;
        ZuvTimeUnit coarser;
        ZuvTimeUnit finer;
    };
    const Case cases[] = {
        {ZuvTimeUnit::YEAR, 10, ZuvTimeUnit::DECADE, ZuvTimeUnit::MONTH},
        {ZuvTimeUnit::DAY, 30, ZuvTimeUnit::MONTH, ZuvTimeUnit::HOUR},
        {ZuvTimeUnit::CENTURY, -1, ZuvTimeUnit::NONE, ZuvTimeUnit::DECADE},
        {ZuvTimeUnit::SECOND, 60, ZuvTimeUnit::MINUTE, ZuvTimeUnit::NONE},
        {ZuvTimeUnit::MILLENNIUM, -1, ZuvTimeUnit::NONE, ZuvTimeUnit::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(ZuvGuiContext::getUnitsPerCoarserUnit(c.code), c.perCoarser);
        EXPECT_EQ(ZuvGuiContext::getCoarserUnit(c.code), c.coarser);
        EXPECT_EQ(ZuvGuiContext::getFinerUnit(c.code), c.finer);
    }
}

TEST_F(GuiContextTest, SubDivisionWidthZoomsOneStep) {
    // Months 299 pixels wide stay months, whichever width the context had;
    // the units are linked into their zoom chain as the application makes them.
    GTimeUnit::createUnits();
    context->setTimeUnitFor(ZuvTimeUnit::MONTH, false);
    context->setSubDivisionWidth(299);
    ASSERT_EQ(context->getTimeUnit(), GTimeUnit::yearByMonth());
    ASSERT_EQ(context->getSubDivisionWidth(), 299);
    context->setSubDivisionWidth(299);
    EXPECT_EQ(context->getTimeUnit(), GTimeUnit::yearByMonth());
    context->setSubDivisionWidth(300);
    EXPECT_EQ(context->getTimeUnit(), GTimeUnit::monthByDay());
    EXPECT_EQ(context->getSubDivisionWidth(), 10);
    context->setSubDivisionWidth(5);
    EXPECT_EQ(context->getTimeUnit(), GTimeUnit::yearByMonth());
    EXPECT_EQ(context->getSubDivisionWidth(), 300);
}

TEST_F(GuiContextTest, VisibleRowsOfTheTimelineArea) {
    context->setSize(800, 10);
    EXPECT_EQ(context->getVisibleRows(), -2);
    EXPECT_EQ(context->getFirstRow(), 0);
    context->setFirstRow(-4);
    EXPECT_EQ(context->getFirstRow(), 0);
    context->setSize(800, -1);
    EXPECT_EQ(context->getVisibleRows(), 0);
}

TEST_F(GuiContextTest, StandardViewsAreNamedAndTyped) {
    context->setOption("GIS BOUNDS", true);
    context->initViews();
    ZuvWorkspace::ViewMap& views = context->getWorkspace().getViews();
    EXPECT_EQ(views["giv"][0].getProperty("grid").asString(), "true");
    EXPECT_EQ(views["giv"][0].getProperty("bounds").asString(), "true");
    for (const char* type : {"htv", "gev", "tlv", "main"}) {
        EXPECT_EQ(views[type][0].getName(), type);
        EXPECT_EQ(views[type][0].getType(), type);
    }
    context->setOption("GIS BOUNDS", false);
    context->getWorkspace().clear();
}

}  // namespace
