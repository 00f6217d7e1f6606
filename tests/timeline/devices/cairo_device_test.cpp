/*
 * Tests drawing through GCairoDevice, either through a GView holding a time scale and a period
 * arrow or directly with pens, brushes and fonts, and checks the colours of single pixels. Saved
 * PNG files are read back through cairo by PngPicture, while inkRows and drawAlone find which rows
 * a text inks, to test that glyphs stay inside their font's line box. A global test environment
 * releases the device's font caches once, after every test has run.
 */
#include "timeline/devices/cairo_device.h"

#include "support/run_program.h"
#include "timeline/model/text_style.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/period_arrow_item.h"
#include "timeline/views/time_scale.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace urdal::test {
namespace {

const ZuvColor kWhite(255, 255, 255);
const ZuvColor kBlack(0, 0, 0);
const ZuvColor kRed(255, 0, 0);
const ZuvColor kBlue(0, 0, 255);

// A PNG file read back through cairo.
class PngPicture {
  public:
    // The surface is destroyed by the unique_ptr; on a missing or unreadable file cairo gives an
    // error surface, which isValid reports.
    explicit PngPicture(const std::filesystem::path& file)
        : surface(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy) {}

    bool isValid() const { return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface.get()); }
    int height() const { return cairo_image_surface_get_height(surface.get()); }
    // Reads the four bytes at row y and column x as one native-order word, where cairo's image
    // formats keep red in bits 16–23, green in 8–15 and blue in 0–7; alpha is dropped. For example
    // 0xFFFF0000 gives red 255, green 0, blue 0. There is no bounds check, so x and y must lie
    // within width() and height().
    ZuvColor pixel(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        uint32_t value = 0;
        std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&value));
        return ZuvColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    }

  private:
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
};

// Colours are compared as text so that a failed EXPECT_EQ prints both of them readably.
std::string text(const ZuvColor& color) { return color.toString(); }

// The font caches go at the end of the test program, as at the end of a
// process that drew texts.
class FontCaches : public testing::Environment {
  public:
    void TearDown() override { GCairoDevice::releaseFontCaches(); }
};
// gtest takes ownership of the environment and calls TearDown after the last test of the program.
const testing::Environment* const kFontCaches = testing::AddGlobalTestEnvironment(new FontCaches);

TEST(CairoDeviceTest, ATimelineViewSavedAsPngShowsItsRulerAndBars) {
    FixtureDatabase fixture("png");
    const ZuvUIdent period = fixture.addEvent(L"Reign", "[1900;1910]");
    // With years of 96 pixels over 12 months, each month is 8 pixels wide, so February's tick
    // falls at x 8.
    GView view(GPoint(400, 200), new GCairoDevice(400, 200));

    // Years of 96 pixels from 1 January 1900 on a yellow ruler 40 pixels
    // high, with grid columns reaching 100 pixels below it.
    auto* scale = new GTimeScale({40, 400, 96, 10, 12, 100}, ZuvColor(255, 255, 0), true, false,
                                 GTimeUnit::yearByMonth(), ZuvTimeUnit::YEAR,
                                 GFontDescriptor("----swiss.sans+8+4"),
                                 GFontDescriptor("----swiss.sans+10+5"));
    scale->setFirstDivision(
        ZuvTime("1900-01-01", "YYYY-MM-DD", ZuvTimeModifier::MOD_NONE, nullptr));
    view.addChild(scale, GPoint(0, 0), true);

    // A blue arrow whose line lies at y = 190, with a red square for its start.
    GPeriodOptions options;
    options.arrowColor = kBlue;
    options.stripColor = kRed;
    auto* arrow =
        new GPeriodArrowItem(period, 360, "strip", options, GFontDescriptor("----swiss.sans+14+6"));
    arrow->layout(view);
    // The expected pixels of the arrow below depend on this laid-out height.
    ASSERT_EQ(arrow->getHeight(), 26);
    view.addChild(arrow, GPoint(20, 190), true);
    view.render();

    TempDir folder;
    const std::filesystem::path file = folder.path() / "view.png";
    ASSERT_TRUE(view.save(file.string(), GCairoDevice::kPngFormat));
    ASSERT_TRUE(std::filesystem::exists(file));
    // A real PNG is larger than a bare header but smaller than the raw 4 bytes a pixel, 320000
    // bytes here.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    EXPECT_LT(std::filesystem::file_size(file), 400u * 200u * 4u);

    const PngPicture picture(file);
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.width(), 400);
    EXPECT_EQ(picture.height(), 200);
    struct Case {
        const char* where;
        int x, y;
        ZuvColor color;
    };
    const Case cases[] = {
        {"ruler band between its labels", 5, 22, ZuvColor(255, 255, 0)},
        {"ruler's bottom line", 5, 39, kBlack},
        {"tick of February", 8, 37, kBlack},
        {"grid column of February", 12, 100, ZuvColor(221, 221, 221)},
        {"no grid under January", 4, 100, kWhite},
        {"margin above the ruler", 300, 2, kWhite},
        {"start marker of the arrow", 24, 174, kRed},
        {"arrow's body", 14, 186, kBlue},
        {"right of the arrow's head", 398, 186, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(text(picture.pixel(c.x, c.y)), text(c.color));
    }
}

