/*
 * Draws timeline graphics into an in-memory RGB image through cairo and saves it as PNG. Pens,
 * brushes and fonts live in maps keyed by id: create stores one under the id given or the lowest
 * free one, select picks one, and each drawing call looks up the selection at that moment. A
 * stroke or fill is skipped when nothing valid is selected. A font's glyph size is fitted once
 * from a set of tall marks and cached in its LineFont, then shrunk further for a text that still
 * overflows. Lines and outlines run through pixel centres with antialiasing off.
 */
#include "timeline/devices/cairo_device.h"

#include "base/safe_file.h"
#include "base/text_transcoding.h"
#include "timeline/model/text_style.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultFontHeight = 12;

const char* familyName(int family) {
    switch (family) {
        case GFontDescriptor::ROMAN:
            return "serif";
        case GFontDescriptor::MODERN:
            return "monospace";
        case GFontDescriptor::SCRIPT:
            return "cursive";
        case GFontDescriptor::DECORATIVE:
            return "fantasy";
        default:
            return "sans-serif";
    }
}

// The lowest id from 1 that the map does not hold, or the id asked for.
template <class Resources>
int chooseId(const Resources& resources, int id) {
    // -1 asks for a new id; any other id is used as given and replaces what is held there. With 1
    // and 2 held, -1 yields 3.
    if (id != -1) return id;
    int free = 1;
    while (resources.count(free) != 0) ++free;
    return free;
}

template <class Resources>
void forget(Resources& resources, int id, int& selected) {
    // Deleting the selected resource drops the selection to -1, so later drawing skips rather than
    // using a stale id.
    resources.erase(id);
    if (selected == id) selected = -1;
}

// Maps 0..255 to cairo's 0..1, clamping outside values: 300 gives 1.0, -4 gives 0.
double channel(int value) { return std::clamp(value, 0, 255) / 255.0; }

// cairo's PNG stream callback: each chunk is appended to the std::string passed as closure, and
// writing never fails here.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// How far a text reaches above and below its baseline: the font's own line,
// and further where a glyph of the text goes beyond it (a mark stacked on a
// capital).
struct TextReach {
    double above;
    double below;
    double total() const { return above + below; }
};

// y_bearing is negative above the baseline, so -y_bearing is the ink's height above it and
// y_bearing + height its depth below. Ink from 10 above to 3 below has y_bearing -10 and height
// 13.
TextReach reachOf(cairo_t* context, const std::string& text) {
    cairo_font_extents_t font;
    cairo_font_extents(context, &font);
    cairo_text_extents_t ink;
    cairo_text_extents(context, text.c_str(), &ink);
    return {std::max(font.ascent, -ink.y_bearing),
            std::max(font.descent, ink.y_bearing + ink.height)};
}

// The marks of European names that reach furthest above capitals and below
// letters. Hinting lifts them beyond the font's own line at small sizes, so a
// font's line makes room for them: names drawn in one font keep one size.
constexpr char kTallMarks[] = "\u00C5\u00C9\u017D\u00C7\u0104gjy";

// Hinted metrics are whole pixels, rounded up: the size that fits a height
// may lie a little below the proportional one, so each further try shrinks
// the glyphs by at least this factor, down to a size at which nothing legible
// is drawn anyway.
constexpr double kShrinkStep = 0.95;
constexpr double kSmallestGlyphSize = 1;

struct TextFit {
    double size;
    TextReach reach;
};

// The largest size from `size` down at which the text fits into the height,
// left on the context.
TextFit fitInto(cairo_t* context, const std::string& text, double size, int height) {
    // Each pass scales by height/total or by kShrinkStep, whichever shrinks more, so the loop
    // ends. Size 20 with reach 25 for height 20 becomes 20 * min(0.95, 0.8) = 16. It stops at size
    // 1 even if the text still overflows, and the size found stays set on the context.
    cairo_set_font_size(context, size);
    TextReach reach = reachOf(context, text);
    while (reach.total() > height && size > kSmallestGlyphSize) {
        size = std::max(kSmallestGlyphSize, size * std::min(kShrinkStep, height / reach.total()));
        cairo_set_font_size(context, size);
        reach = reachOf(context, text);
    }
    return {size, reach};
}

}  // namespace

