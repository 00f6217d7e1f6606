/*
 * Tests bar styles, labels and the marker items drawn for an object on the timeline. A recording
 * device logs each drawing call as a string, so rendering is checked call by call. A sample
 * database supplies the objects, and ObjectHits collects what a hit test reports.
 */
#include "timeline/views/marker_items.h"

#include "timeline/model/text_style.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/bar_style.h"
#include "timeline/views/label_items.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

using Log = std::vector<std::string>;

class ObjectHits : public GHitListener {
  public:
    // Records the object's display name, or "null" when the hit names no object, together with the
    // hit code.
    void hit(GElement*, int code, int, ZuvObject* object) override {
        hits.push_back(object == nullptr ? L"null" : object->getDisplayName(0));
        codes.push_back(code);
    }
    std::vector<std::wstring> hits;
    std::vector<int> codes;
};

class MarkerItemsTest : public testing::Test {
  protected:
    ZuvTime year(int y) const { return ZuvTime(y, 1, true, ZuvTimeModifier::MOD_NONE, nullptr); }

    SampleDatabase sample;
    // Declared before the view so it already exists when the view is built with it; members are
    // initialised in declaration order.
    GRecordingDevice* device = new GRecordingDevice;
    GView view{GPoint(400, 200), device};
    const GFontDescriptor font{"----swiss.sans+14+6"};
};

TEST(BarStyleTest, StylesByNameAndTheirValues) {
    struct Case {
        std::string name;
        std::string style;
        int markerSize, arrowLength, labelGap;
        bool arrow;
    };
    // Only the exact lowercase names match; an empty, unknown or upper-case name gets the thin
    // style.
    const Case cases[] = {
        {"strip", "strip", 8, 30, 4, true},
        {"thin", "thin", 20, 0, 8, false},
        {"", "thin", 20, 0, 8, false},
        {"STRIP", "thin", 20, 0, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GBarStyle* style = GBarStyle::getStyle(c.name);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->getName(), c.style);
        EXPECT_EQ(style->getMarkerSize(), c.markerSize);
        EXPECT_EQ(style->getArrowLength(), c.arrowLength);
        EXPECT_EQ(style->getLabelGap(), c.labelGap);
        EXPECT_EQ(style->hasArrow(), c.arrow);
        // A style looked up by its own name is the same object, so each style exists once.
        EXPECT_EQ(style, GBarStyle::getStyle(c.style));
    }
    EXPECT_NE(GBarStyle::getStyle("strip"), GBarStyle::getStyle("thin"));
}

TEST(BarStyleTest, ReleaseForgetsTheSingletonsAndTheNextUseMakesNewOnes) {
    GBarStyle::releaseStyles();
    GBarStyle::releaseStyles();  // nothing left to delete
    // After a release, the next lookup makes the styles afresh, with the same names.
    EXPECT_EQ(GBarStyle::getStyle("strip")->getName(), "strip");
    EXPECT_EQ(GBarStyle::getStyle("other")->getName(), "thin");
    GBarStyle::releaseStyles();
}

