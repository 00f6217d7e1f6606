#pragma once

#include "timeline/views/device.h"
#include "timeline/views/group.h"

#include <memory>

// The root of a drawn scene graph, and the device its elements draw on: it
// forwards every device operation to the device it wraps, with three rules of
// its own. Texts drawn with a default background get the view's grey
// background while the view's background is visible; narrow texts follow the
// wide ones; and a brush of an unset colour is never made (its id is 0).
class GView : public GGroup, public GDevice {
  public:
    // Takes the device; without one it throws the integer 0.
    GView(const GPoint& size, GDevice* device);
    GView(const GView&) = delete;
    // Copies the size only.
    GView& operator=(const GView& other);
    // Detaches the children, releases the background, deletes the device, and
    // only then deletes the owned children, which must not reach the device.
    ~GView() override;

    int getWidth() const { return size.x(); }
    int getHeight() const { return size.y(); }
    const GPoint& getSize() const { return size; }
    GDevice* getDevice() const { return device.get(); }
    // The previous device goes back to the caller, with whatever resources
    // were made on it.
    GDevice* setDevice(GDevice* newDevice);

    void setBackgroundVisible(bool visible) { backgroundVisible = visible; }
    bool hasBackground() const { return backgroundVisible; }
    void setBackground(const ZuvColor& color);
    void releaseBackground();

    // The background, then every child in pass 0, then every child in pass 1.
    // The view's own clip is not applied.
    void render();

    // Attaches the element after adding it.
    void addChild(GElement* element, const GPoint& position, bool owned) override;
    // Detaches a child before removing it.
    void removeChild(GElement* element) override;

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
    // The device's clip; the group clip of the view is GGroup::setClip.
    void setClip(const GRect& rect) override;
    bool save(const std::string& fileName, int format) override;

  private:
    GPoint size;
    std::unique_ptr<GDevice> device;
    bool backgroundVisible = false;
    int backgroundBrush = -1;
    int backgroundPen = -1;
};
