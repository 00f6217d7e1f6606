#pragma once

#include "gis/object.h"

#include <string>

// A text placed at a point; its text is not its label.
class GISText : public GISObject {
  public:
    GISText(const GISPoint& position, const std::wstring& text)
        : position_(position), text_(text) {}

    GISObject* clone() const override { return new GISText(*this); }
    int getKind() const override { return GIS_TEXT; }
    void accept(GISVisitor* /*visitor*/, int /*layer*/, int /*flag*/) override {}
    void getBounds(GISBoundingBox& box) const override {
        box = GISBoundingBox(position_, position_);
    }

    const std::wstring& getText() const { return text_; }
    const GISPoint& getPosition() const { return position_; }

  private:
    GISPoint position_;
    std::wstring text_;
};
