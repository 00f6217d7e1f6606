#pragma once

#include "timeline/model/color.h"
#include "timeline/views/device.h"
#include "timeline/views/font_descriptor.h"

#include <map>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// A drawing device that paints onto a picture in memory, white at first, and
// saves it as a PNG file (format 3). Pens draw lines one pixel wide; brushes
// fill solid whatever their style; a font's face is asked for by name, with
// its family as the fallback, flag 1 making it bold and flag 2 italic. A
// font's height is the height of its line of text: a text's box is that high
// from its position down, and every glyph of the text lies inside it, marks
// above capitals and below letters included (a text whose marks reach beyond
// the font's line is drawn smaller). A text style's format flag 1 centres the
// text in the style's width; an opaque style fills the text's box with its
// background first. Ids asked for with -1 are handed out from 1 upwards;
// creating an id that exists replaces it; selecting or deleting an unknown id
// changes nothing, and a pen or brush of an unset colour draws nothing.
class GCairoDevice : public GDevice {
  public:
    static constexpr int kPngFormat = 3;
    // The most pixels that a picture may have each way (cairo's image limit).
    static constexpr int kMaxSize = 32767;

    // A picture of that many pixels; sizes below 1 are taken as 1 and sizes
    // above kMaxSize as kMaxSize, so a larger picture keeps its top-left part.
    GCairoDevice(int width, int height);
    ~GCairoDevice() override;
    GCairoDevice(const GCairoDevice&) = delete;
    GCairoDevice& operator=(const GCairoDevice&) = delete;

    // Frees the font caches that cairo and fontconfig keep for the whole
    // process, which leak checkers would report. Only once every device is
    // gone, at the end of the process.
    static void releaseFontCaches();

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // The colour of one pixel of the picture, unset outside it.
    ZuvColor getPixel(int x, int y) const;

    void drawLine(const GPoint& from, const GPoint& to) override;
    void drawRectangle(const GPoint& topLeft, const GPoint& bottomRight, bool fill) override;
    void drawPolygon(const std::vector<GPoint>& points) override;
    void drawText(const std::wstring& text, const GPoint& position,
                  const ZuvTextStyle& style) override;
    void drawText(const std::string& text, const GPoint& position,
                  const ZuvTextStyle& style) override;
    void drawText(const std::wstring& text, const GPoint& position, int format) override;
    void drawText(const std::string& text, const GPoint& position, int format) override;
    void getTextExtent(const std::wstring& text, int fontId, GPoint& size) override;
    void getTextExtent(const std::string& text, int fontId, GPoint& size) override;
    int createPen(const ZuvColorOption& option, int id) override;
    int createPen(const ZuvColor& color, int id) override;
    int createBrush(const ZuvColor& color, int id) override;
    int createBrush(const ZuvColor& color, int style, int id) override;
    void deletePen(int id) override;
    void deleteBrush(int id) override;
    void selectPen(int id) override;
    void selectBrush(int id) override;
    int createFont(const GFontDescriptor& descriptor, int id) override;
    void deleteFont(int id) override;
    void selectFont(int id) override;
    void setClip(const GRect& rect) override;
    // Only the PNG format is supported. The file is replaced only once the
    // whole picture was written beside it.
    bool save(const std::string& fileName, int format) override;

  private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* surface) const;
    };
    struct ContextDeleter {
        void operator()(cairo_t* context) const;
    };

    // Sets the colour and answers true when it is set.
    bool useColor(const ZuvColor& color);
    bool usePen();
    bool useBrush();
    // A font and the size of its glyphs that makes its line as high as the
    // descriptor's height, found when the font is first used.
    struct LineFont {
        GFontDescriptor descriptor;
        double glyphSize = 0;
    };

    LineFont& fontOf(int fontId);
    // Puts the font of the id (-1: the selected one) on the context, at the
    // size that fits the text into the font's line; answers the line's height
    // and where the text's baseline lies below the line's top.
    int useFont(int fontId, const std::string& text, double& baseline);
    // The glyph size whose line, the font's ascent and descent, fills the
    // height; the face is already on the context.
    double lineFittingSize(int height);
    void drawTextUtf8(const std::string& text, const GPoint& position, const ZuvTextStyle& style);

    int width;
    int height;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
    std::unique_ptr<cairo_t, ContextDeleter> context;
    std::map<int, ZuvColor> pens;
    std::map<int, ZuvColor> brushes;
    std::map<int, LineFont> fonts;
    // For texts drawn with no font selected.
    LineFont defaultFont;
    int selectedPen = -1;
    int selectedBrush = -1;
    int selectedFont = -1;
};