// Only format 3 writes a file: format 1 fails, and so does format 3 into a folder that does not
// exist. Neither failure touches the old file.
TEST(CairoDeviceTest, OnlyPngIsSavedAndAFailedSaveKeepsTheOldFile) {
    TempDir folder;
    const std::filesystem::path file = folder.write("old.png", "old");
    GCairoDevice device(10, 10);
    EXPECT_FALSE(device.save(file.string(), 1));
    EXPECT_FALSE(device.save((folder.path() / "missing" / "x.png").string(), 3));
    EXPECT_EQ(folder.read("old.png"), "old");
    EXPECT_TRUE(device.save(file.string(), 3));
    EXPECT_TRUE(PngPicture(file).isValid());
}

// A picture asked for beyond the limit keeps the part that fits, which is
// drawn and saved like any other.
TEST(CairoDeviceTest, SizesAreTakenWithinOneAndTheLimit) {
    // Sizes below one are raised to 1, and sizes above kMaxSize are cut to it; each dimension is
    // clamped on its own.
    const struct {
        int width, height, keptWidth, keptHeight;
    } kCases[] = {
        {0, -5, 1, 1},
        {3, GCairoDevice::kMaxSize + 1, 3, GCairoDevice::kMaxSize},
        {40000, 2, GCairoDevice::kMaxSize, 2},
    };
    TempDir folder;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        GCairoDevice device(c.width, c.height);
        ASSERT_EQ(device.getWidth(), c.keptWidth);
        ASSERT_EQ(device.getHeight(), c.keptHeight);
        // Filling the last pixel checks that the kept size can really be drawn, not just that it
        // is reported.
        const GPoint corner(c.keptWidth - 1, c.keptHeight - 1);
        device.selectBrush(device.createBrush(kRed, -1));
        device.drawRectangle(corner, corner + GPoint(1, 1), true);
        EXPECT_EQ(text(device.getPixel(corner.x(), corner.y())), text(kRed));
        const std::filesystem::path file = folder.path() / "limit.png";
        ASSERT_TRUE(device.save(file.string(), GCairoDevice::kPngFormat));
        const PngPicture picture(file);
        EXPECT_EQ(picture.width(), c.keptWidth);
        EXPECT_EQ(picture.height(), c.keptHeight);
    }
}

