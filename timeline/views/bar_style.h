#pragma once

#include <memory>
#include <string>

class GFontDescriptor;
class GMarkerItem;
class ZuvColor;
class ZuvTime;
class ZuvUIdent;

// How the life line of an object and the markers of its dates look. Each
// style is a process-wide singleton made on first use and deleted by
// releaseStyles(), which the application calls at its end: a pointer kept
// across releaseStyles() dangles.
class GBarStyle {
  public:
    GBarStyle() = default;
    GBarStyle(const GBarStyle&) = delete;
    GBarStyle& operator=(const GBarStyle&) = delete;
    virtual ~GBarStyle() = default;

    virtual std::string getName() const = 0;
    // Pixels.
    virtual int getMarkerSize() const = 0;
    virtual int getArrowLength() const = 0;
    // Added to the width of each label.
    virtual int getLabelGap() const = 0;
    // An arrow across the object's span in place of a plain baseline.
    virtual bool hasArrow() const { return false; }
    // A marker of the style's own kind; `rootFlag` of the marker is `isLink`.
    // `first` (the first marker of its date) makes no difference to any style.
    virtual std::unique_ptr<GMarkerItem> createItem(const ZuvUIdent& ident, const ZuvTime& date,
                                                    int rowOffset, double markerSize,
                                                    int labelWidth, const GFontDescriptor& font,
                                                    const ZuvColor& labelColor,
                                                    const ZuvColor& stripColor, bool first,
                                                    bool isLink) const = 0;

    // The "strip" style for that name, the "thin" style for any other.
    static const GBarStyle* getStyle(const std::string& name);
    static void releaseStyles();
};
