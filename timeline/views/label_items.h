#pragma once

#include "timeline/model/color.h"
#include "timeline/model/identifiers.h"
#include "timeline/views/element.h"
#include "timeline/views/font_descriptor.h"

#include <string>

class ZuvObject;
class ZuvTextStyle;
class ZuvTime;

// One wide text in a box of a given width, drawn in the text pass with its
// own font.
class GLabel : public GElement {
  public:
    GLabel(const std::wstring& text, int width, const GFontDescriptor& font, bool opaque);

    void attach(GView& view) override;
    // The font id is kept, although the font is gone.
    void detach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;

    const std::wstring& getText() const { return text; }
    int getWidth() const { return width; }
    const GFontDescriptor& getFont() const { return font; }
    int getFontId() const { return fontId; }

  protected:
    // A last word on the style before the text is drawn; nothing here.
    virtual void adjustStyle(ZuvTextStyle& style) const;

  private:
    std::wstring text;
    int width;
    GFontDescriptor font;
    int fontId = -1;
    bool opaque;
};

// The label of a database object on its own background colour, hit by a
// click inside its box.
class GLabelItem : public GLabel {
  public:
    GLabelItem(const ZuvUIdent& ident, const std::wstring& text, int width,
               const GFontDescriptor& font, const ZuvColor& color);

    // From (0, 0) to (width, font height).
    GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const override;
    // Strictly inside the box, and only while the object exists.
    bool hitTest(const GPoint& point, int code, GHitListener& listener) override;

    const ZuvUIdent& getIdent() const { return ident; }

  protected:
    // Opaque on the item's colour when it is set, transparent otherwise.
    void adjustStyle(ZuvTextStyle& style) const override;

  private:
    ZuvUIdent ident;
    ZuvColor color;
};

// The text that labels an object at a date: the year and ": " (or "  - "
// without the date), the object's display name, and for a linked object the
// name of its root ancestor in parentheses when that is another object.
std::wstring GMakeLabelText(ZuvObject& object, const ZuvTime& date, bool withDate, bool rootFlag);
