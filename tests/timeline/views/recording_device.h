#pragma once

#include "timeline/model/text_style.h"
#include "timeline/views/device.h"
#include "timeline/views/font_descriptor.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace urdal::test {

// A drawing device for tests: it draws nothing and keeps every call as one
// line of text, so that a test compares the calls with those its scene must
// give. Lines look like
//   drawRectangle (0,0) (10,5) fill
//   drawText "label" (3,4) style w=-1 h=-1 flags=0 defaultBg=0 bg=RGB(234,234,234)
//       color=RGB(0,0,0) transparent=1          (one line)
//   drawText narrow "label" (3,4) format -1
//   createBrush RGB(255,0,0) id -1 -> 1
//   setClip (0,0) (0,0)
// Colours are written with their raw components, so an unset one shows its -1.
// Ids asked for with -1 are handed out from 1 upwards, skipping ids in use
// (never 0, which callers hold for "no resource"). Creating an id that exists
// replaces it; selecting or deleting an unknown id is recorded and otherwise
// ignored. Text extents are 7 pixels a character wide and as high as the
// font's height (14 without a font or height).
class GRecordingDevice : public GDevice {
  public:
    // With a journal, every call is also appended there, and so is
    // "device deleted" when the device goes, which shows the order in which a
    // view treats its device and its elements.
    explicit GRecordingDevice(std::vector<std::string>* journal = nullptr);
    ~GRecordingDevice() override;

    // A text drawn with a style, and the font selected when it was drawn.
    struct Text {
        std::wstring text;
        GPoint position;
        ZuvTextStyle style;
        int font;
    };

    const std::vector<std::string>& calls() const { return calls_; }
    // The texts drawn with a style since the calls were last cleared.
    const std::vector<Text>& texts() const { return texts_; }
    void clearCalls() {
        calls_.clear();
        texts_.clear();
    }

    bool hasPen(int id) const { return pens_.count(id) != 0; }
    bool hasBrush(int id) const { return brushes_.count(id) != 0; }
    bool hasFont(int id) const { return fonts_.count(id) != 0; }
    int getSelectedPen() const { return selectedPen_; }
    int getSelectedBrush() const { return selectedBrush_; }
    int getSelectedFont() const { return selectedFont_; }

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
    // Writes the recorded lines to the file, whatever the format.
    bool save(const std::string& fileName, int format) override;

    static std::string text(const GPoint& point);
    static std::string text(const ZuvColor& color);

  private:
    void record(const std::string& line);
    // The id a create call gets: its own, or the lowest free one from 1.
    // Every id below the hint is in use, so the search starts there.
    template <class Resources>
    int chooseId(const Resources& resources, int id, int& lowestFree) const;
    template <class Resources>
    void forget(Resources& resources, int id, int& lowestFree);
    void textExtent(size_t characters, int fontId, GPoint& size) const;

    std::vector<std::string> calls_;
    std::vector<Text> texts_;
    std::vector<std::string>* journal_;
    std::map<int, std::string> pens_;
    std::map<int, std::string> brushes_;
    std::map<int, GFontDescriptor> fonts_;
    int lowestFreePen_ = 1;
    int lowestFreeBrush_ = 1;
    int lowestFreeFont_ = 1;
    int selectedPen_ = -1;
    int selectedBrush_ = -1;
    int selectedFont_ = -1;
};

// The columns from the left of a text `width` pixels wide to just past its
// right, set as its style says: centred in the style's width, ending at that
// width (or at its position, without one) when right-aligned, else from its
// position on.
std::pair<double, double> GTextColumns(const GRecordingDevice::Text& text, int width);

// The polygons among the calls, with their x coordinates only: items of one
// span drawn in rows one under the other give the same line.
std::vector<std::string> GPolygonColumns(const std::vector<std::string>& calls);

}  // namespace urdal::test