void GCairoDevice::SurfaceDeleter::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

void GCairoDevice::ContextDeleter::operator()(cairo_t* context) const { cairo_destroy(context); }

// Both sizes are clamped to 1..kMaxSize before the surface is made, so a zero or negative size
// gives a one-pixel image.
GCairoDevice::GCairoDevice(int width, int height)
    : width(std::clamp(width, 1, kMaxSize)),
      height(std::clamp(height, 1, kMaxSize)),
      surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, this->width, this->height)),
      context(cairo_create(surface.get())) {
    // The image starts white; width 1 with no antialiasing keeps strokes on whole pixels.
    cairo_set_source_rgb(context.get(), 1, 1, 1);
    cairo_paint(context.get());
    cairo_set_line_width(context.get(), 1);
    cairo_set_antialias(context.get(), CAIRO_ANTIALIAS_NONE);
}

GCairoDevice::~GCairoDevice() = default;

void GCairoDevice::releaseFontCaches() {
    // Clears process-wide state of cairo and fontconfig, not only this device's.
    cairo_debug_reset_static_data();
    FcFini();
}

ZuvColor GCairoDevice::getPixel(int x, int y) const {
    // A point outside the image gives a default ZuvColor.
    if (x < 0 || y < 0 || x >= width || y >= height) return ZuvColor();
    // Flushing puts pending drawing into the image memory before its bytes are read.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    uint32_t pixel = 0;
    // RGB24 keeps each pixel as one native-endian 32-bit word with red in bits 16..23, so copying
    // its 4 bytes into a uint32_t and shifting works on any byte order.
    std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&pixel));
    return ZuvColor((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

bool GCairoDevice::useColor(const ZuvColor& color) {
    // An invalid colour sets nothing and returns false, and callers then skip that stroke, fill or
    // text.
    if (!color.isValid()) return false;
    cairo_set_source_rgb(context.get(), channel(color.getRed()), channel(color.getGreen()),
                         channel(color.getBlue()));
    return true;
}

bool GCairoDevice::usePen() {
    const auto pen = pens.find(selectedPen);
    return pen != pens.end() && useColor(pen->second);
}

bool GCairoDevice::useBrush() {
    const auto brush = brushes.find(selectedBrush);
    return brush != brushes.end() && useColor(brush->second);
}

GCairoDevice::LineFont& GCairoDevice::fontOf(int fontId) {
    // -1 means the selected font; an unknown id, or no selection, falls back to defaultFont.
    const auto font = fonts.find(fontId == -1 ? selectedFont : fontId);
    return font != fonts.end() ? font->second : defaultFont;
}

// The font is set at the pixel height and the marks measured, then scaled in proportion. Height 12
// with reach 15 gives 12 * 12 / 15 = 9.6, and fitInto shrinks further if hinting still overflows.
double GCairoDevice::lineFittingSize(int height) {
    cairo_set_font_size(context.get(), height);
    const TextReach line = reachOf(context.get(), kTallMarks);
    // A face that states no extents at all is taken at the height.
    const double proportional = line.total() > 0 ? height * height / line.total() : height;
    return fitInto(context.get(), kTallMarks, proportional, height).size;
}

int GCairoDevice::useFont(int fontId, const std::string& text, double& baseline) {
    LineFont& font = fontOf(fontId);
    const GFontDescriptor& descriptor = font.descriptor;
    const std::string face =
        descriptor.getFace().empty() ? familyName(descriptor.getFamily()) : descriptor.getFace();
    cairo_select_font_face(
        context.get(), face.c_str(),
        descriptor.getFlag2() ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        descriptor.getFlag1() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    const int height = descriptor.getHeight() > 0 ? descriptor.getHeight() : kDefaultFontHeight;
    // A glyphSize of 0 means not yet fitted; once cached, every text of this font starts from that
    // size. fitInto may shrink it for this text and leaves that size on the context for the
    // caller's measuring and drawing, while the height returned stays the font's own.
    if (font.glyphSize == 0) font.glyphSize = lineFittingSize(height);
    baseline = fitInto(context.get(), text, font.glyphSize, height).reach.above;
    return height;
}

void GCairoDevice::drawLine(const GPoint& from, const GPoint& to) {
    if (!usePen()) return;
    // Through the pixels' centres, so that a line one pixel wide covers whole pixels.
    cairo_move_to(context.get(), from.x() + 0.5, from.y() + 0.5);
    cairo_line_to(context.get(), to.x() + 0.5, to.y() + 0.5);
    cairo_stroke(context.get());
}

void GCairoDevice::drawRectangle(const GPoint& topLeft, const GPoint& bottomRight, bool fill) {
    // The corners may come in any order; they are normalised to top-left and size.
    const double left = std::min(topLeft.x(), bottomRight.x());
    const double top = std::min(topLeft.y(), bottomRight.y());
    const double w = std::abs(bottomRight.x() - topLeft.x());
    const double h = std::abs(bottomRight.y() - topLeft.y());
    if (fill && useBrush()) {
        cairo_rectangle(context.get(), left, top, w, h);
        cairo_fill(context.get());
    }
    // The outline is inset half a pixel and one pixel smaller so its 1-pixel stroke stays inside:
    // a 10-wide rectangle at 0 is outlined over pixels 0 to 9.
    if (usePen()) {
        cairo_rectangle(context.get(), left + 0.5, top + 0.5, std::max(w - 1, 0.0),
                        std::max(h - 1, 0.0));
        cairo_stroke(context.get());
    }
}

void GCairoDevice::drawPolygon(const std::vector<GPoint>& points) {
    if (points.empty()) return;
    // The fill is traced on whole coordinates, the outline shifted to pixel centres. A line_to on
    // a new path acts as a move_to.
    const auto trace = [this, &points](double shift) {
        cairo_new_path(context.get());
        for (const GPoint& point : points) {
            cairo_line_to(context.get(), point.x() + shift, point.y() + shift);
        }
        cairo_close_path(context.get());
    };
    if (useBrush()) {
        trace(0);
        cairo_fill(context.get());
    }
    if (usePen()) {
        trace(0.5);
        cairo_stroke(context.get());
    }
}

void GCairoDevice::drawTextUtf8(const std::string& text, const GPoint& position,
                                const ZuvTextStyle& style) {
    double baseline = 0;
    const int height = useFont(-1, text, baseline);
    cairo_text_extents_t extents;
    cairo_text_extents(context.get(), text.c_str(), &extents);
    // The box is style.width wide when given, else as wide as the text advances.
    const double boxWidth = style.width > 0 ? style.width : extents.x_advance;
    double boxLeft = position.x();
    double x = position.x();
    // Centring needs a width. Right alignment without one ends the text at position.x: advance 40
    // at x 100 gives box and text starting at 60.
    if ((style.formatFlags & ZuvTextStyle::kCentred) != 0 && style.width > 0) {
        x += (style.width - extents.x_advance) / 2;
    } else if ((style.formatFlags & ZuvTextStyle::kRightAligned) != 0) {
        if (style.width <= 0) boxLeft -= boxWidth;
        x = boxLeft + boxWidth - extents.x_advance;
    }
    // The background fills the box at the font's height unless the style is transparent or its
    // background colour is invalid.
    if (!style.transparent && useColor(style.background)) {
        cairo_rectangle(context.get(), boxLeft, position.y(), boxWidth, height);
        cairo_fill(context.get());
    }
    if (!useColor(style.textColor)) return;
    // Positions name the top-left corner of the text's box; cairo places its baseline.
    cairo_move_to(context.get(), std::round(x), position.y() + baseline);
    cairo_show_text(context.get(), text.c_str());
    // Clears the path and current point that showing the text leaves behind.
    cairo_new_path(context.get());
}

void GCairoDevice::drawText(const std::wstring& text, const GPoint& position,
                            const ZuvTextStyle& style) {
    // Wide text is converted with VwWideToLocal and drawn as narrow text.
    drawTextUtf8(VwWideToLocal(text), position, style);
}

void GCairoDevice::drawText(const std::string& text, const GPoint& position,
                            const ZuvTextStyle& style) {
    drawTextUtf8(text, position, style);
}

// The int argument is ignored and a default style is used.
void GCairoDevice::drawText(const std::wstring& text, const GPoint& position, int) {
    drawTextUtf8(VwWideToLocal(text), position, ZuvTextStyle());
}

void GCairoDevice::drawText(const std::string& text, const GPoint& position, int) {
    drawTextUtf8(text, position, ZuvTextStyle());
}

void GCairoDevice::getTextExtent(const std::wstring& text, int fontId, GPoint& size) {
    getTextExtent(VwWideToLocal(text), fontId, size);
}

void GCairoDevice::getTextExtent(const std::string& text, int fontId, GPoint& size) {
    double baseline = 0;
    const int height = useFont(fontId, text, baseline);
    cairo_text_extents_t extents;
    cairo_text_extents(context.get(), text.c_str(), &extents);
    // The width is the advance rounded up; the height is the font's pixel height, not the ink's.
    size = GPoint(static_cast<int>(std::ceil(extents.x_advance)), height);
}

int GCairoDevice::createPen(const ZuvColorOption& option, int id) {
    return createPen(option.color, id);
}

int GCairoDevice::createPen(const ZuvColor& color, int id) {
    const int given = chooseId(pens, id);
    pens[given] = color;
    return given;
}

int GCairoDevice::createBrush(const ZuvColor& color, int id) {
    const int given = chooseId(brushes, id);
    brushes[given] = color;
    return given;
}

// The middle argument is ignored.
int GCairoDevice::createBrush(const ZuvColor& color, int, int id) { return createBrush(color, id); }

void GCairoDevice::deletePen(int id) { forget(pens, id, selectedPen); }

void GCairoDevice::deleteBrush(int id) { forget(brushes, id, selectedBrush); }

void GCairoDevice::selectPen(int id) {
    // An id not held is ignored and the selection kept; -1 clears it.
    if (id == -1 || pens.count(id) != 0) selectedPen = id;
}

void GCairoDevice::selectBrush(int id) {
    if (id == -1 || brushes.count(id) != 0) selectedBrush = id;
}

int GCairoDevice::createFont(const GFontDescriptor& descriptor, int id) {
    const int given = chooseId(fonts, id);
    // Replaces any LineFont held under that id.
    fonts[given] = LineFont{descriptor};
    return given;
}

void GCairoDevice::deleteFont(int id) { forget(fonts, id, selectedFont); }

void GCairoDevice::selectFont(int id) {
    if (id == -1 || fonts.count(id) != 0) selectedFont = id;
}

void GCairoDevice::setClip(const GRect& rect) {
    // Each call replaces the previous clip; an empty rectangle leaves the whole image drawable.
    cairo_reset_clip(context.get());
    if (rect.isEmpty()) return;
    const GPoint& a = rect.getTopLeft();
    const GPoint& b = rect.getBottomRight();
    cairo_rectangle(context.get(), std::min(a.x(), b.x()), std::min(a.y(), b.y()),
                    std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    cairo_clip(context.get());
}

bool GCairoDevice::save(const std::string& fileName, int format) {
    // Only PNG is written; any other format returns false and writes nothing.
    if (format != kPngFormat) return false;
    cairo_surface_flush(surface.get());
    std::string png;
    // The PNG is encoded in memory first, so a failed encoding writes no file; VwWriteFileSafely
    // then writes it in one call.
    if (cairo_surface_write_to_png_stream(surface.get(), appendToString, &png) !=
        CAIRO_STATUS_SUCCESS) {
        return false;
    }
    return VwWriteFileSafely(fileName, png);
}