TEST_F(MarkerItemsTest, LabelItemIsHitStrictlyInsideItsBox) {
    GLabelItem item(sample.battle, L"1916: Battle", 100, font, ZuvColor());
    struct Case {
        GPoint point;
        bool hit;
    };
    // The label box is 100 wide and 14 high. Only points with x from 1 to 99 and y from 1 to 13
    // hit; the edges themselves do not.
    const Case cases[] = {
        {{50, 7}, true},   {{1, 1}, true},   {{99, 13}, true},  {{0, 7}, false},
        {{100, 7}, false}, {{50, 0}, false}, {{50, 14}, false}, {{-5, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GRecordingDevice::text(c.point));
        ObjectHits hits;
        EXPECT_EQ(item.hitTest(c.point, 3, hits), c.hit);
        EXPECT_EQ(hits.hits,
                  c.hit ? std::vector<std::wstring>{L"Battle"} : std::vector<std::wstring>{});
    }
    GPoint topLeft(5, 5);
    GPoint bottomRight;
    EXPECT_EQ(item.getExtent(topLeft, bottomRight), GPoint(100, 14));
    // getExtent replaces the starting (5,5) with the label's own corners.
    EXPECT_EQ(topLeft, GPoint(0, 0));
    EXPECT_EQ(bottomRight, GPoint(100, 14));
}

TEST_F(MarkerItemsTest, LabelItemOfAnObjectNoLongerOpenIsNotHit) {
    // A database id 7 past the sample's names no open database, so the object is not found and the
    // hit fails without reporting anything.
    GLabelItem item(ZuvUIdent(sample.fixture.dbid() + 7, 1, ZUV_EVENT), L"x", 100, font,
                    ZuvColor());
    ObjectHits hits;
    EXPECT_FALSE(item.hitTest(GPoint(50, 7), 0, hits));
    EXPECT_TRUE(hits.hits.empty());
}

TEST_F(MarkerItemsTest, LabelsDrawInTheTextPassOnTheirBackground) {
    struct Case {
        const char* name;
        GElement* label;
        std::string style;
    };
    // A plain label's transparency comes from its last argument. A label item with no colour draws
    // transparent on the default background (234,234,234). One with a colour draws opaque on that
    // colour.
    const Case cases[] = {
        {"plain label, transparent", new GLabel(L"a", 30, font, false),
         "style w=30 h=-1 flags=32768 defaultBg=1 bg=RGB(234,234,234) color=RGB(0,0,0) "
         "transparent=1"},
        {"plain label, opaque", new GLabel(L"a", 30, font, true),
         "style w=30 h=-1 flags=32768 defaultBg=1 bg=RGB(234,234,234) color=RGB(0,0,0) "
         "transparent=0"},
        {"item without colour", new GLabelItem(sample.war, L"a", 30, font, ZuvColor()),
         "style w=30 h=-1 flags=32768 defaultBg=1 bg=RGB(234,234,234) color=RGB(0,0,0) "
         "transparent=1"},
        {"item on red", new GLabelItem(sample.war, L"a", 30, font, ZuvColor(255, 0, 0)),
         "style w=30 h=-1 flags=32768 defaultBg=0 bg=RGB(255,0,0) color=RGB(0,0,0) "
         "transparent=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->clearCalls();
        view.addChild(c.label, GPoint(10, 20), true);
        view.render();
        // Each label makes font 1 from its descriptor, selects it and brush -1, then draws at its
        // position (10,20).
        EXPECT_EQ(device->calls(), (Log{
                                       "createFont ----swiss.sans+14+6 id -1 -> 1",
                                       "selectFont 1",
                                       "selectBrush -1",
                                       "drawText \"a\" (10,20) " + c.style,
                                   }));
        device->clearCalls();
        view.removeChild(c.label);
        // Removing the label deletes the font it created.
        EXPECT_EQ(device->calls(), Log{"deleteFont 1"});
    }
}

TEST_F(MarkerItemsTest, LabelTextsOfAnObjectAtADate) {
    // Jean links to Battle, and Memoir aggregates Jean: Jean's root is Memoir.
    struct Case {
        ZuvUIdent ident;
        bool withDate, rootFlag;
        std::wstring text;
    };
    // With a date the text starts with the year and a colon; without one it starts with two spaces
    // and a dash. The root flag adds the root's name in brackets unless the object is its own
    // root.
    const Case cases[] = {
        {sample.battle, true, false, L"1916: Battle"},
        {sample.battle, false, false, L"  - Battle"},
        {sample.battle, true, true, L"1916: Battle (War)"},
        {sample.war, true, true, L"1916: War"},  // its own root
        {sample.jean, false, true, L"  - Jean (Memoir)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(
            GMakeLabelText(sample.fixture.object(c.ident), year(1916), c.withDate, c.rootFlag),
            c.text);
    }
}

TEST_F(MarkerItemsTest, MarkersOfEachStyleDrawTheirBarAndLabel) {
    struct Case {
        std::string style;
        Log calls;
    };
    // The strip style creates a brush for the bar colour before the font, while the thin style
    // draws its bar as lines with the pen and makes no brush. Both put the bar 28 above the item,
    // at 100 - 28 = 72, and the label's top 7 higher, at 65. Resources are deleted in the reverse
    // order of making.
    const Case cases[] = {
        {"strip",
         {"createBrush RGB(0,128,0) id -1 -> 1", "createFont ----swiss.sans+14+6 id -1 -> 1",
          // the marker fills (0, -32)-(8, -24) relative to the item at (50, 100)
          "selectPen 10", "selectBrush 1", "drawRectangle (50,68) (58,76) fill", "selectFont 1",
          "selectBrush -1",
          "drawText \"1916: Battle (War)\" (66,65) style w=90 h=-1 flags=32768 defaultBg=0 "
          "bg=RGB(1,2,3) color=RGB(0,0,0) transparent=0",
          "deleteFont 1", "deleteBrush 1"}},
        {"thin",
         {"createFont ----swiss.sans+14+6 id -1 -> 1", "selectPen 10", "drawLine (50,100) (70,72)",
          "drawLine (70,72) (74,72)", "selectFont 1", "selectBrush -1",
          "drawText \"1916: Battle (War)\" (78,65) style w=90 h=-1 flags=32768 defaultBg=0 "
          "bg=RGB(1,2,3) color=RGB(0,0,0) transparent=0",
          "deleteFont 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const GBarStyle* style = GBarStyle::getStyle(c.style);
        std::unique_ptr<GMarkerItem> item =
            style->createItem(sample.battle, year(1916), 28, style->getMarkerSize(), 90, font,
                              ZuvColor(1, 2, 3), ZuvColor(0, 128, 0), true, true);
        // The raw pointer is kept before release hands ownership to the view, so the marker can
        // still be removed by address.
        GMarkerItem* marker = item.get();
        device->clearCalls();
        view.addChild(item.release(), GPoint(50, 100), true);
        view.render();
        view.removeChild(marker);
        EXPECT_EQ(device->calls(), c.calls);
    }
}

TEST_F(MarkerItemsTest, MarkerWithoutItsObjectOrSizeDrawsNoLabelOrBar) {
    const ZuvUIdent missing(sample.fixture.dbid(), 999, ZUV_EVENT);
    GStripItem noObject(missing, year(1916), 28, 8, 90, font, ZuvColor(), false, ZuvColor());
    // A marker whose object is missing makes no label child but still has its bar.
    EXPECT_TRUE(noObject.getChildren().empty());
    EXPECT_TRUE(noObject.hasBar());

    // Without a bar the label has no date.
    auto* noBar = new GThinItem(sample.truce, year(1918), 0, 0, 40, font, ZuvColor(), false);
    // A height and size of 0 give a thin item with no bar.
    EXPECT_FALSE(noBar->hasBar());
    ASSERT_EQ(noBar->getChildren().size(), 1u);
    const auto* label = static_cast<const GLabelItem*>(noBar->getChildren()[0].element);
    EXPECT_EQ(label->getText(), L"  - Truce");
    // The undated label sits 8 across and 7 up from the item.
    EXPECT_EQ(noBar->getChildren()[0].position, GPoint(8, -7));
    view.addChild(noBar, GPoint(), true);
    device->clearCalls();
    view.render();
    // Without a bar, rendering draws no line at all.
    for (const std::string& call : device->calls()) {
        EXPECT_EQ(call.find("drawLine"), std::string::npos) << call;
    }
}

}  // namespace
}  // namespace urdal::test
