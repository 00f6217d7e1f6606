#pragma once

#include "dates/time_value.h"
#include "timeline/model/identifiers.h"

#include <string>

// Both a filter's pattern and an object's attribute value: a text, a date or
// an object identifier. All three are always held; the kind says which one is
// meant, and each operator reads the one its comparison needs.
class ZuvFilterPattern {
  public:
    // The codes of the property value types "string", "date" and "object".
    enum Kind : int { NONE = 0, TEXT = 2, DATE = 4, OBJECT = 5 };

    ZuvFilterPattern() = default;
    explicit ZuvFilterPattern(const std::string& text);
    explicit ZuvFilterPattern(const std::wstring& text) : kind_(TEXT), text_(text) {}
    explicit ZuvFilterPattern(const ZuvTime& date) : kind_(DATE), date_(date) {}
    explicit ZuvFilterPattern(const ZuvUIdent& object) : kind_(OBJECT), object_(object) {}

    int getKind() const { return kind_; }

    void setText(const std::string& text);
    void setText(const std::wstring& text);
    void setDate(const ZuvTime& date);
    void setObject(const ZuvUIdent& object);

    std::string getText() const;
    const std::wstring& getWideText() const { return text_; }
    const ZuvTime& getDate() const { return date_; }
    const ZuvUIdent& getObject() const { return object_; }

  private:
    int kind_ = NONE;
    std::wstring text_;
    ZuvTime date_;
    ZuvUIdent object_;
};
