#include "base/text_transcoding.h"
#include "support/run_program.h"
#include "tests/timeline/views/overview_cache_support.h"
#include "timeline/devices/cairo_device.h"
#include "timeline/model/application.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/event_table.h"
#include "timeline/views/event_table_grid.h"
#include "timeline/views/event_table_items.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/time_scale.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"
#include "timeline/views/view_width.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

using EventViewPngTest = OverviewCacheFixture;

// A ruler over the years 1900 to 1909, ten pixels a year, and under it the
// rows of a view drawn as bars in the colours of their database.
TEST_F(EventViewPngTest, BarsLieUnderTheRulerAtTheirYears) {
    FixtureDatabase fixture("png-events");
    ZuvOVCache cache(ZuvViewKey("tst", 1));
    ZuvUIdent ident;
    for (const char* when : {"[1901;1903]", "1850", "[1905;1908]"}) {
        ident = fixture.addEvent(L"e", when);
        cache.add(ident, ZuvUIdent());
    }
    auto* device = new GCairoDevice(200, 120);
    GView view(GPoint(200, 120), device);
    view.createFont(GFontDescriptor("----swiss.sans+10+5"), 1002);
    const GFontDescriptor font("----swiss.sans+8+4");
    auto* ruler = new GTimeScale({40, 200, 100, 10, 10, 0}, ZuvColor(255, 255, 0), false, false,
                                 GTimeUnit::decadeByYear(), ZuvTimeUnit::DECADE, font, font);
    ruler->setFirstDivision(ZuvTime(1900, ZuvTimeModifier::MOD_NONE));
    view.addChild(ruler, GPoint(0, 0), true);

    GEventTableParams params;
    params.cache = &cache;
    params.tree = cache.getTree();
    params.rowCount = 5;
    params.range = EventTime("[1900;1909]");
    params.timeUnit = GTimeUnit::decadeByYear();
    params.subDivisionUnit = ZuvTimeUnit::YEAR;
    params.subDivisionWidth = 10;
    params.style = 0;
    view.addChild(new GEventTable(params), GPoint(0, 40), true);
    view.render();

    TempDir folder;
    const std::filesystem::path file = folder.path() / "events.png";
    ASSERT_TRUE(view.save(file.string(), GCairoDevice::kPngFormat));
    EXPECT_GT(std::filesystem::file_size(file), 200u);
    EXPECT_LT(std::filesystem::file_size(file), 200u * 120u * 4u);

    ZuvApplication& application = *ZuvApplication::getInstance(0);
    const ZuvColor bar = application.getColor(application.getDatabaseColorId(
        fixture.object(cache.getObjects().begin()->second->getOId()).getOId()));
    const ZuvColor white(255, 255, 255);
    struct Case {
        const char* where;
        int x, y;
        ZuvColor color;
    };
    // Bars are 8 pixels high, 8 below the top of their row (rows start 2
    // pixels down); the row of 1850 stays empty.
    const Case cases[] = {
        {"ruler band", 5, 25, ZuvColor(255, 255, 0)},
        {"ruler's bottom line", 5, 39, ZuvColor(0, 0, 0)},
        {"first bar, 1902", 25, 54, bar},
        {"left of the first bar", 5, 54, white},
        {"row of an event before the range", 25, 74, white},
        {"third bar, 1906", 65, 94, bar},
        {"right of the third bar", 120, 94, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(device->getPixel(c.x, c.y).toString(), c.color.toString());
    }
}

constexpr int kPictureWidth = 250;

// The pixels of a picture of an event's bars (0xRRGGBB), one of each width,
// each with the name on it, row by row: the first bar at (10, 10), the next 30 pixels below
// the row of the one before. The outline's pen is red, so that a black glyph
// on it shows.
std::vector<int> barPicture(const ZuvUIdent& event, int rowHeight, const GFontDescriptor& font,
                            const std::vector<int>& widths, const std::wstring& name) {
    const int pitch = rowHeight + 30;
    const int height = pitch * static_cast<int>(widths.size());
    auto* device = new GCairoDevice(kPictureWidth, height);
    GView view(GPoint(kPictureWidth, height), device);
    view.createPen(ZuvColor(255, 0, 0), 10);
    view.createFont(font, 1002);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        view.addChild(new GEventItem(rowHeight + 1, widths[i], 0, G_ITEM_PLAIN, event, name, name,
                                     0, -1, 0, ZuvColor(255, 255, 200), 10),
                      GPoint(10, 10 + pitch * static_cast<int>(i)), true);
    }
    view.render();
    std::vector<int> pixels;
    for (int y = 0; y < device->getHeight(); ++y) {
        for (int x = 0; x < device->getWidth(); ++x) {
            const ZuvColor pixel = device->getPixel(x, y);
            pixels.push_back(pixel.getRed() << 16 | pixel.getGreen() << 8 | pixel.getBlue());
        }
    }
    return pixels;
}

