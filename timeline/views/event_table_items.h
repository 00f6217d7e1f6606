#pragma once

#include "dates/event_time.h"
#include "timeline/model/color.h"
#include "timeline/model/identifiers.h"
#include "timeline/views/element.h"

#include <string>

// What an event item stands for on its row.
enum GEventItemKind : int {
    G_ITEM_PLAIN = 0,
    G_ITEM_SELECTED = 1,
    G_ITEM_RELATED = 2,
    G_ITEM_LINKED = 3,
};

// One object on a row of the time grid: a box from its start to its end, with
// a shadow, arrow points where its dates are open or only bounded, a line back
// to its parent row and down to its last child row, and its name in pass 1.
// The shared pens and brushes have fixed ids; the fill brush is the item's own.
class GEventItem : public GElement {
  public:
    // A connector of -1 draws no line to the parent row; childRows 0 none to
    // the children. The text is drawn with pen penAfterText selected after it.
    GEventItem(int height, int width, int indent, int kind, const ZuvUIdent& ident,
               const std::wstring& text, const std::wstring& title, int textFlags, int connector,
               int childRows, const ZuvColor& colour, int penAfterText);

    GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const override;
    void attach(GView& view) override;
    // Gives the item's own brush back; the shared resources stay, since other
    // items still draw with them.
    void detach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;
    void visitAreas(int depth, const GPoint& offset, GAreaVisitor& visitor) override;
    // Strictly inside the box only; the object told to the listener may be
    // null when it has gone from its database.
    bool hitTest(const GPoint& point, int code, GHitListener& listener) override;

    // The width that a view, whose left edge lies itemLeft to the left of
    // the item, needs for the item's name to lie whole in it: the view's own
    // when the name fits inside its bar or beside it there, else the width
    // that takes the name after the bar, with a gap after it.
    int viewWidthForName(GView& view, int itemLeft) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getIndent() const { return indent; }
    int getKind() const { return kind; }
    int getConnector() const { return connector; }
    int getChildRows() const { return childRows; }
    int getTextFlags() const { return textFlags; }
    const ZuvUIdent& getIdent() const { return ident; }
    const std::wstring& getText() const { return text; }
    const std::wstring& getTitle() const { return title; }
    const ZuvColor& getColour() const { return colour; }

  protected:
    int brushId = -1;

  private:
    // The arrow points and marks follow the modifiers of the object's dates.
    void drawShapes(GView& view, const GPoint& offset, const EventTime& when) const;
    // The name inside the body, or beside its outline where the body of the
    // dates (none without the object) is narrower than the name.
    void drawText(GView& view, const GPoint& offset, const EventTime* when) const;
    // The dates of the object, or null when it has gone.
    static const EventTime* whenOf(const ZuvUIdent& ident);
    // The text drawn: "< " before the name of an indented item.
    std::wstring shownText() const;
    // Where the name's box starts, from the item's left, in a view of the
    // width whose left edge lies itemLeft to the left of the item.
    int nameLeft(int viewWidth, int itemLeft, const EventTime* when, int nameWidth) const;
    // Where a name starts that is set inside the bar, or after it when wider.
    int rightOfBarStart(const EventTime* when, int nameWidth) const;
    // The leftmost and rightmost columns that the body's outline and marks reach.
    int outlineLeft(const EventTime& when) const;
    int outlineRight(const EventTime& when) const;

    int height;
    int width;
    int indent;
    int kind;
    int connector;
    int childRows;
    int penAfterText;
    ZuvColor colour;
    std::wstring text;
    std::wstring title;
    ZuvUIdent ident;
    int textFlags;
};

// The begin or end mark of an event on its parent's row: a black band, hatched
// for the end. It stands for no object, so it is never hit.
class GSubEventItem : public GEventItem {
  public:
    GSubEventItem(int height, int width, bool hatched);

    void attach(GView& view) override;
    void detach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;

    bool isHatched() const { return hatched; }

  private:
    bool hatched;
};

// The plain form of a row: a bar between two end points, in the colours of
// the object's database.
class GEventBar : public GElement {
  public:
    // ends: 0 both end points, 1 the right one only, 2 the left one only.
    GEventBar(int height, int width, int top, int pointWidth, int ends, int selected, int brushId,
              int penId);

    void attach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;

    int getWidth() const { return width; }
    int getBrushId() const { return brushId; }
    int getPenId() const { return penId; }
    int getSelected() const { return selected; }

  private:
    int height;
    int width;
    int top;
    int pointWidth;
    int ends;
    int selected;
    int brushId;
    int penId;
};
