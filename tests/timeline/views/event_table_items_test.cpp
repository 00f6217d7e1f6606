#include "timeline/views/event_table_items.h"

#include "timeline/model/application.h"
#include "timeline/model/text_style.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

using Log = std::vector<std::string>;

const std::string kPlainStyle =
    "style w=-1 h=-1 flags=0 defaultBg=1 bg=RGB(255,255,255) color=RGB(0,0,0) transparent=1";

class HitLog : public GHitListener {
  public:
    void hit(GElement*, int code, int, ZuvObject* object) override {
        hits.push_back(std::to_string(code) + " " +
                       (object != nullptr ? object->getOId().toString() : "null"));
    }
    Log hits;
};

class AreaLog : public GAreaVisitor {
  public:
    void area(int depth, const GPoint& topLeft, const GPoint& bottomRight, const ZuvUIdent& ident,
              const std::wstring& alt, const std::wstring& title) override {
        areas.push_back(std::to_string(depth) + " " + GRecordingDevice::text(topLeft) + " " +
                        GRecordingDevice::text(bottomRight) + " " + ident.toString() + " " +
                        std::string(alt.begin(), alt.end()) + "|" +
                        std::string(title.begin(), title.end()));
    }
    Log areas;
};

// Items drawn into a 400 × 200 view over a recording device.
class EventItemsTest : public testing::Test {
  protected:
    // The calls of one render of the item alone in a fresh view.
    static Log render(GElement* item, const GPoint& position = GPoint()) {
        auto* own = new GRecordingDevice;
        GView alone(GPoint(400, 200), own);
        alone.addChild(item, position, true);
        own->clearCalls();
        alone.render();
        return own->calls();
    }
    GEventItem* item(const ZuvUIdent& ident, int width, int kind = G_ITEM_PLAIN) {
        return new GEventItem(21, width, 0, kind, ident, L"War", L"War 1914", 0, -1, 0,
                              ZuvColor(1, 2, 3), 10);
    }

    FixtureDatabase fixture;
    GRecordingDevice* device = new GRecordingDevice;
    GView view{GPoint(400, 200), device};
};

TEST_F(EventItemsTest, PlainItemDrawsShadowBodyAndTextAtItsPlace) {
    const ZuvUIdent war = fixture.addEvent(L"War", "[1914;1918]");
    GEventItem* plain = item(war, 40);
    view.addChild(plain, GPoint(10, 20), true);
    EXPECT_EQ(device->calls(), (Log{
                                   "createPen RGB(178,178,178) id 203 -> 203",
                                   "createBrush RGB(178,178,178) id 204 -> 204",
                                   "createBrush RGB(0,204,153) id 113 -> 113",
                                   "createPen RGB(111,111,111) flag 1 id 12 -> 12",
                                   "createPen RGB(102,204,255) id 111 -> 111",
                                   "createBrush RGB(1,2,3) id -1 -> 1",
                               }));
    device->clearCalls();
    view.render();
    EXPECT_EQ(device->calls(), (Log{
                                   "selectBrush 204",
                                   "selectPen 203",
                                   "drawPolygon (13,26) (53,26) (53,44) (13,44)",
                                   "selectBrush 1",
                                   "selectPen 10",
                                   "drawPolygon (10,23) (50,23) (50,41) (10,41) (10,23)",
                                   "getTextExtent \"War\" font 1002 -> (21,14)",
                                   "selectFont 1002",
                                   "drawText \"War\" (12,25) " + kPlainStyle,
                                   "selectPen 10",
                               }));
    // The item's own brush goes with it; the shared ones stay for the others.
    device->clearCalls();
    view.removeChild(plain);
    EXPECT_EQ(device->calls(), Log{"deleteBrush 1"});
}

