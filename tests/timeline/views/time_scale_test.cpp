/*
 * Tests a time ruler view by adding it to a view whose device records every drawing call as a
 * string, then comparing those strings with expected logs. Each test builds its ruler through the
 * fixture's addScale, which sets the date at the left edge, adds the ruler to the view and clears
 * the log, so render() returns only the calls of the next pass. labels() reduces a log to the
 * texts drawn in each of the two fonts, each followed by its position, so one table can check the
 * labels of every time unit. Tests that loop over cases remove the ruler after each case so that
 * the next case draws alone.
 */
#include "timeline/views/time_scale.h"

#include "timeline/views/recording_device.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace urdal::test {
namespace {

using Log = std::vector<std::string>;

// Parses a date in the one format every case uses; years before the era are written with a leading
// minus, as in -0025.
ZuvTime date(const char* text) {
    return ZuvTime(text, "YYYY-MM-DD HH24:MI:SS", ZuvTimeModifier::MOD_NONE, nullptr);
}

// Label texts joined by '|', each followed by its position, split by the font that was selected
// when they were drawn.
struct Drawn {
    std::string divisions;
    std::string subDivisions;
};

// Walks the log while remembering the last selected font, and keeps only drawText calls. For
// `drawText "AD 1901" (1,4) style ...` the text runs from index 10, just after the opening quote,
// to the closing quote. The position runs from two characters past that quote to the next space,
// giving the entry "AD 1901(1,4)".
Drawn labels(const Log& calls) {
    Drawn drawn;
    std::string font;
    for (const std::string& call : calls) {
        // "selectFont " is 11 characters long, so the rest of the call is the font id.
        if (call.rfind("selectFont ", 0) == 0) font = call.substr(11);
        if (call.rfind("drawText \"", 0) != 0) continue;
        const size_t end = call.find('"', 10);
        std::string text = call.substr(10, end - 10);
        const std::string at = call.substr(end + 2, call.find(' ', end + 2) - end - 2);
        // The device gives the division font the id 1000, as the attach test shows. Texts in any
        // other font, or drawn before any font is selected, count as sub-division labels.
        std::string& list = font == "1000" ? drawn.divisions : drawn.subDivisions;
        list += (list.empty() ? "" : "|") + text + at;
    }
    return drawn;
}

// When the ruler is attached, these fonts get the ids 1001 and 1000, which labels() relies on.
const GFontDescriptor kSubDivisionFont("----swiss.a+8+4");
const GFontDescriptor kDivisionFont("----swiss.b+10+5");

// A ruler 40 pixels high over a recording view, with a band of 10 pixels.
class TimeScaleTest : public testing::Test {
  protected:
    // Adds a ruler whose division is as wide as its unit's smallest
    // sub-divisions make it, unless a width is given.
    GTimeScale* addScale(const GTimeUnit* unit, const char* first, bool grid, bool centuries,
                         int width = 200, int divisionWidth = -1) {
        // The default width lets each sub-division take its smallest width. For yearByMonth this
        // is 12 × 8 = 96, the division width that several tests below also pass explicitly.
        if (divisionWidth == -1) {
            divisionWidth = unit->getSubDivisions() * unit->getMinSubDivisionWidth();
        }
        // The fifth value repeats the unit's sub-division count. A ruler built with 0 there is
        // tested separately at the end of the file.
        auto* scale = new GTimeScale({40, width, divisionWidth, 10, unit->getSubDivisions(), 20},
                                     ZuvColor(1, 2, 3), grid, centuries, unit,
                                     unit->getDivisionUnit(), kSubDivisionFont, kDivisionFont);
        // The date shown at the left edge; it need not start a division, as the test with 1 April
        // shows.
        scale->setFirstDivision(date(first));
        view.addChild(scale, GPoint(0, 0), true);
        // Adding the child can log calls of its own; clearing the log leaves only what the test
        // triggers next.
        device->clearCalls();
        return scale;
    }
    // Clears the log first, so the returned log holds only the calls of this one rendering pass.
    Log render() {
        device->clearCalls();
        view.render();
        return device->calls();
    }
    // The calls that start with the prefix.
    Log only(const std::string& prefix) {
        Log found;
        for (const std::string& call : render()) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }

