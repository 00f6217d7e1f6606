#pragma once

#include "timeline/views/device.h"

#include <cstddef>
#include <string>
#include <vector>

// A device that draws nothing, so that a benchmark times what a view does
// short of the drawing itself. Ids asked for with -1 are handed out from 1
// upwards; a text is 7 pixels a character wide and 14 high, as on a screen.
class BenchNullDevice : public GDevice {
  public:
    void drawLine(const GPoint&, const GPoint&) override {}
    void drawRectangle(const GPoint&, const GPoint&, bool) override {}
    void drawPolygon(const std::vector<GPoint>&) override {}
    void drawText(const std::wstring&, const GPoint&, const ZuvTextStyle&) override {}
    void drawText(const std::string&, const GPoint&, const ZuvTextStyle&) override {}
    void drawText(const std::wstring&, const GPoint&, int) override {}
    void drawText(const std::string&, const GPoint&, int) override {}
    void getTextExtent(const std::wstring& text, int, GPoint& size) override {
        size = extentOf(text.size());
    }
    void getTextExtent(const std::string& text, int, GPoint& size) override {
        size = extentOf(text.size());
    }
    int createPen(const ZuvColorOption&, int id) override { return idFor(id); }
    int createPen(const ZuvColor&, int id) override { return idFor(id); }
    int createBrush(const ZuvColor&, int id) override { return idFor(id); }
    int createBrush(const ZuvColor&, int, int id) override { return idFor(id); }
    void deletePen(int) override {}
    void deleteBrush(int) override {}
    void selectPen(int) override {}
    void selectBrush(int) override {}
    int createFont(const GFontDescriptor&, int id) override { return idFor(id); }
    void deleteFont(int) override {}
    void selectFont(int) override {}
    void setClip(const GRect&) override {}
    bool save(const std::string&, int) override { return false; }

  private:
    static GPoint extentOf(std::size_t characters) {
        return GPoint(static_cast<int>(characters) * 7, 14);
    }
    int idFor(int id) { return id != -1 ? id : ++lastId_; }

    int lastId_ = 0;
};