// The indexes of the pixels that the name changes in the picture of its bars
// (`bare`, the picture without the name).
std::set<int> inkOfName(const std::vector<int>& bare, const ZuvUIdent& event, int rowHeight,
                        const GFontDescriptor& font, const std::vector<int>& widths,
                        const std::wstring& name) {
    const std::vector<int> named = barPicture(event, rowHeight, font, widths, name);
    std::set<int> ink;
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (named[i] != bare[i]) ink.insert(static_cast<int>(i));
    }
    return ink;
}

// The rows of a picture of an event's bar 20 pixels wide that its name changes.
std::set<int> rowsOfName(const ZuvUIdent& event, int rowHeight, const GFontDescriptor& font,
                         const std::wstring& name) {
    const std::vector<int> bare = barPicture(event, rowHeight, font, {20}, L"");
    std::set<int> rows;
    for (int pixel : inkOfName(bare, event, rowHeight, font, {20}, name)) {
        rows.insert(pixel / kPictureWidth);
    }
    return rows;
}

// The bar's outline runs along its rows 3 and rowHeight + 1: a mark drawn on
// it would vanish in a black outline, and one drawn beyond it is lost among
// the rows around.
TEST(EventItemPngTest, NamesLieWholeInsideTheOutlineOfTheirBars) {
    FixtureDatabase fixture("png-names");
    const ZuvUIdent event = fixture.addEvent(L"e", "[1901;1903]");
    struct Size {
        int rowHeight;
        const char* font;
    };
    // The fonts of the view defaults in rows of the default height, and a
    // view four times as large.
    const Size sizes[] = {{20, "----roman.elite+8+4"},
                          {20, "----roman.elite+10+6"},
                          {20, "----roman.arial+14+6"},
                          {80, "----roman.elite+40+24"}};
    for (const Size& size : sizes) {
        for (const wchar_t* name : {L"Élie", L"Žofie", L"Ångström", L"Ąę", L"ç", L"g", L"y"}) {
            SCOPED_TRACE(std::string(size.font) + " " + VwWideToLocal(name));
            const std::set<int> rows =
                rowsOfName(event, size.rowHeight, GFontDescriptor(size.font), name);
            ASSERT_FALSE(rows.empty());
            EXPECT_GT(*rows.begin(), 10 + 3);
            EXPECT_LT(*rows.rbegin(), 10 + size.rowHeight + 1);
        }
    }
}

// The pixels of the bars' red outlines, whole or blended with what lies under
// them; the fill, the shadow and the background are grey or yellowish.
std::set<int> outlinesOfBars(const std::vector<int>& bare) {
    std::set<int> outline;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        const int red = bare[i] >> 16;
        const int green = (bare[i] >> 8) & 0xff;
        if (red - green > 40) outline.insert(static_cast<int>(i));
    }
    return outline;
}

