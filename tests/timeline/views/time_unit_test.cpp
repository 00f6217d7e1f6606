/*
 * Checks the twelve shared time unit objects returned by GTimeUnit's static accessors. It covers
 * each unit's table of units, counts, widths and formats, the zoom chain that links five of them,
 * and one zoom step in each direction together with the width it yields. It also checks how many
 * sub-divisions a unit counts for a given date. SetUp calls createUnits before each test. The last
 * test shows that releaseUnits leaves the accessors returning the same objects with their tables
 * but without links, until createUnits runs again.
 */
#include "timeline/views/time_unit.h"

#include "dates/gregorian_calendar.h"
#include "dates/time_value.h"

#include <gtest/gtest.h>

namespace {

using U = ZuvTimeUnit;

class TimeUnitTest : public testing::Test {
  protected:
    // Called before every test, so each test starts with linked units, even though one test
    // releases them.
    void SetUp() override { GTimeUnit::createUnits(); }
};

// finePerSub counts fine units per sub-division, e.g. 60 seconds per minute for hourByMinute or 30
// days per month for yearByMonth. Only minuteBySecond (10) and monthByDay (20) have a cap other
// than -1.
TEST_F(TimeUnitTest, TablesOfTheTwelveUnits) {
    struct Case {
        const char* name;
        const GTimeUnit* unit;
        U division, subDivision, fine;
        int subDivisions, finePerSub, maxWidth, minWidth, cap, subStep;
        const char *divisionFormat, *subDivisionFormat, *dateFormat;
    };
    const Case cases[] = {
        {"minuteBySecond", GTimeUnit::minuteBySecond(), U::MINUTE, U::SECOND, U::SECOND, 60, 1, 150,
         10, 10, 1, "ADYYYY/MM/DD HH24:MI", "SS", "SADYYYY MM/DD HH24:MI:SS"},
        {"minuteBy15Seconds", GTimeUnit::minuteBy15Seconds(), U::MINUTE, U::SECOND, U::SECOND, 4, 1,
         112, 28, -1, 15, "ADYYYY/MM/DD HH24:MI", "SS", "SADYYYY MM/DD HH24:MI:SS"},
        {"hourByMinute", GTimeUnit::hourByMinute(), U::HOUR, U::MINUTE, U::SECOND, 60, 60, 150, 10,
         -1, 1, "ADYYYY/MM/DD HH24", "MI", "SADYYYY MM/DD HH24:MI"},
        {"hourBy15Minutes", GTimeUnit::hourBy15Minutes(), U::HOUR, U::MINUTE, U::SECOND, 4, 60, 96,
         24, -1, 15, "ADYYYY/MM/DD HH24", "MI", "SADYYYY MM/DD HH24:MI"},
        {"dayByHour", GTimeUnit::dayByHour(), U::DAY, U::HOUR, U::MINUTE, 24, 60, 40, 10, -1, 1,
         "ADYYYY/MM/DD", "HH24", "SADYYYY MM/DD HH24"},
        {"dayBy4Hours", GTimeUnit::dayBy4Hours(), U::DAY, U::HOUR, U::MINUTE, 6, 60, 84, 14, -1, 4,
         "ADYYYY/MM/DD", "HH24", "SADYYYY MM/DD HH24"},
        {"monthByDay", GTimeUnit::monthByDay(), U::MONTH, U::DAY, U::HOUR, 31, 24, 300, 10, 20, 1,
         "SM SADYYYY", "DD", "SADYYYY SDW SM SDD HH24"},
        {"monthBy10Days", GTimeUnit::monthBy10Days(), U::MONTH, U::DAY, U::HOUR, 3, 24, 72, 24, -1,
         10, "SM SADYYYY", "DD", "SADYYYY SDW SM SDD"},
        {"yearByMonth", GTimeUnit::yearByMonth(), U::YEAR, U::MONTH, U::DAY, 12, 30, 96, 8, -1, 1,
         "SADYYYY", "M", "SADYYYY SDW SM SDD"},
        {"decadeByYear", GTimeUnit::decadeByYear(), U::DECADE, U::YEAR, U::DAY, 10, 365, 120, 12,
         -1, 1, "SADYYYY", "YY", "SADYYYY SDW SM SDD"},
        {"centuryByDecade", GTimeUnit::centuryByDecade(), U::CENTURY, U::DECADE, U::MONTH, 10, 120,
         160, 16, -1, 1, "ADCC", "USCDEC", "SCDEC dec. SADYYYY"},
        {"millenniumByCentury", GTimeUnit::millenniumByCentury(), U::MILLENNIUM, U::CENTURY,
         U::YEAR, 10, 100, 160, 16, -1, 1, "ADMIL", "ADCC", "SADYYYY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GTimeUnit& unit = *c.unit;
        EXPECT_EQ(unit.getDivisionUnit(), c.division);
        EXPECT_EQ(unit.getSubDivisionUnit(), c.subDivision);
        EXPECT_EQ(unit.getFineUnit(), c.fine);
        EXPECT_EQ(unit.getSubDivisions(), c.subDivisions);
        EXPECT_EQ(unit.getFineUnitsPerSubDivision(), c.finePerSub);
        EXPECT_EQ(unit.getMaxDivisionWidth(), c.maxWidth);
        EXPECT_EQ(unit.getMinSubDivisionWidth(), c.minWidth);
        EXPECT_EQ(unit.getSubDivisionWidthCap(), c.cap);
        // The division step is 1 for all twelve units; only the sub-division step varies, e.g. 15
        // for minuteBy15Seconds.
        EXPECT_EQ(unit.getDivisionStep(), 1);
        EXPECT_EQ(unit.getSubDivisionStep(), c.subStep);
        EXPECT_EQ(unit.getDivisionFormat(), c.divisionFormat);
        EXPECT_EQ(unit.getSubDivisionFormat(), c.subDivisionFormat);
        EXPECT_EQ(unit.getDateFormat(), c.dateFormat);
    }
}

TEST_F(TimeUnitTest, ZoomChainLinksFiveUnits) {
    const GTimeUnit* chain[] = {GTimeUnit::monthByDay(), GTimeUnit::yearByMonth(),
                                GTimeUnit::decadeByYear(), GTimeUnit::centuryByDecade(),
                                GTimeUnit::millenniumByCentury()};
    // The ends of the chain have no neighbour beyond them.
    EXPECT_EQ(chain[0]->getFiner(), nullptr);
    EXPECT_EQ(chain[4]->getCoarser(), nullptr);
    // Each link is checked in both directions, so getCoarser and getFiner must mirror each other.
    for (int i = 0; i + 1 < 5; ++i) {
        EXPECT_EQ(chain[i]->getCoarser(), chain[i + 1]);
        EXPECT_EQ(chain[i + 1]->getFiner(), chain[i]);
    }
    // These three units are linked to nothing in either direction.
    for (const GTimeUnit* loose :
         {GTimeUnit::minuteBySecond(), GTimeUnit::dayBy4Hours(), GTimeUnit::monthBy10Days()}) {
        EXPECT_EQ(loose->getFiner(), nullptr);
        EXPECT_EQ(loose->getCoarser(), nullptr);
    }
}

TEST_F(TimeUnitTest, OneZoomStep) {
    struct Case {
        const char* name;
        const GTimeUnit* unit;
        bool finer;
        int width;
        const GTimeUnit* result;
        int resultWidth;
    };
    // In these cases, a unit steps finer once the width reaches the finer unit's largest division
    // width, and the width becomes that unit's smallest sub-division width (year 300 gives
    // monthByDay at 10). It steps coarser below its own smallest width, taking its own largest
    // width (month 5 gives yearByMonth at 300). When a unit stays put, the width is clamped to its
    // cap (minute 30 gives 10) or to its smallest width (millennium 3 gives 16).
    const Case cases[] = {
        {"year 300 finer", GTimeUnit::yearByMonth(), true, 300, GTimeUnit::monthByDay(), 10},
        {"year 299 finer", GTimeUnit::yearByMonth(), true, 299, GTimeUnit::yearByMonth(), 299},
        {"decade 96 finer", GTimeUnit::decadeByYear(), true, 96, GTimeUnit::yearByMonth(), 8},
        {"decade 95 finer", GTimeUnit::decadeByYear(), true, 95, GTimeUnit::decadeByYear(), 95},
        {"month 25 finer", GTimeUnit::monthByDay(), true, 25, GTimeUnit::monthByDay(), 20},
        {"month 20 finer", GTimeUnit::monthByDay(), true, 20, GTimeUnit::monthByDay(), 20},
        {"minute 30 finer", GTimeUnit::minuteBySecond(), true, 30, GTimeUnit::minuteBySecond(), 10},
        {"month 5 coarser", GTimeUnit::monthByDay(), false, 5, GTimeUnit::yearByMonth(), 300},
        {"month 10 coarser", GTimeUnit::monthByDay(), false, 10, GTimeUnit::monthByDay(), 10},
        {"millennium 3 coarser", GTimeUnit::millenniumByCentury(), false, 3,
         GTimeUnit::millenniumByCentury(), 16},
        {"decade 11 coarser", GTimeUnit::decadeByYear(), false, 11, GTimeUnit::centuryByDecade(),
         120},
        {"hour 2 coarser", GTimeUnit::hourBy15Minutes(), false, 2, GTimeUnit::hourBy15Minutes(),
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = c.width;
        // The width is passed by reference and is rewritten to the width that fits the returned
        // unit.
        const GTimeUnit* result = c.finer ? c.unit->finer(width) : c.unit->coarser(width);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(width, c.resultWidth);
    }
}

TEST_F(TimeUnitTest, SubDivisionCountFollowsTheMonth) {
    const ZuvCalendar* gregorian = ZuvGregorianCalendar::instance();
    struct Case {
        const char* name;
        ZuvTime date;
        int days;
    };
    // A date that gives only a year is counted as January, so monthByDay returns 31 for it.
    const Case cases[] = {
        {"leap February", ZuvTime(2024, 2, false, ZuvTimeModifier::MOD_NONE, gregorian), 29},
        {"February", ZuvTime(2023, 2, false, ZuvTimeModifier::MOD_NONE, gregorian), 28},
        {"April", ZuvTime(2023, 4, false, ZuvTimeModifier::MOD_NONE, gregorian), 30},
        {"year date counts January", ZuvTime(2023, ZuvTimeModifier::MOD_NONE), 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GTimeUnit::monthByDay()->getSubDivisionCount(c.date), c.days);
        // yearByMonth counts 12 months whatever the date.
        EXPECT_EQ(GTimeUnit::yearByMonth()->getSubDivisionCount(c.date), 12);
    }
}

TEST_F(TimeUnitTest, ReleasedUnitsAreMadeAgainUnlinked) {
    // After the release the accessor still returns a unit with its table (12 sub-divisions, width
    // 96), but one that has no finer link.
    GTimeUnit::releaseUnits();
    const GTimeUnit* unit = GTimeUnit::yearByMonth();
    EXPECT_EQ(unit->getSubDivisions(), 12);
    EXPECT_EQ(unit->getMaxDivisionWidth(), 96);
    EXPECT_EQ(unit->getFiner(), nullptr);
    GTimeUnit::createUnits();
    // Creating the units again gives back the same object and restores its link to monthByDay.
    EXPECT_EQ(GTimeUnit::yearByMonth(), unit);
    EXPECT_EQ(unit->getFiner(), GTimeUnit::monthByDay());
}

}  // namespace
