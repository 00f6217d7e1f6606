#include "timeline/views/view_width.h"

#include "timeline/support/fixture_database.h"
#include "timeline/views/event_table_items.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/time_scale.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace urdal::test {
namespace {

constexpr int kNameFont = 1002;
constexpr int kMostPixels = 32767;

// A ruler across the view from the first year on: ten sub-divisions a
// division, each `subDivisionWidth` pixels wide, with or without the century
// band.
struct RulerShape {
    const char* name;
    const GTimeUnit* unit;
    int subDivisionWidth;
    bool centuries;
    int firstYear;
};

// A view of the width over a recording device: the ruler across it, made
// that wide, and below it a copy of the item at x.
class WidthScene {
  public:
    WidthScene(const RulerShape& shape, int width, const GEventItem& item, int x)
        : device(new GRecordingDevice), view(GPoint(width, 100), device) {
        view.createFont(GFontDescriptor("----swiss.sans+12+6"), kNameFont);
        const GFontDescriptor font("----swiss.sans+10+5");
        auto* ruler = new GTimeScale({44, width, 10 * shape.subDivisionWidth, 20, 10, 0},
                                     ZuvColor(255, 255, 200), false, shape.centuries, shape.unit,
                                     shape.unit->getDivisionUnit(), font, font);
        ruler->setFirstDivision(ZuvTime(shape.firstYear, ZuvTimeModifier::MOD_NONE));
        view.addChild(ruler, GPoint(0, 0), true);
        view.addChild(new GEventItem(item), GPoint(x, 50), true);
    }

    // The texts of a render that start inside the view and end past its
    // right edge; the recording device's texts are 7 pixels a character.
    std::vector<std::wstring> cutTexts() {
        device->clearCalls();
        view.render();
        std::vector<std::wstring> cut;
        for (const GRecordingDevice::Text& text : device->texts()) {
            const auto [left, right] = GTextColumns(text, 7 * static_cast<int>(text.text.size()));
            if (left < view.getWidth() && right > view.getWidth()) cut.push_back(text.text);
        }
        EXPECT_FALSE(device->texts().empty());
        return cut;
    }

    GRecordingDevice* device;
    GView view;
};

std::string traced(const std::vector<std::wstring>& texts) {
    std::string line;
    for (const std::wstring& text : texts)
        line += " \"" + std::string(text.begin(), text.end()) + "\"";
    return line;
}

// A long name after a bar near the right edge widens the view; the view's
// ruler, made anew at the wider width, shows more ticks, and the label of the
// last may pass the edge unless the width leaves it room. Names from 44 to 64
// characters end at every column of a sub-division.
TEST(ViewWidthTest, EveryNameAndEveryRulerLabelLiesWholeInAViewAsWideAsItsTextsAsk) {
    FixtureDatabase fixture("widths");
    const ZuvUIdent born = fixture.addEvent(L"born", "14/07/2019");
    const RulerShape shapes[] = {
        {"decades by years", GTimeUnit::decadeByYear(), 20, false, 2011},
        {"centuries by decades", GTimeUnit::centuryByDecade(), 30, false, 2011},
        // The 22nd century starts 500 pixels in: its label in the band is
        // set halfway between there and the edge.
        {"decades with the century band", GTimeUnit::decadeByYear(), 25, true, 2081},
    };
    int widenedForLabels = 0;
    for (const RulerShape& shape : shapes) {
        for (int letters = 44; letters <= 64; ++letters) {
            for (int x : {150, 175}) {
                SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(letters) +
                             " letters at " + std::to_string(x));
                const GEventItem item(21, 1, 0, G_ITEM_PLAIN, born, std::wstring(letters, L'n'),
                                      L"", 0, -1, 0, ZuvColor(1, 2, 3), 10);
                WidthScene first(shape, 360, item, x);
                const int forNames = item.viewWidthForName(first.view, x);
                const int asked = GViewWidthForTexts(first.view, kMostPixels);
                ASSERT_GE(asked, forNames);
                const std::vector<std::wstring> cut = WidthScene(shape, asked, item, x).cutTexts();
                ASSERT_TRUE(cut.empty()) << "at " << asked << ":" << traced(cut);
                if (asked == forNames) continue;
                // No narrower width would do: one pixel less cuts a label.
                ++widenedForLabels;
                EXPECT_FALSE(WidthScene(shape, asked - 1, item, x).cutTexts().empty());
            }
        }
    }
    EXPECT_GT(widenedForLabels, 0);
}

// Labels wider than the ticks are apart overlap whatever the width: the view
// widens up to the limit it was given, and no further. A view already wider
// than the limit keeps its width.
TEST(ViewWidthTest, LabelsThatOverlapWidenTheViewOnlyUpToTheLimit) {
    FixtureDatabase fixture("crowded");
    const ZuvUIdent born = fixture.addEvent(L"born", "1900");
    const GEventItem item(21, 1, 0, G_ITEM_PLAIN, born, L"n", L"", 0, -1, 0, ZuvColor(1, 2, 3), 10);
    const RulerShape crowded{"years 12 pixels apart", GTimeUnit::decadeByYear(), 12, false, 1901};
    WidthScene scene(crowded, 365, item, 10);
    EXPECT_FALSE(scene.cutTexts().empty());
    EXPECT_EQ(GViewWidthForTexts(scene.view, 600), 600);
    EXPECT_EQ(GViewWidthForTexts(scene.view, 300), 365);
}

}  // namespace
}  // namespace urdal::test