TEST_F(EventItemsTest, DatesThatAreOnlyBoundedOrOpenPointTheShapes) {
    struct Case {
        const char* when;
        Log shapes;  // between the body's pen and the text
        std::string shadow;
    };
    const Case cases[] = {
        {"[bef. 1900;aft. 1910]",
         {"drawPolygon (0,3) (40,3) (50,11) (40,21) (0,21) (-10,11) (0,3)"},
         "drawPolygon (3,6) (43,6) (53,14) (43,24) (3,24) (-7,14)"},
        // "from" points the shadow only: the event has an end of its own.
        {"[1900;from. 1910]",
         {"drawPolygon (0,3) (40,3) (40,21) (0,21) (0,3)"},
         "drawPolygon (3,6) (43,6) (53,14) (43,24) (3,24)"},
        {"[1900;... 1910]",
         {"drawPolygon (0,3) (40,3) (50,11) (40,21) (0,21) (0,3)"},
         "drawPolygon (3,6) (43,6) (53,14) (43,24) (3,24)"},
        {"[ar. 1900;ar. 1910]",
         {"drawRectangle (-4,3) (-1,22) fill", "drawRectangle (42,3) (45,22) fill",
          "drawPolygon (0,3) (40,3) (40,21) (0,21) (0,3)"},
         "drawPolygon (3,6) (43,6) (43,24) (3,24)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const ZuvUIdent ident = fixture.addEvent(L"e", c.when);
        const Log calls = render(item(ident, 40));
        Log expected{"selectBrush 204", "selectPen 203", c.shadow, "selectBrush 1", "selectPen 10"};
        expected.insert(expected.end(), c.shapes.begin(), c.shapes.end());
        expected.insert(expected.end(),
                        {"getTextExtent \"War\" font 1002 -> (21,14)", "selectFont 1002",
                         "drawText \"War\" (2,5) " + kPlainStyle, "selectPen 10"});
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(EventItemsTest, SelectedItemsAreMarkedInsideRelatedAndLinkedOnesCastNoShadow) {
    const ZuvUIdent war = fixture.addEvent(L"War", "[1914;1918]");
    struct Case {
        int kind;
        int width;
        Log expected;
    };
    const Case cases[] = {
        {G_ITEM_SELECTED,
         10,
         {"selectBrush 204", "selectPen 203", "drawPolygon (3,6) (13,6) (13,24) (3,24)",
          "selectBrush 1", "selectPen 10", "drawPolygon (0,3) (10,3) (10,21) (0,21) (0,3)",
          "selectPen 10", "selectBrush 113", "drawRectangle (4,4) (6,19) fill"}},
        {G_ITEM_SELECTED,
         2,
         {"selectBrush 204", "selectPen 203", "drawPolygon (3,6) (5,6) (5,24) (3,24)",
          "selectBrush 1", "selectPen 10", "drawPolygon (0,3) (2,3) (2,21) (0,21) (0,3)",
          "selectPen 10", "selectBrush 113", "drawRectangle (0,0) (2,23) fill"}},
        {G_ITEM_SELECTED,
         30,
         {"selectBrush 204", "selectPen 203", "drawPolygon (3,6) (33,6) (33,24) (3,24)",
          "selectBrush 1", "selectPen 10", "drawPolygon (0,3) (30,3) (30,21) (0,21) (0,3)",
          "selectPen 10", "selectBrush 113", "drawRectangle (6,6) (24,17) fill"}},
        {G_ITEM_RELATED,
         10,
         {"selectBrush 1", "selectPen 10", "drawPolygon (0,3) (10,3) (10,21) (0,21) (0,3)"}},
        {G_ITEM_LINKED,
         10,
         {"selectBrush 1", "selectPen 12", "drawPolygon (0,3) (10,3) (10,21) (0,21) (0,3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.width));
        Log calls = render(item(war, c.width, c.kind));
        calls.resize(calls.size() - 4);  // the text
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(EventItemsTest, ConnectorChildLineAndIndentedText) {
    const ZuvUIdent war = fixture.addEvent(L"War", "[1914;1918]");
    const Log calls = render(new GEventItem(21, 40, 5, G_ITEM_RELATED, war, L"War", L"", 0x8000, 25,
                                            3, ZuvColor(1, 2, 3), 12));
    EXPECT_EQ(calls, (Log{
                         "selectPen 12",
                         "drawLine (-25,10) (0,10)",
                         "selectPen 12",
                         "drawLine (0,21) (0,70)",
                         "selectBrush 1",
                         "selectPen 10",
                         "drawPolygon (0,3) (40,3) (40,21) (0,21) (0,3)",
                         "getTextExtent \"< War\" font 1002 -> (35,14)",
                         "selectFont 1002",
                         "drawText \"< War\" (7,5) style w=33 h=-1 flags=32768 defaultBg=1 "
                         "bg=RGB(255,255,255) color=RGB(0,0,0) transparent=1",
                         "selectPen 12",
                     }));
}

TEST_F(EventItemsTest, TextNearTheRightEdgeEndsLeftOfTheItem) {
    const Log calls = render(new GEventItem(21, 40, 0, G_ITEM_PLAIN, ZuvUIdent(), L"Late", L"", 2,
                                            -1, 0, ZuvColor(1, 2, 3), 10),
                             GPoint(300, 0));
    // No object: no shapes, only the text, set to the left of its position.
    EXPECT_EQ(calls, (Log{"getTextExtent \"Late\" font 1002 -> (28,14)", "selectFont 1002",
                          "drawText \"Late\" (298,5) style w=-1 h=-1 flags=2 defaultBg=1 "
                          "bg=RGB(255,255,255) color=RGB(0,0,0) transparent=1",
                          "selectPen 10"}));
}

// The columns of the name that a render drew, with the flags it was drawn
// with: a text set to the left of its position ends there.
struct NameColumns {
    int left = 0;
    int right = 0;
    int flags = -1;
};

NameColumns nameColumns(const Log& calls, int nameWidth) {
    static const std::regex kText(R"(^drawText "[^"]*" \((-?\d+),-?\d+\) style .* flags=(\d+) )");
    std::smatch match;
    for (const std::string& call : calls) {
        if (!std::regex_search(call, match, kText)) continue;
        const int x = std::stoi(match[1].str());
        const int flags = std::stoi(match[2].str());
        const int left = (flags & ZuvTextStyle::kRightAligned) != 0 ? x - nameWidth : x;
        return {left, left + nameWidth, flags};
    }
    return {};
}

// The calls of one render of the item alone in a view of the width.
Log renderIn(int viewWidth, GElement* item, const GPoint& position) {
    auto* device = new GRecordingDevice;
    GView view(GPoint(viewWidth, 100), device);
    view.addChild(item, position, true);
    device->clearCalls();
    view.render();
    return device->calls();
}

// A name wider than its bar goes after it, or before it where after would
// take it past the view's right edge; a name set to the left of its bar goes
// after it where before would take it past the left edge. The recording
// device's names are 7 pixels a character wide.
TEST_F(EventItemsTest, ANameWiderThanItsBarLiesBesideItWholeInsideTheView) {
    struct Case {
        const char* when;
        int x;
        int width;
        int flags;
        int left;  // of the name, in the view of 400 pixels
    };
    // "Ten letter" is 70 pixels wide.
    const Case cases[] = {
        {"[1900;1910]", 100, 20, 0, 125},       // after the shadow
        {"[1900;1910]", 320, 20, 0, 248},       // 345 + 70 would pass 400
        {"[1900;1910]", 305, 20, 0, 330},       // ends at the edge
        {"[1900;1910]", 306, 20, 0, 234},       // one pixel further
        {"[bef. 1900;1910]", 320, 20, 0, 238},  // before the point
        {"[ar. 1900;1910]", 320, 20, 0, 244},   // before the mark
        {"[1900;aft. 1910]", 300, 20, 0, 228},  // the point takes room after
        {"[1900;1910]", 320, 20, 2, 248},       // asked to the left
        {"[1900;1910]", 30, 20, 2, 55},         // which would pass 0
        {"[1900;1910]", 72, 20, 2, 0},          // starts at the edge
        {"[1900;1910]", 320, 75, 0, 322},       // inside a bar wide enough
        {"[1900;1910]", 150, 20, 0, 175},       // room on both sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + " at " + std::to_string(c.x) + ", flags " +
                     std::to_string(c.flags));
        const ZuvUIdent ident = fixture.addEvent(L"e", c.when);
        const NameColumns name =
            nameColumns(renderIn(400,
                                 new GEventItem(21, c.width, 0, G_ITEM_PLAIN, ident, L"Ten letter",
                                                L"", c.flags, -1, 0, ZuvColor(1, 2, 3), 10),
                                 GPoint(c.x, 20)),
                        70);
        EXPECT_EQ(name.left, c.left);
        // Set to the left of its position exactly when it lies before its bar.
        EXPECT_EQ(name.flags, name.left < c.x ? 2 : 0);
    }
}

// Wherever a bar lies in a view and whatever its dates, its name lies whole in
// the view, inside the bar or clear of its outline and marks, once the view is
// as wide as the item asks; and the item asks for more than the view's width
// only when the name does not lie whole in the view.
TEST_F(EventItemsTest, EveryNameLiesWholeInAViewAsWideAsItsItemAsks) {
    const std::wstring longName(12, L'n');
    const int nameWidth = 84;
    const int viewWidth = 150;
    struct Dates {
        const char* when;
        int leftReach;   // of the point or mark before the bar
        int rightReach;  // of the point or mark after it, with the shadow
    };
    const Dates datings[] = {{"[1900;1910]", 0, 3},
                             {"[bef. 1900;aft. 1910]", 10, 13},
                             {"[ar. 1900;ar. 1910]", 4, 5},
                             {"[1900;... 1910]", 0, 13}};
    const auto columns = [&](int width, const GEventItem& item, int x) {
        return nameColumns(renderIn(width, new GEventItem(item), GPoint(x, 20)), nameWidth);
    };
    int widened = 0;
    for (const Dates& d : datings) {
        const ZuvUIdent ident = fixture.addEvent(L"e", d.when);
        for (int flags : {0, 2}) {
            for (int width : {1, 5, 20, nameWidth + 3, nameWidth + 4}) {
                const GEventItem item(21, width, 0, G_ITEM_PLAIN, ident, longName, L"", flags, -1,
                                      0, ZuvColor(1, 2, 3), 10);
                for (int x = 0; x + width <= viewWidth; x += 3) {
                    SCOPED_TRACE(std::string(d.when) + ", flags " + std::to_string(flags) +
                                 ", width " + std::to_string(width) + " at " + std::to_string(x));
                    GView sized(GPoint(viewWidth, 100), new GRecordingDevice);
                    const int asked = item.viewWidthForName(sized, x);
                    const NameColumns name = columns(asked, item, x);
                    ASSERT_GE(name.left, 0);
                    ASSERT_LE(name.right, asked);
                    const bool inside = name.left > x && name.right < x + width;
                    const bool before = name.right < x - d.leftReach;
                    const bool after = name.left > x + width + d.rightReach;
                    ASSERT_TRUE(inside || before || after) << name.left << " to " << name.right;
                    if (asked == viewWidth) continue;
                    ++widened;
                    const NameColumns cut = columns(viewWidth, item, x);
                    ASSERT_TRUE(cut.left < 0 || cut.right > viewWidth);
                }
            }
        }
    }
    EXPECT_GT(widened, 0);
}

TEST_F(EventItemsTest, HitOnlyStrictlyInsideAnItemOfAnObject) {
    const ZuvUIdent war = fixture.addEvent(L"War", "[1914;1918]");
    GEventItem valid(21, 40, 0, G_ITEM_PLAIN, war, L"War", L"", 0, -1, 0, ZuvColor(), 10);
    const ZuvUIdent gone(fixture.dbid(), 999, ZUV_EVENT);
    GEventItem dangling(21, 40, 0, G_ITEM_PLAIN, gone, L"", L"", 0, -1, 0, ZuvColor(), 10);
    GEventItem none(21, 40, 0, G_ITEM_PLAIN, ZuvUIdent(), L"", L"", 0, -1, 0, ZuvColor(), 10);
    GSubEventItem mark(21, 40, false);
    struct Case {
        GEventItem* item;
        GPoint point;
        bool hit;
    };
    const Case cases[] = {
        {&valid, {1, 1}, true},   {&valid, {0, 5}, false},  {&valid, {40, 5}, false},
        {&valid, {39, 20}, true}, {&valid, {5, 21}, false}, {&dangling, {1, 1}, true},
        {&none, {1, 1}, false},   {&mark, {1, 1}, false},
    };
    HitLog listener;
    for (const Case& c : cases) {
        SCOPED_TRACE(GRecordingDevice::text(c.point));
        EXPECT_EQ(c.item->hitTest(c.point, 7, listener), c.hit);
    }
    // A hit on an object that has gone from its database tells a null object.
    EXPECT_EQ(listener.hits, (Log{"7 " + war.toString(), "7 " + war.toString(), "7 null"}));
}

TEST_F(EventItemsTest, AreaLeavesTheTopTwoPixelsOut) {
    const ZuvUIdent war = fixture.addEvent(L"War", "[1914;1918]");
    GEventItem plain(21, 40, 0, G_ITEM_PLAIN, war, L"War", L"War 1914", 0, -1, 0, ZuvColor(), 10);
    GSubEventItem mark(21, 40, true);
    AreaLog visitor;
    plain.visitAreas(2, GPoint(5, 5), visitor);
    mark.visitAreas(2, GPoint(5, 5), visitor);
    EXPECT_EQ(visitor.areas, (Log{"2 (5,7) (45,26) " + war.toString() + " War|War 1914",
                                  "2 (5,7) (45,26) " + ZuvUIdent().toString() + " |"}));
}

TEST_F(EventItemsTest, BeginAndEndMarksAreBlackBandsInTheTextPass) {
    EXPECT_EQ(render(new GSubEventItem(21, 30, false), GPoint(5, 0)),
              (Log{"selectBrush 16", "drawPolygon (5,3) (35,3) (35,21) (5,21) (5,3)"}));
    auto* end = new GSubEventItem(21, 30, true);
    view.addChild(end, GPoint(), true);
    view.removeChild(end);
    EXPECT_EQ(device->calls(),
              (Log{"createBrush RGB(0,0,0) style 1 id 17 -> 17", "deleteBrush 17"}));
}

TEST_F(EventItemsTest, BarsTakeTheColourOfTheirPenIdAndMarkTheSelection) {
    ZuvColor& colour = ZuvApplication::getInstance(0)->getColor(1001);
    const ZuvColor saved = colour;
    colour = ZuvColor(9, 8, 7);
    EXPECT_EQ(render(new GEventBar(8, 50, 8, 8, 0, 1, 1051, 1001), GPoint(10, 0)),
              (Log{
                  "selectBrush 1051",
                  "selectPen 1001",
                  "drawRectangle (10,8) (60,16) fill",
                  "selectPen 102",
                  "drawRectangle (16,11) (54,13) fill",
                  "selectPen 1001",
                  "drawPolygon (10,0) (10,8) (18,8)",
                  "drawPolygon (59,0) (59,8) (51,8)",
              }));
    view.addChild(new GEventBar(8, 50, 8, 8, 1, 0, 1051, 1001), GPoint(), true);
    EXPECT_EQ(device->calls(),
              (Log{"createPen RGB(9,8,7) id 1001 -> 1001", "createBrush RGB(9,8,7) id 1051 -> 1051",
                   "createPen RGB(255,0,0) id 102 -> 102"}));
    device->clearCalls();
    view.render();
    EXPECT_EQ(device->calls().back(), "drawPolygon (49,0) (49,8) (41,8)");
    EXPECT_EQ(device->calls().size(), 5u);
    colour = saved;
}

}  // namespace
}  // namespace urdal::test
