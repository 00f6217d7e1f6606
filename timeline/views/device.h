#pragma once

#include "timeline/views/geometry.h"

#include <string>
#include <vector>

class GFontDescriptor;
class ZuvColor;
struct ZuvColorOption;
class ZuvTextStyle;

// A drawing surface supplied by the front end. Pens, brushes and fonts are
// named by integer ids that the caller chooses; a caller that passes -1 lets
// the device choose and keeps the id that the create operation returns. Lines
// and outlines use the selected pen, fills the selected brush, texts the
// selected font. How ids map to native resources, and what pen flags, brush
// styles, text style flags and text formats mean, is the device's business.
class GDevice {
  public:
    virtual ~GDevice() = default;

    virtual void drawLine(const GPoint& from, const GPoint& to) = 0;
    virtual void drawRectangle(const GPoint& topLeft, const GPoint& bottomRight, bool fill) = 0;
    virtual void drawPolygon(const std::vector<GPoint>& points) = 0;
    // A text's position is the top-left corner of its box, which is as high as
    // getTextExtent says; every glyph of the text, marks above capitals and
    // below letters included, lies inside the box.
    virtual void drawText(const std::wstring& text, const GPoint& position,
                          const ZuvTextStyle& style) = 0;
    // Narrow texts are local (UTF-8) text.
    virtual void drawText(const std::string& text, const GPoint& position,
                          const ZuvTextStyle& style) = 0;
    // A format of -1 is the device's default.
    virtual void drawText(const std::wstring& text, const GPoint& position, int format) = 0;
    virtual void drawText(const std::string& text, const GPoint& position, int format) = 0;
    // The size of the text in pixels (x is its width); font -1 is the selected one.
    virtual void getTextExtent(const std::wstring& text, int fontId, GPoint& size) = 0;
    virtual void getTextExtent(const std::string& text, int fontId, GPoint& size) = 0;

    virtual int createPen(const ZuvColorOption& option, int id) = 0;
    virtual int createPen(const ZuvColor& color, int id) = 0;
    virtual int createBrush(const ZuvColor& color, int id) = 0;
    virtual int createBrush(const ZuvColor& color, int style, int id) = 0;
    virtual void deletePen(int id) = 0;
    virtual void deleteBrush(int id) = 0;
    virtual void selectPen(int id) = 0;
    // -1 selects no brush.
    virtual void selectBrush(int id) = 0;
    virtual int createFont(const GFontDescriptor& descriptor, int id) = 0;
    virtual void deleteFont(int id) = 0;
    // -1 selects no font of the caller's.
    virtual void selectFont(int id) = 0;
    // The empty rectangle removes clipping.
    virtual void setClip(const GRect& rect) = 0;

    // Writes what was drawn to a file; format 3 is a PNG picture. False when
    // the format is not supported or the file could not be written.
    virtual bool save(const std::string& fileName, int format) = 0;
};