TEST(CairoDeviceTest, ShapesUseTheSelectedPenAndBrush) {
    GCairoDevice device(20, 20);
    // Pens count 1, 2 on their own. A brush asked for as 7 keeps 7, and the next brush asked for
    // with -1 still gets 1.
    EXPECT_EQ(device.createPen(kBlack, -1), 1);
    EXPECT_EQ(device.createPen(ZuvColor(), -1), 2);
    EXPECT_EQ(device.createBrush(kRed, 7), 7);
    EXPECT_EQ(device.createBrush(kBlue, -1), 1);
    // Unknown ids leave the selection as it is.
    device.selectPen(1);
    device.selectPen(99);
    device.selectBrush(7);
    device.selectBrush(42);
    // This draws with pen 1 and brush 7, because the unknown ids 99 and 42 were ignored.
    device.drawRectangle(GPoint(2, 2), GPoint(8, 8), true);
    // A pen of an unset colour draws nothing, and no brush fills nothing.
    device.selectPen(2);
    device.selectBrush(-1);
    device.drawRectangle(GPoint(10, 10), GPoint(18, 18), true);
    device.drawLine(GPoint(0, 19), GPoint(19, 19));
    device.deleteBrush(7);
    device.deletePen(99);
    struct Case {
        int x, y;
        ZuvColor color;
    };
    // The outline in black covers (2,2) and (7,7) while (4,4) is filled red. (8,8) stays white, so
    // the rectangle's second corner is not drawn.
    const Case cases[] = {
        {2, 2, kBlack}, {7, 7, kBlack},   {4, 4, kRed},
        {8, 8, kWhite}, {14, 14, kWhite}, {5, 19, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(text(device.getPixel(c.x, c.y)), text(c.color));
    }
    // A pixel just outside the picture, x 20 on a width of 20, gives an invalid colour.
    EXPECT_FALSE(device.getPixel(20, 0).isValid());
}

TEST(CairoDeviceTest, TextsAreMeasuredAndDrawnWithTheirFont) {
    GCairoDevice device(200, 40);
    const int small = device.createFont(GFontDescriptor("----swiss.sans+10+5"), -1);
    const int large = device.createFont(GFontDescriptor("*---swiss.sans+20+10"), -1);
    GPoint shortSize;
    GPoint longSize;
    GPoint largeSize;
    device.getTextExtent(std::wstring(L"1900"), small, shortSize);
    device.getTextExtent(std::string("1900: Reign"), small, longSize);
    device.getTextExtent(std::wstring(L"1900"), large, largeSize);
    EXPECT_GT(shortSize.x(), 0);
    EXPECT_GT(longSize.x(), shortSize.x());
    EXPECT_GT(largeSize.x(), shortSize.x());
    // The height of the measured box matches the font's height, 10 and 20 here, whatever the text.
    EXPECT_EQ(shortSize.y(), 10);
    EXPECT_EQ(largeSize.y(), 20);

    // An opaque style fills the text's box with its background.
    device.selectFont(small);
    ZuvTextStyle style;
    style.width = 60;
    style.transparent = false;
    style.setBackground(kBlue);
    // The box is 60 wide from x 100, so it reaches x 160: 155 lies inside its blue background and
    // 165 lies outside it.
    device.drawText(std::wstring(L"é"), GPoint(100, 5), style);
    EXPECT_EQ(text(device.getPixel(155, 7)), text(kBlue));
    EXPECT_EQ(text(device.getPixel(165, 7)), text(kWhite));
}

// The first and the last row of the picture that hold anything but white.
struct InkRows {
    int first = -1;
    int last = -1;
};

// Scans rows from top to bottom and stops each row at its first non-white pixel. A blank picture
// leaves both fields at -1.
InkRows inkRows(const GCairoDevice& device) {
    InkRows rows;
    for (int y = 0; y < device.getHeight(); ++y) {
        for (int x = 0; x < device.getWidth(); ++x) {
            if (device.getPixel(x, y).toString() == text(kWhite)) continue;
            if (rows.first == -1) rows.first = y;
            rows.last = y;
            break;
        }
    }
    return rows;
}

// A text alone on a picture with room around its box, which starts kTop
// rows down.
constexpr int kTop = 10;

// The text's box is measured first on a 1×1 device because the picture's size depends on it. The
// picture leaves 10 pixels on each side and kTop rows above and below, and the text is drawn at
// (10, kTop), so its box starts at row kTop.
InkRows drawAlone(const GFontDescriptor& font, const char* text) {
    GCairoDevice measure(1, 1);
    GPoint box;
    measure.getTextExtent(std::string(text), measure.createFont(font, -1), box);
    GCairoDevice device(box.x() + 20, kTop + box.y() + kTop);
    device.selectFont(device.createFont(font, -1));
    device.drawText(std::string(text), GPoint(10, kTop), ZuvTextStyle());
    return inkRows(device);
}

TEST(CairoDeviceTest, EveryGlyphOfATextLiesWholeInTheBoxOfItsFontsLine) {
    struct Case {
        const char* marked;
        const char* plain;
        bool markAbove;  // else below
    };
    const Case cases[] = {
        {"Élie", "Elie", true}, {"Žofie", "Zofie", true}, {"Ångström", "Angstrom", true},
        {"Ấn", "An", true},  // a mark on a mark, beyond the tallest marks of the font
        {"Ąę", "Ae", false},    {"ç", "c", false},        {"g", "a", false},
        {"y", "v", false},
    };
    for (const char* font : {"----swiss.sans+8+4", "----roman.serif+10+6", "*---swiss.sans+14+6",
                             "-*--swiss.sans+20+10", "*---roman.serif+40+20"}) {
        const GFontDescriptor descriptor(font);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(font) + " " + c.marked);
            // The marked text must ink only rows from kTop up to, but not including, kTop plus the
            // font's height. Its mark must also reach above or below the plain text's ink, which
            // shows that the mark was drawn at all.
            const InkRows marked = drawAlone(descriptor, c.marked);
            const InkRows plain = drawAlone(descriptor, c.plain);
            ASSERT_NE(plain.first, -1);
            EXPECT_GE(marked.first, kTop);
            EXPECT_LT(marked.last, kTop + descriptor.getHeight());
            if (c.markAbove) {
                EXPECT_LT(marked.first, plain.first);
            } else {
                EXPECT_GT(marked.last, plain.last);
            }
        }
    }
}

}  // namespace
}  // namespace urdal::test
