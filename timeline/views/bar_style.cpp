/*
 * Supplies the two bar styles and hands them out by name. Each style reports fixed pixel sizes and
 * builds its own kind of marker item. A registry local to this file creates each style on first
 * request under a mutex and deletes both on release; a later getStyle then makes fresh ones at new
 * addresses.
 */
#include "timeline/views/bar_style.h"

#include "timeline/views/marker_items.h"

#include <mutex>

namespace {

// Filled squares on an arrow.
class GStripStyle : public GBarStyle {
  public:
    std::string getName() const override { return "strip"; }
    int getMarkerSize() const override { return 8; }
    int getArrowLength() const override { return 30; }
    int getLabelGap() const override { return 4; }
    bool hasArrow() const override { return true; }
    std::unique_ptr<GMarkerItem> createItem(const ZuvUIdent& ident, const ZuvTime& date,
                                            int rowOffset, double markerSize, int labelWidth,
                                            const GFontDescriptor& font, const ZuvColor& labelColor,
                                            const ZuvColor& stripColor, bool,
                                            bool isLink) const override {
        // The unnamed `first` flag is ignored. isLink and the strip colour follow the label colour
        // in the item's argument order.
        return std::make_unique<GStripItem>(ident, date, rowOffset, markerSize, labelWidth, font,
                                            labelColor, isLink, stripColor);
    }
};

// Slanted lines from a baseline.
class GThinStyle : public GBarStyle {
  public:
    std::string getName() const override { return "thin"; }
    int getMarkerSize() const override { return 20; }
    int getArrowLength() const override { return 0; }
    int getLabelGap() const override { return 8; }
    std::unique_ptr<GMarkerItem> createItem(const ZuvUIdent& ident, const ZuvTime& date,
                                            int rowOffset, double markerSize, int labelWidth,
                                            const GFontDescriptor& font, const ZuvColor& labelColor,
                                            const ZuvColor&, bool, bool isLink) const override {
        // Thin markers take neither the strip colour nor the `first` flag.
        return std::make_unique<GThinItem>(ident, date, rowOffset, markerSize, labelWidth, font,
                                           labelColor, isLink);
    }
};

// The two singletons, each made on first use, both deleted at release.
class GBarStyleRegistry {
  public:
    static GBarStyleRegistry& instance() {
        // A function-local static is constructed once, on the first call, and that construction is
        // thread-safe.
        static GBarStyleRegistry registry;
        return registry;
    }

    const GBarStyle* get(const std::string& name) {
        std::lock_guard lock(mutex);
        if (name == "strip") return made(strip);
        // Any name other than "strip", including the empty one, yields the thin style.
        return made(thin);
    }

    void release() {
        std::lock_guard lock(mutex);
        // Pointers handed out before this point now dangle.
        strip.reset();
        thin.reset();
    }

  private:
    template <class Style>
    static const GBarStyle* made(std::unique_ptr<Style>& style) {
        // Called only while get holds the registry's mutex, so two threads never both create the
        // same style.
        if (!style) style = std::make_unique<Style>();
        return style.get();
    }

    std::mutex mutex;
    std::unique_ptr<GStripStyle> strip;
    std::unique_ptr<GThinStyle> thin;
};

}  // namespace

const GBarStyle* GBarStyle::getStyle(const std::string& name) {
    return GBarStyleRegistry::instance().get(name);
}

void GBarStyle::releaseStyles() { GBarStyleRegistry::instance().release(); }
