/*
 * Tests the process-wide GUI context: its options and the header height they set, and the time
 * unit chosen for each unit code with its coarser and finer neighbours. It also tests zooming by
 * subdivision width and the visible rows and first row measured against the application's event
 * tree. Selection shared with the application and the standard views it creates are tested last.
 */
#include "timeline/views/gui_context.h"

#include "timeline/model/application.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/time_unit.h"

#include <gtest/gtest.h>

namespace {

// The context is process-wide: each test puts back what it changes.
class GuiContextTest : public ::testing::Test {
  protected:
    // Asserting here stops the test before any use of a null context.
    void SetUp() override {
        context = ZuvGuiContext::getInstance();
        ASSERT_NE(context, nullptr);
    }
    // Puts back each value the tests change: centuries shown, months as the unit, size -1 by -1
    // and the first row at the top.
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
    // An option never set reads false, and asking again still gives false.
    EXPECT_FALSE(context->getOption("never set"));
    EXPECT_FALSE(context->getOption("never set"));
}

TEST_F(GuiContextTest, UnitChosenForEachCode) {
    struct Case {
        ZuvTimeUnit code;
        const GTimeUnit* (*unit)();
    };
    // MILLENNIUM has no unit of its own and gets the one used for YEAR.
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
    // A code at either end of the chain has -1 units per coarser unit and NONE as the missing
    // neighbour; MILLENNIUM has neither neighbour.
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
    // Setting the same width again changes nothing.
    context->setSubDivisionWidth(299);
    EXPECT_EQ(context->getTimeUnit(), GTimeUnit::yearByMonth());
    // At 300 pixels a month is split into days: 300 / 30 days per month gives days 10 pixels wide.
    context->setSubDivisionWidth(300);
    EXPECT_EQ(context->getTimeUnit(), GTimeUnit::monthByDay());
    EXPECT_EQ(context->getSubDivisionWidth(), 10);
    // Days 5 pixels wide zoom back out to months, which are then reported as 300 pixels wide.
    context->setSubDivisionWidth(5);
    EXPECT_EQ(context->getTimeUnit(), GTimeUnit::yearByMonth());
    EXPECT_EQ(context->getSubDivisionWidth(), 300);
}

TEST_F(GuiContextTest, VisibleRowsOfTheTimelineArea) {
    context->setSize(800, 10);
    // The counts fit 20-pixel rows below the 50-pixel header: (10 - 50) / 20 = -2, so a height
    // below the header gives a negative count, which is kept.
    EXPECT_EQ(context->getVisibleRows(), -2);
    EXPECT_EQ(context->getFirstRow(), 0);
    // A negative first row is raised to 0.
    context->setFirstRow(-4);
    EXPECT_EQ(context->getFirstRow(), 0);
    context->setSize(800, -1);
    // A height of -1 gives no rows.
    EXPECT_EQ(context->getVisibleRows(), 0);
}

TEST_F(GuiContextTest, VisibleRowsAreThoseOfTheApplicationsEventTree) {
    ZuvApplication* application = ZuvApplication::getInstance(0);
    {
        urdal::test::FixtureDatabase fixture;
        for (int year = 1900; year < 2000; ++year) {
            fixture.addEvent(L"event", std::to_string(year));
        }
        application->buildEventTree();
        context->setSize(800, 130);
        // With 100 events in the tree, 4 rows fit in 130 pixels: (130 - 50) / 20 = 4.
        EXPECT_EQ(context->getVisibleRows(), 4);
        EXPECT_EQ(context->getFirstRow(), 0);
        // setFirstRow keeps 98 even though only two rows remain below it; the next setSize pulls
        // it back to 100 - 4 = 96 so the last screen is full.
        context->setFirstRow(98);
        EXPECT_EQ(context->getFirstRow(), 98);
        context->setSize(800, 130);
        EXPECT_EQ(context->getFirstRow(), 96);

        while (fixture.database().getEvents().size() > 3) {
            fixture.database().removeEvent(fixture.database().getEvents().begin()->first);
        }
        application->buildEventTree();
        context->setFirstRow(0);
        context->setSize(800, 130);
        // With 3 events the count is capped at the rows the tree has, not the 4 that fit.
        EXPECT_EQ(context->getVisibleRows(), 3);
        EXPECT_EQ(context->getFirstRow(), 0);
    }
    // No tree keeps the objects of the database that is gone.
    application->buildEventTree();
}

TEST_F(GuiContextTest, SelectionOfTheApplication) {
    urdal::test::FixtureDatabase fixture;
    const ZuvUIdent event = fixture.addEvent(L"Battle", "1916");
    const ZuvUIdent person = fixture.addPerson(L"Jean");
    ZuvApplication* application = ZuvApplication::getInstance(0);
    application->select(ZuvUIdentPair());
    EXPECT_FALSE(context->hasSelection());
    EXPECT_EQ(context->getSelectedEvent(), nullptr);

    // Selecting returns true only when the selection changes, so the second call gives false.
    EXPECT_TRUE(context->select(event));
    EXPECT_FALSE(context->select(event));
    EXPECT_TRUE(context->hasSelection());
    EXPECT_EQ(context->getSelectedDbid(), fixture.dbid());
    EXPECT_EQ(context->getSelectedLid(), event.getLid());
    EXPECT_EQ(context->getSelectedEvent(), &fixture.object(event));
    // The context's selection is the application's: the pair read back names the event.
    EXPECT_EQ(application->getSelection(), ZuvUIdentPair(event));

    // A person's ids name no event of that number.
    context->select(ZuvUIdent(fixture.dbid(), 999, ZUV_PERSON));
    EXPECT_EQ(context->getSelectedEvent(), nullptr);
    // Selecting the person, then clearing the application's selection and its pending
    // notifications, leaves the shared state as the next test expects.
    context->select(person);
    application->select(ZuvUIdentPair());
    application->clearPending();
}

TEST_F(GuiContextTest, StandardViewsAreNamedAndTyped) {
    context->setOption("GIS BOUNDS", true);
    context->initViews();
    ZuvWorkspace::ViewMap& views = context->getWorkspace().getViews();
    // The GIS BOUNDS option set above reaches the giv view as its bounds property, beside grid.
    EXPECT_EQ(views["giv"][0].getProperty("grid").asString(), "true");
    EXPECT_EQ(views["giv"][0].getProperty("bounds").asString(), "true");
    for (const char* type : {"htv", "gev", "tlv", "main"}) {
        EXPECT_EQ(views[type][0].getName(), type);
        EXPECT_EQ(views[type][0].getType(), type);
    }
    context->setOption("GIS BOUNDS", false);
    // Resetting the option and clearing the workspace undo what this test added to the shared
    // context.
    context->getWorkspace().clear();
}

}  // namespace
