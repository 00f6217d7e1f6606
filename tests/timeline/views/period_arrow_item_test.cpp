/*
 * Checks GCollectDates and GPeriodArrowItem. GCollectDates gathers the dates of an object into a
 * GDateMap and, depending on its flags, the dates of its children and linked objects.
 * GPeriodArrowItem lays those dates along a line of a given width as markers carrying labels.
 * Layout tests read each marker's x position, row offset and label widths. Drawing tests render
 * into a GRecordingDevice, whose logged calls are compared line by line; other tests cover
 * dateless objects, resource attach and detach, and hit testing.
 */
#include "timeline/views/period_arrow_item.h"

#include "timeline/support/fixture_database.h"
#include "timeline/views/label_items.h"
#include "timeline/views/marker_items.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {
namespace {

using Log = std::vector<std::string>;

// Converts each wide character to a char, which is enough for the ASCII names and dates these
// tests print.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// "date:name,name|date:..." with a "+" after each name reached through a link.
std::string datesText(const GDateMap& dates) {
    std::string text;
    for (const auto& [date, list] : dates) {
        // A "|" separates dates, and each date key prints as ADYYYY/MM/DD.
        text += (text.empty() ? "" : "|") + narrow(date.format("ADYYYY/MM/DD")) + ":";
        bool first = true;
        for (const GDatedObject& dated : list) {
            text += (first ? "" : ",") + narrow(dated.object->getDisplayName(0)) +
                    (dated.isLink ? "+" : "");
            first = false;
        }
    }
    return text;
}

// Each marker as "x/rowOffset label-text label-width".
Log markers(const GPeriodArrowItem& item) {
    Log found;
    for (const GGroupChild& child : item.getChildren()) {
        // Every child of the item is taken to be a GMarkerItem and every child of a marker a
        // GLabelItem. A line reads like "38/32 1901: B 77".
        const auto* marker = static_cast<const GMarkerItem*>(child.element);
        std::string line =
            std::to_string(child.position.x()) + "/" + std::to_string(marker->getRowOffset());
        for (const GGroupChild& inner : marker->getChildren()) {
            const auto* label = static_cast<const GLabelItem*>(inner.element);
            line += " " + narrow(label->getText()) + " " + std::to_string(label->getWidth());
        }
        found.push_back(line);
    }
    return found;
}

class PeriodArrowItemTest : public testing::Test {
  protected:
    // The view draws into this recording device; tests clear its log before the calls they
    // compare.
    GRecordingDevice* device = new GRecordingDevice;
    GView view{GPoint(600, 200), device};
    const GFontDescriptor font{"----swiss.sans+14+6"};
    FixtureDatabase fixture{"arrow"};
};

// Records the display name of each object a hit test reports.
class ObjectHits : public GHitListener {
  public:
    void hit(GElement*, int, int, ZuvObject* object) override {
        hits.push_back(narrow(object->getDisplayName(0)));
    }
    Log hits;
};

TEST(PeriodArrowDatesTest, DatesOfAnObjectAndOfWhatItAggregatesOrLinksTo) {
    // War [1914;1918] aggregates Battle 1916 and Truce 1918; Jean links to
    // Battle; Memoir aggregates Jean.
    SampleDatabase sample;
    struct Case {
        const char* name;
        ZuvUIdent ident;
        // The four flags go to GCollectDates in this order; its sixth argument is false in both
        // calls in this file.
        bool includeEnd, followLinks, followLinkedChildren, followChildren;
        const char* dates;
    };
    // "own dates" gives War's first and last day, and with followChildren off, Battle and Truce
    // stay out. "links" marks Battle with "+" because it is reached through Jean's link.
    const Case cases[] = {
        {"own dates", sample.war, true, true, true, false, "1914/01/01:War|1918/12/31:War"},
        {"own start", sample.war, false, false, false, false, "1914/01/01:War"},
        {"children first", sample.war, true, false, false, true,
         "1914/01/01:War|1916/01/01:Battle|1918/01/01:Truce|1918/12/31:War"},
        {"a single date has no end", sample.battle, true, true, true, true, "1916/01/01:Battle"},
        {"links", sample.jean, true, true, false, false, "1916/01/01:Battle+"},
        {"links not followed", sample.jean, true, false, false, true, ""},
        {"links of children only with linked children", sample.memoir, true, true, false, true, ""},
        {"linked children", sample.memoir, true, true, true, true, "1916/01/01:Battle+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GDateMap dates;
        GCollectDates(sample.fixture.object(c.ident), c.includeEnd, c.followLinks,
                      c.followLinkedChildren, c.followChildren, false, dates);
        EXPECT_EQ(datesText(dates), c.dates);
    }
}

TEST(PeriodArrowDatesTest, ReferencesThatLoopAreFollowedOnce) {
    SampleDatabase sample;
    // Battle now aggregates War, Truce links to Jean, and Jean aggregates Memoir, closing loops.
    // The expected text matches the "children first" case, with each date listed once.
    sample.fixture.aggregate(sample.battle, sample.war);
    sample.fixture.link(sample.truce, sample.jean);
    sample.fixture.aggregate(sample.jean, sample.memoir);
    GDateMap dates;
    GCollectDates(sample.fixture.object(sample.war), true, true, true, true, false, dates);
    EXPECT_EQ(datesText(dates), "1914/01/01:War|1916/01/01:Battle|1918/01/01:Truce|1918/12/31:War");
}

TEST_F(PeriodArrowItemTest, LabelsStackInRowsSoThatNoneOverlapsTheNext) {
    // Thin style: markers of 20 pixels and gaps of 8, so each label reaches
    // 28 pixels beyond its text (7 pixels a character); rows of 16 pixels.
    // The last label takes 77 of the 500 pixels: 423 remain for 4016 days.
    const ZuvUIdent p = fixture.addEvent(L"P", "[1900;1910]");
    // A to E are P's children. Markers sit at day offsets scaled to 423 pixels and truncated: 1903
    // is 1095 days in, 1095 × 423 / 4016 = 115.3, drawn at 115, and 1908 is 2921 days in, drawn at
    // 307.
    for (const auto& [name, when] : {std::pair{L"A", "1900"},
                                     {L"B", "1901"},
                                     {L"C", "1902"},
                                     {L"D", "1903"},
                                     {L"E", "1908"}}) {
        fixture.aggregate(p, fixture.addEvent(name, when));
    }
    GPeriodOptions options;
    // Only followChildren is changed from the defaults, so the children's dates join P's own.
    options.followChildren = true;
    GPeriodArrowItem item(p, 500, "thin", options, font);
    item.layout(view);
    // The first date's second label goes without its date into the width
    // reckoning. A reaches B and C (4 labels, so 4 rows), P reaches B, B
    // reaches C, C reaches D; D finds row 1 still taken by C and moves up.
    EXPECT_EQ(markers(item), (Log{
                                 "0/64 1900: A 77",
                                 "0/48 1900: P 63",
                                 "38/32 1901: B 77",
                                 "76/16 1902: C 77",
                                 "115/32 1903: D 77",
                                 "307/16 1908: E 77",
                                 "423/16 1910: P 77",
                             }));
    EXPECT_EQ(item.getWidth(), 423);
    EXPECT_EQ(item.getArrowWidth(), 500);
    // Four rows of 16 pixels, the stack D's move up required, plus 10.
    EXPECT_EQ(item.getHeight(), 4 * 16 + 10);
    GPoint topLeft;
    GPoint bottomRight;
    EXPECT_EQ(item.getExtent(topLeft, bottomRight), GPoint(504, 84));
    EXPECT_EQ(topLeft, GPoint(0, -79));
    EXPECT_EQ(bottomRight, GPoint(504, 5));
}

TEST_F(PeriodArrowItemTest, StripStyleDrawsAnArrowWithItsMarkersAndYears) {
    // 10000 days from 1 January 1900 on 100 pixels: 0.01 pixels a day, so
    // 40 pixels hold 10 years and ticks come every 10 years, from 1910.
    const ZuvUIdent p = fixture.addEvent(L"P", "[01/01/1900;20/05/1927]");
    GPeriodOptions options;
    options.showYears = true;
    options.arrowColor = ZuvColor(0, 0, 255);
    options.stripColor = ZuvColor(255, 0, 0);
    // Strip style: markers of 8 and gaps of 4; the arrow's head takes 30 + 10.
    auto* item = new GPeriodArrowItem(p, 100 + 61 + 40, "strip", options, font);
    item->layout(view);
    EXPECT_EQ(item->getWidth(), 100);
    EXPECT_EQ(markers(*item), (Log{"0/16 1900: P 61", "100/16 1927: P 61"}));
    // Placed at (20, 100), so every drawn coordinate includes the item's position.
    view.addChild(item, GPoint(20, 100), true);
    device->clearCalls();
    view.render();
    const std::string labelStyle =
        " style w=61 h=-1 flags=32768 defaultBg=0 bg=RGB(127,127,127) color=RGB(0,0,0) "
        "transparent=0";
    // The arrow spans 161 pixels plus its head; with an arrow, year ticks go
    // on to the arrow's end, past the last date. Brush 1 is the arrow's, 2
    // and 3 the markers'.
    EXPECT_EQ(device->calls(), (Log{
                                   "selectPen 10",
                                   "selectBrush 1",
                                   "drawPolygon (10,74) (191,74) (221,87) (191,100) (10,100)",
                                   "selectFont 2",
                                   "drawLine (56,100) (56,105)",
                                   "drawText \"1910\" (59,103) format -1",
                                   "drawLine (93,100) (93,105)",
                                   "drawText \"1920\" (96,103) format -1",
                                   "drawLine (129,100) (129,105)",
                                   "drawText \"1930\" (132,103) format -1",
                                   "drawLine (166,100) (166,105)",
                                   "drawText \"1940\" (169,103) format -1",
                                   "selectPen 10",
                                   "selectBrush 2",
                                   "drawRectangle (20,80) (28,88) fill",
                                   "selectPen 10",
                                   "selectBrush 3",
                                   "drawRectangle (120,80) (128,88) fill",
                                   "selectFont 3",
                                   "selectBrush -1",
                                   "drawText \"1900: P\" (36,77)" + labelStyle,
                                   "selectFont 4",
                                   "selectBrush -1",
                                   "drawText \"1927: P\" (136,77)" + labelStyle,
                               }));
}

// An object with no usable dates, whether empty or "[?;?]", gets no markers and height -1 and
// keeps the full width. Drawing gives only the baseline from its position to 300 pixels to the
// right.
TEST_F(PeriodArrowItemTest, AnObjectWithoutDatesGetsOnlyTheBaseline) {
    struct Case {
        const char* style;
        const char* when;
    };
    for (const Case& c : {Case{"strip", ""}, Case{"thin", "[?;?]"}}) {
        SCOPED_TRACE(c.style);
        const ZuvUIdent p = fixture.addEvent(L"P", c.when);
        GPeriodOptions options;
        options.showYears = true;
        auto* item = new GPeriodArrowItem(p, 300, c.style, options, font);
        item->layout(view);
        EXPECT_TRUE(item->getChildren().empty());
        EXPECT_EQ(item->getHeight(), -1);
        EXPECT_EQ(item->getWidth(), 300);
        view.addChild(item, GPoint(5, 50), true);
        device->clearCalls();
        item->draw(view, GPoint(5, 50), 0);
        EXPECT_EQ(device->calls(), (Log{"selectPen 10", "drawLine (5,50) (305,50)"}));
        // Taken out again so the next case starts with an empty view.
        view.removeChild(item);
    }
}

// Both dates fall on one day, so every marker sits at x 0 in one block of two rows, with Q above
// P.
TEST_F(PeriodArrowItemTest, AllDatesOnOneDayPutEveryMarkerAtTheStart) {
    const ZuvUIdent p = fixture.addEvent(L"P", "1900");
    fixture.aggregate(p, fixture.addEvent(L"Q", "1900"));
    GPeriodOptions options;
    options.followChildren = true;
    options.showYears = true;
    auto* item = new GPeriodArrowItem(p, 300, "thin", options, font);
    item->layout(view);
    // Q and P share the day: one block of two rows.
    EXPECT_EQ(markers(*item), (Log{"0/32 1900: Q 77", "0/16 1900: P 63"}));
    view.addChild(item, GPoint(), true);
    device->clearCalls();
    item->draw(view, GPoint(), 0);
    // No year ticks on a line without a span.
    EXPECT_EQ(Log(device->calls().begin(), device->calls().begin() + 2),
              (Log{"selectPen 10", "drawLine (0,0) (223,0)"}));
    for (const std::string& call : device->calls()) {
        EXPECT_EQ(call.find("drawText \"19"), std::string::npos) << call;
    }
}

// The first attach creates the font, pen, brushes and a second font. The second attach creates
// nothing more, and detach deletes each one.
TEST_F(PeriodArrowItemTest, AttachMakesItsResourcesOnceAndDetachDeletesThem) {
    const ZuvUIdent p = fixture.addEvent(L"P", "1900");
    GPeriodOptions options;
    options.arrowColor = ZuvColor(0, 0, 255);
    GPeriodArrowItem item(p, 300, "strip", options, font);
    item.layout(view);
    device->clearCalls();
    item.attach(view);
    item.attach(view);
    item.detach(view);
    EXPECT_EQ(device->calls(), (Log{
                                   "createFont ----swiss.sans+14+6 id -1 -> 2",
                                   "createPen RGB(0,0,0) id 10 -> 10",
                                   "createBrush RGB(0,0,255) id -1 -> 1",
                                   "createBrush RGB(127,127,127) id -1 -> 2",
                                   "createFont ----swiss.sans+14+6 id -1 -> 3",
                                   "deletePen 10",
                                   "deleteBrush 1",
                                   "deleteFont 2",
                                   "deleteFont 3",
                                   "deleteBrush 2",
                               }));
}

// The label spans x 28 to 105 and y -23 to -9. (40, -20) lies inside and hits P. (28, -20), on its
// left edge, is expected to miss, as is (40, 0) below it.
TEST_F(PeriodArrowItemTest, ALabelIsHitThroughTheItem) {
    const ZuvUIdent p = fixture.addEvent(L"P", "[1900;1910]");
    GPeriodOptions options;
    GPeriodArrowItem item(p, 500, "thin", options, font);
    item.layout(view);
    // The first label sits at (28, -16 - 7) and is 77 by 14 pixels.
    struct Case {
        GPoint point;
        Log hits;
    };
    const Case cases[] = {
        {{40, -20}, {"P"}},
        {{28, -20}, {}},
        {{40, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GRecordingDevice::text(c.point));
        ObjectHits hits;
        // hitTest answers true exactly when some object was reported.
        EXPECT_EQ(item.hitTest(c.point, 1, hits), !c.hits.empty());
        EXPECT_EQ(hits.hits, c.hits);
    }
}

}  // namespace
}  // namespace urdal::test