    // The view draws through this device, and its log of calls is what every test inspects.
    GRecordingDevice* device = new GRecordingDevice;
    GView view{GPoint(200, 100), device};
};

TEST_F(TimeScaleTest, AttachMakesAndDetachDeletesTheFixedResources) {
    GTimeScale* scale = addScale(GTimeUnit::yearByMonth(), "1900-01-01 00:00:00", false, false);
    device->clearCalls();
    scale->attach(view);
    // Attaching creates six pens, three brushes and two fonts... in fact ten resources in this
    // fixed order, each logged with the id it is given.
    EXPECT_EQ(device->calls(), (Log{
                                   "createPen RGB(1,2,3) id 201 -> 201",
                                   "createPen RGB(0,0,0) id 10 -> 10",
                                   "createPen RGB(178,178,178) id 203 -> 203",
                                   "createBrush RGB(178,178,178) id 204 -> 204",
                                   "createBrush RGB(1,2,3) id 200 -> 200",
                                   "createBrush RGB(221,221,221) id 114 -> 114",
                                   "createPen RGB(221,221,221) id 115 -> 115",
                                   "createPen RGB(111,111,111) flag 1 id 202 -> 202",
                                   "createFont ----swiss.a+8+4 id 1001 -> 1001",
                                   "createFont ----swiss.b+10+5 id 1000 -> 1000",
                               }));
    EXPECT_FALSE(scale->isAttached());
    device->clearCalls();
    scale->detach(view);
    // Detaching deletes the same ten resources, though in a different order than the one they were
    // created in.
    EXPECT_EQ(device->calls(),
              (Log{"deletePen 201", "deletePen 10", "deletePen 203", "deletePen 202",
                   "deleteBrush 204", "deleteBrush 200", "deletePen 115", "deleteBrush 114",
                   "deleteFont 1001", "deleteFont 1000"}));
}

// Drawing with a pass argument of 1 records no call at all, even with the grid and the centuries
// turned on.
TEST_F(TimeScaleTest, TheTextPassDrawsNothing) {
    GTimeScale* scale = addScale(GTimeUnit::yearByMonth(), "1900-01-01 00:00:00", true, true);
    scale->draw(view, GPoint(3, 4), 1);
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(TimeScaleTest, FirstVisibleDateInsideADivisionShiftsTheRulerLeft) {
    // 1 April is three months into 1900: at 8 pixels a month the year starts
    // 24 pixels before the left edge, and its first three ticks are not drawn.
    addScale(GTimeUnit::yearByMonth(), "1900-04-01 00:00:00", false, false, 30, 96);
    // Sub-division labels are drawn with a width of 30 and flags 0. The division label below uses
    // flags 1.
    const std::string subStyle =
        " style w=30 h=-1 flags=0 defaultBg=1 bg=RGB(255,255,255) color=RGB(0,0,0) transparent=1";
    // The band fills x 0 to 29 for a ruler 30 pixels wide. The year's bracket runs from -23 to 71,
    // one pixel inside the year's span of -24 to 72. Ticks fall at 0, 8, 16 and 24, each labelled
    // one pixel to its right; 32 lies past the edge, so it is not drawn. The log ends with
    // selectFont -1.
    EXPECT_EQ(render(), (Log{
                            "selectPen 201",
                            "selectBrush 200",
                            "drawRectangle (0,10) (29,39) fill",
                            "selectPen 10",
                            "drawLine (0,39) (30,39)",
                            "selectFont 1000",
                            "drawLine (71,10) (71,13)",
                            "drawLine (-23,10) (-23,13)",
                            "drawLine (-23,10) (71,10)",
                            "drawText \"AD 1900\" (0,4) style w=30 h=-1 flags=1 defaultBg=1 "
                            "bg=RGB(255,255,255) color=RGB(0,0,0) transparent=1",
                            "selectFont 1001",
                            "drawLine (0,39) (0,34)",
                            "drawText \"A\" (1,35)" + subStyle,
                            "drawLine (8,39) (8,34)",
                            "drawText \"M\" (9,35)" + subStyle,
                            "drawLine (16,39) (16,34)",
                            "drawText \"J\" (17,35)" + subStyle,
                            "drawLine (24,39) (24,34)",
                            "drawText \"J\" (25,35)" + subStyle,
                            "selectFont -1",
                        }));
}

TEST_F(TimeScaleTest, EveryUnitLabelsItsDivisionsAndSubDivisions) {
    // Texts with their positions, divisions first. Names of months are empty
    // while no dictionary is loaded. Divisions finer than a month or coarser
    // than a year (days, decades) in years before the era are named by their
    // next division; decades after the era by their year 0.
    struct Case {
        const char* name;
        const GTimeUnit* unit;
        const char* first;
        const char* divisions;
        const char* subDivisions;
    };
    // Each case has width 200 and the division width from its unit. minuteBySecond gets 60 × 10 =
    // 600 pixels, so a single division is drawn and its seconds fall every 10 pixels. Labels
    // appear up to x 201, because a tick at x 200 is still drawn. monthBy10Days gets 3 × 24 = 72
    // pixels, so its divisions start at 1, 73 and 145.
    const Case cases[] = {
        {"minuteBySecond", GTimeUnit::minuteBySecond(), "1901-01-01 00:00:00",
         "1901/01/01 00:00(1,4)",
         "00(1,35)|01(11,35)|02(21,35)|03(31,35)|04(41,35)|05(51,35)|06(61,35)|07(71,35)|"
         "08(81,35)|09(91,35)|10(101,35)|11(111,35)|12(121,35)|13(131,35)|14(141,35)|15(151,35)|"
         "16(161,35)|17(171,35)|18(181,35)|19(191,35)|20(201,35)"},
        {"minuteBy15Seconds", GTimeUnit::minuteBy15Seconds(), "1901-01-01 00:00:00",
         "1901/01/01 00:00(1,4)|1901/01/01 00:01(113,4)",
         "00(1,35)|15(29,35)|30(57,35)|45(85,35)|00(113,35)|15(141,35)|30(169,35)|45(197,35)"},
        {"hourByMinute", GTimeUnit::hourByMinute(), "1901-01-01 00:00:00", "1901/01/01 00(1,4)",
         "00(1,35)|01(11,35)|02(21,35)|03(31,35)|04(41,35)|05(51,35)|06(61,35)|07(71,35)|"
         "08(81,35)|09(91,35)|10(101,35)|11(111,35)|12(121,35)|13(131,35)|14(141,35)|15(151,35)|"
         "16(161,35)|17(171,35)|18(181,35)|19(191,35)|20(201,35)"},
        {"hourBy15Minutes", GTimeUnit::hourBy15Minutes(), "1901-01-01 00:00:00",
         "1901/01/01 00(1,4)|1901/01/01 01(97,4)|1901/01/01 02(193,4)",
         "00(1,35)|15(25,35)|30(49,35)|45(73,35)|00(97,35)|15(121,35)|30(145,35)|45(169,35)|"
         "00(193,35)"},
        {"dayByHour", GTimeUnit::dayByHour(), "1901-01-01 00:00:00", "1901/01/01(1,4)",
         "00(1,35)|01(11,35)|02(21,35)|03(31,35)|04(41,35)|05(51,35)|06(61,35)|07(71,35)|"
         "08(81,35)|09(91,35)|10(101,35)|11(111,35)|12(121,35)|13(131,35)|14(141,35)|15(151,35)|"
         "16(161,35)|17(171,35)|18(181,35)|19(191,35)|20(201,35)"},
        {"dayByHour before the era", GTimeUnit::dayByHour(), "-0025-01-01 00:00:00",
         "-26/01/02(1,4)",
         "00(1,35)|01(11,35)|02(21,35)|03(31,35)|04(41,35)|05(51,35)|06(61,35)|07(71,35)|"
         "08(81,35)|09(91,35)|10(101,35)|11(111,35)|12(121,35)|13(131,35)|14(141,35)|15(151,35)|"
         "16(161,35)|17(171,35)|18(181,35)|19(191,35)|20(201,35)"},
        {"dayBy4Hours", GTimeUnit::dayBy4Hours(), "1901-01-01 00:00:00",
         "1901/01/01(1,4)|1901/01/02(85,4)|1901/01/03(169,4)",
         "00(1,35)|04(15,35)|08(29,35)|12(43,35)|16(57,35)|20(71,35)|00(85,35)|04(99,35)|"
         "08(113,35)|12(127,35)|16(141,35)|20(155,35)|00(169,35)|04(183,35)|08(197,35)"},
        {"monthByDay", GTimeUnit::monthByDay(), "1901-01-01 00:00:00", " AD 1901(1,4)",
         "01(1,35)|02(11,35)|03(21,35)|04(31,35)|05(41,35)|06(51,35)|07(61,35)|08(71,35)|"
         "09(81,35)|10(91,35)|11(101,35)|12(111,35)|13(121,35)|14(131,35)|15(141,35)|16(151,35)|"
         "17(161,35)|18(171,35)|19(181,35)|20(191,35)|21(201,35)"},
        {"monthBy10Days", GTimeUnit::monthBy10Days(), "1901-01-01 00:00:00",
         " AD 1901(1,4)| AD 1901(73,4)| AD 1901(145,4)",
         "01(1,35)|11(25,35)|21(49,35)|01(73,35)|11(97,35)|21(121,35)|01(145,35)|11(169,35)|"
         "21(193,35)"},
        {"yearByMonth", GTimeUnit::yearByMonth(), "1901-01-01 00:00:00",
         "AD 1901(1,4)|AD 1902(97,4)|AD 1903(193,4)",
         "J(1,35)|F(9,35)|M(17,35)|A(25,35)|M(33,35)|J(41,35)|J(49,35)|A(57,35)|S(65,35)|"
         "O(73,35)|N(81,35)|D(89,35)|J(97,35)|F(105,35)|M(113,35)|A(121,35)|M(129,35)|J(137,35)|"
         "J(145,35)|A(153,35)|S(161,35)|O(169,35)|N(177,35)|D(185,35)|J(193,35)|F(201,35)"},
        {"decadeByYear", GTimeUnit::decadeByYear(), "1901-01-01 00:00:00",
         "AD 1900(1,4)|AD 1910(121,4)",
         "01(1,35)|02(13,35)|03(25,35)|04(37,35)|05(49,35)|06(61,35)|07(73,35)|08(85,35)|"
         "09(97,35)|10(109,35)|11(121,35)|12(133,35)|13(145,35)|14(157,35)|15(169,35)|"
         "16(181,35)|17(193,35)"},
        // 26 BC lies four years into the decade from 30 BC, which is named by
        // the next one; the decade from 10 BC ends with 1 BC.
        {"decadeByYear before the era", GTimeUnit::decadeByYear(), "-0025-01-01 00:00:00",
         "20 BC(0,4)|10 BC(73,4)|1 BC(193,4)",
         "-26(1,35)|-25(13,35)|-24(25,35)|-23(37,35)|-22(49,35)|-21(61,35)|-20(73,35)|"
         "-19(85,35)|-18(97,35)|-17(109,35)|-16(121,35)|-15(133,35)|-14(145,35)|-13(157,35)|"
         "-12(169,35)|-11(181,35)|-10(193,35)"},
        {"centuryByDecade", GTimeUnit::centuryByDecade(), "1901-01-01 00:00:00",
         "AD XX(1,4)|AD XXI(161,4)",
         " 1(1,35)| 2(17,35)| 3(33,35)| 4(49,35)| 5(65,35)| 6(81,35)| 7(97,35)| 8(113,35)|"
         " 9(129,35)|10(145,35)| 1(161,35)| 2(177,35)| 3(193,35)"},
        // 1901 is nine centuries into the millennium from 1001.
        {"millenniumByCentury", GTimeUnit::millenniumByCentury(), "1901-01-01 00:00:00",
         "MIL AD II(0,4)|MIL AD III(17,4)|MIL AD IV(177,4)",
         "AD XX(1,35)|AD XXI(17,35)|AD XXII(33,35)|AD XXIII(49,35)|AD XXIV(65,35)|AD XXV(81,35)|"
         "AD XXVI(97,35)|AD XXVII(113,35)|AD XXVIII(129,35)|AD XXIX(145,35)|AD XXX(161,35)|"
         "AD XXXI(177,35)|AD XXXII(193,35)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses the default width of 200 and the unit's own division width.
        GTimeScale* scale = addScale(c.unit, c.first, false, false);
        const Drawn drawn = labels(render());
        EXPECT_EQ(drawn.divisions, c.divisions);
        EXPECT_EQ(drawn.subDivisions, c.subDivisions);
        // Removed so the next case's ruler is the only child the view renders.
        view.removeChild(scale);
    }
}

TEST_F(TimeScaleTest, CenturyBandSeparatesAndNamesTheCenturies) {
    // Years from 1 April 1900: 1901 opens the 20th century at x = 72, and the
    // year cut by the right edge belongs to the 20th.
    addScale(GTimeUnit::yearByMonth(), "1900-04-01 00:00:00", false, true, 200, 96);
    const Log calls = render();
    const auto has = [&calls](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    const std::string centred =
        " style w=-1 h=-1 flags=1 defaultBg=1 bg=RGB(255,255,255) color=RGB(0,0,0) transparent=1";
    // The main band now stops at y 29. The century band below it, from y 31 to 39, is drawn with
    // pen 203 and brush 204, and a line at y 29 separates the two bands.
    EXPECT_EQ(Log(calls.begin(), calls.begin() + 10),
              (Log{"selectPen 201", "selectBrush 200", "drawRectangle (0,10) (199,29) fill",
                   "selectPen 203", "selectBrush 204", "drawRectangle (0,31) (199,39) fill",
                   "selectPen 10", "drawLine (0,39) (199,39)", "selectPen 10",
                   "drawLine (0,29) (200,29)"}));
    // The separator between the centuries stands at x 72, where 1901 starts.
    EXPECT_TRUE(has("drawLine (72,29) (72,40)"));
    // Century names are centred in their span: XIX at 36, the middle of 0..72; XX at 136, the
    // middle of 72..200.
    EXPECT_TRUE(has("drawText \"XIX\" (36,35)" + centred));
    EXPECT_TRUE(has("drawText \"XX\" (136,35)" + centred));
    // Ticks stand on the century band.
    EXPECT_TRUE(has("drawLine (0,29) (0,24)"));
}

TEST_F(TimeScaleTest, WithoutCenturiesNoBandSeparatorOrCenturyLabel) {
    addScale(GTimeUnit::yearByMonth(), "1900-04-01 00:00:00", false, false, 200, 96);
    // Checks every call of the pass, so neither the century band's pen nor the separator nor any
    // century name may appear anywhere.
    for (const std::string& call : render()) {
        EXPECT_EQ(call.find("selectPen 203"), std::string::npos);
        EXPECT_EQ(call.find("(72,40)"), std::string::npos);
        EXPECT_EQ(call.find("XIX"), std::string::npos);
    }
}

// Each case gives the shaded rectangles that are expected after the band's own rectangle. All of
// them run from y 41 to 60.
TEST_F(TimeScaleTest, GridShadesOddColumns) {
    struct Case {
        const char* name;
        const GTimeUnit* unit;
        const char* first;
        int width;
        Log shaded;
    };
    const Case cases[] = {
        // Months alternate by their place in the year.
        {"yearByMonth",
         GTimeUnit::yearByMonth(),
         "1900-01-01 00:00:00",
         30,
         {"drawRectangle (8,41) (16,60) fill", "drawRectangle (24,41) (32,60) fill"}},
        // Days by their day number, across the end of February: 27 February
        // 1900 is day 2415078, and 1 March follows 28 February.
        {"monthByDay",
         GTimeUnit::monthByDay(),
         "1900-02-27 00:00:00",
         40,
         {"drawRectangle (10,41) (20,60) fill", "drawRectangle (30,41) (40,60) fill"}},
    };
    // With January first at 8 pixels a month, the shaded months are February (8..16) and April
    // (24..32). These are the ones at an odd place counting January as 0. Among the days, 28
    // February and 2 March are shaded, the ones whose day numbers 2415079 and 2415081 are odd.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GTimeScale* scale = addScale(c.unit, c.first, true, false, c.width);
        // Expects one more rectangle than the shaded ones, because the first rectangle in the log
        // is the ruler's band.
        EXPECT_EQ(only("drawRectangle (").size(), c.shaded.size() + 1);
        // only() renders again, so this is a second pass that is checked in full.
        Log shaded = only("drawRectangle (");
        shaded.erase(shaded.begin());  // the ruler's band
        EXPECT_EQ(shaded, c.shaded);
        view.removeChild(scale);
    }
}

TEST_F(TimeScaleTest, AMonthEndsItsTicksAfterItsLastDay) {
    // February 1900 has 28 days of the 31 that a month division may hold.
    addScale(GTimeUnit::monthByDay(), "1900-02-27 00:00:00", false, false, 60);
    // The label after 28 is 01 at x 21. March thus begins right after February's last day, rather
    // than after three empty ticks.
    EXPECT_EQ(labels(render()).subDivisions,
              "27(1,35)|28(11,35)|01(21,35)|02(31,35)|03(41,35)|04(51,35)|05(61,35)");
}

TEST_F(TimeScaleTest, ADivisionStartingAtTheRightEdgeIsStillDrawn) {
    struct Case {
        int width;
        const char* divisions;
    };
    // The second year starts at x 96, which is drawn when the ruler is 96 pixels wide. It is
    // dropped at 95, where that x lies beyond the ruler.
    const Case cases[] = {
        {96, "AD 1900(1,4)|AD 1901(97,4)"},
        {95, "AD 1900(1,4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        GTimeScale* scale =
            addScale(GTimeUnit::yearByMonth(), "1900-01-01 00:00:00", false, false, c.width, 96);
        EXPECT_EQ(labels(render()).divisions, c.divisions);
        view.removeChild(scale);
    }
}

TEST_F(TimeScaleTest, DivisionsTooNarrowForTheirSubDivisionsEndTheDrawing) {
    // Five pixels for twelve months leave sub-divisions of no width: the
    // ruler draws its band and stops instead of looping at x = 0.
    addScale(GTimeUnit::yearByMonth(), "1900-01-01 00:00:00", false, false, 200, 5);
    // Only the band, its bottom line and the closing selectFont -1 are logged. No division font is
    // selected and no tick is drawn.
    EXPECT_EQ(render(),
              (Log{"selectPen 201", "selectBrush 200", "drawRectangle (0,10) (199,39) fill",
                   "selectPen 10", "drawLine (0,39) (200,39)", "selectFont -1"}));
}

TEST_F(TimeScaleTest, ARulerWithoutSubDivisionsStillDrawsItsDivisions) {
    // Passes 0 sub-divisions and names YEAR directly as the division unit, instead of taking it
    // from the unit.
    auto* scale = new GTimeScale({40, 200, 96, 10, 0, 20}, ZuvColor(1, 2, 3), true, false,
                                 GTimeUnit::yearByMonth(), ZuvTimeUnit::YEAR, kSubDivisionFont,
                                 kDivisionFont);
    scale->setFirstDivision(date("1900-01-01 00:00:00"));
    view.addChild(scale, GPoint(), true);
    // Its division is taken as one sub-division of 96 pixels, twelve times
    // over for a year: the first year fills the ruler.
    const Drawn drawn = labels(render());
    EXPECT_EQ(drawn.divisions, "AD 1900(1,4)");
    // No text is drawn in any font other than the division font.
    EXPECT_EQ(drawn.subDivisions, "");
}

}  // namespace
}  // namespace urdal::test