// A name never lies on its bar's outline, where it would vanish: on a bar too
// narrow for it (a birth alone, a year), it starts after the outline; on a bar
// wide enough, inside.
TEST(EventItemPngTest, NoNameLiesOnTheOutlineOfItsBar) {
    FixtureDatabase fixture("png-narrow");
    const ZuvUIdent event = fixture.addEvent(L"e", "[1901;1903]");
    const std::vector<int> widths = {5, 6, 20, 150};
    for (int fontHeight = 8; fontHeight <= 40; fontHeight += 4) {
        const int rowHeight = std::max(20, 2 * fontHeight);
        const GFontDescriptor font("----roman.elite+" + std::to_string(fontHeight) + "+" +
                                   std::to_string(fontHeight / 2));
        const std::vector<int> bare = barPicture(event, rowHeight, font, widths, L"");
        const std::set<int> outline = outlinesOfBars(bare);
        ASSERT_FALSE(outline.empty());
        for (const wchar_t* name : {L"Élie", L"Žofie", L"ç"}) {
            SCOPED_TRACE("font " + std::to_string(fontHeight) + ", " + VwWideToLocal(name));
            const std::set<int> ink = inkOfName(bare, event, rowHeight, font, widths, name);
            ASSERT_FALSE(ink.empty());
            std::vector<int> onOutline;
            std::set_intersection(ink.begin(), ink.end(), outline.begin(), outline.end(),
                                  std::back_inserter(onOutline));
            EXPECT_TRUE(onOutline.empty())
                << onOutline.size() << " pixels, the first at x " << onOutline[0] % kPictureWidth
                << ", y " << onOutline[0] / kPictureWidth;
        }
    }
}

// A picture of the person under a ruler of the decade from 2011, 20 pixels a
// year, with room for names after it: the ruler, made as wide as the
// picture, and the person's bar at the birth, with the name.
std::unique_ptr<GView> personPicture(GDevice* device, int width, const GEventItem& person, int x) {
    auto view = std::make_unique<GView>(GPoint(width, 84), device);
    view->createFont(GFontDescriptor("----swiss.sans+12+6"), 1002);
    const GFontDescriptor font("----swiss.sans+10+5");
    auto* ruler = new GTimeScale({44, width, 200, 20, 10, 0}, ZuvColor(255, 255, 200), false, false,
                                 GTimeUnit::decadeByYear(), ZuvTimeUnit::DECADE, font, font);
    ruler->setFirstDivision(ZuvTime(2011, ZuvTimeModifier::MOD_NONE));
    view->addChild(ruler, GPoint(0, 0), true);
    view->addChild(new GEventItem(person), GPoint(x, 46), true);
    return view;
}

// A name too long for the picture of 360 pixels widens it; the ruler, made
// anew as wide, has ticks up to the new edge, and its last label ("34" at
// 466 pixels) lost its last digit there. Every label of the ruler lies whole
// inside the widened picture.
TEST(EventViewWidthPngTest, APictureWidenedForANameKeepsEveryLabelOfItsRulerWhole) {
    GTimeUnit::createUnits();
    FixtureDatabase fixture("png-widened");
    const ZuvUIdent born = fixture.addEvent(L"birth", "14/07/2019");
    const std::wstring name = L"Ąna Małgorzata Świętosława Łucja Jąkała-Wróblewska-Żmijewska";
    const EventTime& when = fixture.object(born).getWhen();
    const GEventTableGrid grid(*GTimeUnit::decadeByYear(), ZuvTimeUnit::YEAR, 20,
                               EventTime("[2011;2020]"));
    const int x = grid.getItemX(when);
    const GEventItem person(21, grid.getItemWidth(when), 0, G_ITEM_PLAIN, born, name, name, 0, -1,
                            0, ZuvColor(100, 200, 255), 10);

    const int width = GViewWidthForTexts(*personPicture(new GCairoDevice(360, 84), 360, person, x),
                                         GCairoDevice::kMaxSize);
    EXPECT_GT(width, 360);
    const std::unique_ptr<GView> picture =
        personPicture(new GCairoDevice(width, 84), width, person, x);
    picture->render();
    TempDir folder;
    ASSERT_TRUE(picture->save((folder.path() / "person.png").string(), GCairoDevice::kPngFormat));

    // Where the ruler sets its labels, measured in the picture's fonts.
    auto* recording = new GRecordingDevice;
    const std::unique_ptr<GView> recorded = personPicture(recording, width, person, x);
    recorded->render();
    int labels = 0;
    for (const GRecordingDevice::Text& text : recording->texts()) {
        if (text.font != 1000 && text.font != 1001) continue;
        SCOPED_TRACE(VwWideToLocal(text.text) + " at " + std::to_string(text.position.x()));
        GPoint size;
        picture->getTextExtent(text.text, text.font, size);
        const auto [left, right] = GTextColumns(text, size.x());
        EXPECT_GE(left, 0);
        EXPECT_LE(right, width);
        ++labels;
    }
    EXPECT_GT(labels, 20);
}

}  // namespace
}  // namespace urdal::test
