/*
 * Implements the test drawing device. Every drawing, resource and clip call becomes one text line
 * through record, which keeps it in calls_ and, when a journal was given, also appends it there.
 * Pens, brushes and fonts live in maps keyed by id. For each kind, chooseId and forget share a
 * lowest-free hint, so ids asked for with -1 come out lowest first. Styled text draws are also
 * kept as Text entries together with the font selected at the time; GTextColumns turns these into
 * pixel columns. GPolygonColumns strips the y coordinates from recorded polygon lines so that
 * layouts compare by column alone.
 */
#include "timeline/views/recording_device.h"

#include "base/text_transcoding.h"
#include "timeline/model/text_style.h"

#include <fstream>
#include <regex>

namespace urdal::test {

namespace {

// The width textExtent gives each character, whatever the glyph; a 5-character text measures 35
// pixels wide.
constexpr int kCharacterWidth = 7;
// The height used when the font id names no font or the font's height is not positive.
constexpr int kDefaultTextHeight = 14;

// Built by appending: GCC 12 warns wrongly (-Wrestrict) when a literal is put
// before a temporary string.
std::string quoted(const std::wstring& text) {
    std::string line = "\"";
    line += VwWideToLocal(text);
    line += '"';
    return line;
}

// Writes every style field as a key=value pair with colours in RGB form, so that a drawText line
// changes whenever any field the scene set changes.
std::string styleText(const ZuvTextStyle& style) {
    return "style w=" + std::to_string(style.width) + " h=" + std::to_string(style.height) +
           " flags=" + std::to_string(style.formatFlags) +
           " defaultBg=" + std::to_string(style.defaultBackground) +
           " bg=" + GRecordingDevice::text(style.background) +
           " color=" + GRecordingDevice::text(style.textColor) +
           " transparent=" + std::to_string(style.transparent);
}

// Shows the id asked for beside the one handed out, e.g. "id -1 -> 3" when ids 1 and 2 are taken.
std::string idText(int asked, int given) {
    return "id " + std::to_string(asked) + " -> " + std::to_string(given);
}

}  // namespace

GRecordingDevice::GRecordingDevice(std::vector<std::string>* journal) : journal_(journal) {}

// The journal is not owned, so it must outlive the device for this last entry to be written.
GRecordingDevice::~GRecordingDevice() {
    if (journal_ != nullptr) journal_->push_back("device deleted");
}

std::string GRecordingDevice::text(const GPoint& point) {
    std::string line = "(";
    line += std::to_string(point.x());
    line += ',';
    line += std::to_string(point.y());
    line += ')';
    return line;
}

std::string GRecordingDevice::text(const ZuvColor& color) {
    return "RGB(" + std::to_string(color.getRed()) + "," + std::to_string(color.getGreen()) + "," +
           std::to_string(color.getBlue()) + ")";
}

// Every public call funnels through here, so calls_ and the journal hold the same lines in the
// same order.
void GRecordingDevice::record(const std::string& line) {
    calls_.push_back(line);
    if (journal_ != nullptr) journal_->push_back(line);
}

// An explicit id is returned unchanged even when taken, so the create call then overwrites that
// entry. For -1 the search starts at the hint and steps past ids in use: with pens 1, 2 and 4 and
// hint 1, it stops at 3, returns 3 and leaves the hint at 3. The next search retests 3, finds it
// taken and moves on.
template <class Resources>
int GRecordingDevice::chooseId(const Resources& resources, int id, int& lowestFree) const {
    if (id != -1) return id;
    while (resources.count(lowestFree) != 0) ++lowestFree;
    return lowestFree;
}

// Lowers the hint only when something was really erased and the id is 1 or more, so 0 and negative
// ids never become the hint. Deleting 2 with hint 5 sets the hint to 2.
template <class Resources>
void GRecordingDevice::forget(Resources& resources, int id, int& lowestFree) {
    if (resources.erase(id) != 0 && id >= 1 && id < lowestFree) lowestFree = id;
}

void GRecordingDevice::drawLine(const GPoint& from, const GPoint& to) {
    record("drawLine " + text(from) + " " + text(to));
}

void GRecordingDevice::drawRectangle(const GPoint& topLeft, const GPoint& bottomRight, bool fill) {
    record("drawRectangle " + text(topLeft) + " " + text(bottomRight) +
           (fill ? " fill" : " nofill"));
}

void GRecordingDevice::drawPolygon(const std::vector<GPoint>& points) {
    std::string line = "drawPolygon";
    for (const GPoint& point : points) {
        line += ' ';
        line += text(point);
    }
    record(line);
}

// Only the two styled overloads also store a Text entry, tagged with the currently selected font;
// the format-only overloads below are only recorded.
void GRecordingDevice::drawText(const std::wstring& text, const GPoint& position,
                                const ZuvTextStyle& style) {
    record("drawText " + quoted(text) + " " + this->text(position) + " " + styleText(style));
    texts_.push_back({text, position, style, selectedFont_});
}

// The stored copy is converted to wide text so that GTextColumns sees one string type; the
// recorded line keeps the narrow text as given.
void GRecordingDevice::drawText(const std::string& text, const GPoint& position,
                                const ZuvTextStyle& style) {
    record("drawText narrow \"" + text + "\" " + this->text(position) + " " + styleText(style));
    texts_.push_back({VwLocalToWide(text), position, style, selectedFont_});
}

void GRecordingDevice::drawText(const std::wstring& text, const GPoint& position, int format) {
    record("drawText " + quoted(text) + " " + this->text(position) + " format " +
           std::to_string(format));
}

void GRecordingDevice::drawText(const std::string& text, const GPoint& position, int format) {
    record("drawText narrow \"" + text + "\" " + this->text(position) + " format " +
           std::to_string(format));
}

// Font -1 stands for the selected font. For example, 3 characters in a font of height 12 give
// (21,12), and an unknown font gives (21,14).
void GRecordingDevice::textExtent(size_t characters, int fontId, GPoint& size) const {
    const auto font = fonts_.find(fontId == -1 ? selectedFont_ : fontId);
    const bool sized = font != fonts_.end() && font->second.getHeight() > 0;
    size = GPoint(static_cast<int>(characters) * kCharacterWidth,
                  sized ? font->second.getHeight() : kDefaultTextHeight);
}

void GRecordingDevice::getTextExtent(const std::wstring& text, int fontId, GPoint& size) {
    textExtent(text.size(), fontId, size);
    record("getTextExtent " + quoted(text) + " font " + std::to_string(fontId) + " -> " +
           this->text(size));
}

void GRecordingDevice::getTextExtent(const std::string& text, int fontId, GPoint& size) {
    // The length counted is that of the converted wide text, not the byte count of the narrow one.
    textExtent(VwLocalToWide(text).size(), fontId, size);
    record("getTextExtent narrow \"" + text + "\" font " + std::to_string(fontId) + " -> " +
           this->text(size));
}

// Only the colour text is stored for the pen; the option's flag appears in the recorded line
// alone.
int GRecordingDevice::createPen(const ZuvColorOption& option, int id) {
    const int given = chooseId(pens_, id, lowestFreePen_);
    pens_[given] = text(option.color);
    record("createPen " + text(option.color) + " flag " + std::to_string(option.flag) + " " +
           idText(id, given));
    return given;
}

int GRecordingDevice::createPen(const ZuvColor& color, int id) {
    const int given = chooseId(pens_, id, lowestFreePen_);
    pens_[given] = text(color);
    record("createPen " + text(color) + " " + idText(id, given));
    return given;
}

int GRecordingDevice::createBrush(const ZuvColor& color, int id) {
    const int given = chooseId(brushes_, id, lowestFreeBrush_);
    brushes_[given] = text(color);
    record("createBrush " + text(color) + " " + idText(id, given));
    return given;
}

int GRecordingDevice::createBrush(const ZuvColor& color, int style, int id) {
    const int given = chooseId(brushes_, id, lowestFreeBrush_);
    brushes_[given] = text(color);
    record("createBrush " + text(color) + " style " + std::to_string(style) + " " +
           idText(id, given));
    return given;
}

// Deleting the selected pen resets the selection to -1. The line is recorded whether or not the id
// existed.
void GRecordingDevice::deletePen(int id) {
    forget(pens_, id, lowestFreePen_);
    if (selectedPen_ == id) selectedPen_ = -1;
    record("deletePen " + std::to_string(id));
}

void GRecordingDevice::deleteBrush(int id) {
    forget(brushes_, id, lowestFreeBrush_);
    if (selectedBrush_ == id) selectedBrush_ = -1;
    record("deleteBrush " + std::to_string(id));
}

// An unknown id leaves the selection unchanged but is still recorded, so the call list shows what
// the scene asked for.
void GRecordingDevice::selectPen(int id) {
    if (id == -1 || hasPen(id)) selectedPen_ = id;
    record("selectPen " + std::to_string(id));
}

void GRecordingDevice::selectBrush(int id) {
    if (id == -1 || hasBrush(id)) selectedBrush_ = id;
    record("selectBrush " + std::to_string(id));
}

// Unlike pens and brushes, the whole descriptor is kept, because textExtent reads its height.
int GRecordingDevice::createFont(const GFontDescriptor& descriptor, int id) {
    const int given = chooseId(fonts_, id, lowestFreeFont_);
    fonts_[given] = descriptor;
    record("createFont " + descriptor.format() + " " + idText(id, given));
    return given;
}

void GRecordingDevice::deleteFont(int id) {
    forget(fonts_, id, lowestFreeFont_);
    if (selectedFont_ == id) selectedFont_ = -1;
    record("deleteFont " + std::to_string(id));
}

void GRecordingDevice::selectFont(int id) {
    if (id == -1 || hasFont(id)) selectedFont_ = id;
    record("selectFont " + std::to_string(id));
}

void GRecordingDevice::setClip(const GRect& rect) {
    record("setClip " + text(rect.getTopLeft()) + " " + text(rect.getBottomRight()));
}

// The save line is recorded before the file is written, so it is also the file's last line. The
// result is false if the stream failed to open or write.
bool GRecordingDevice::save(const std::string& fileName, int format) {
    record("save " + fileName + " " + std::to_string(format));
    std::ofstream file(fileName);
    for (const std::string& line : calls_) file << line << '\n';
    file.flush();
    return static_cast<bool>(file);
}

// Centring is tested first. With x=10, width 20 and style width 100, centred text gives left
// 10+(100-20)/2=50 and columns (50,70). Right-aligned text gives (90,110), and (-10,10) when the
// style width is not positive. Centring with no positive width falls through to the right-aligned
// test.
std::pair<double, double> GTextColumns(const GRecordingDevice::Text& text, int width) {
    const ZuvTextStyle& style = text.style;
    const double x = text.position.x();
    if ((style.formatFlags & ZuvTextStyle::kCentred) != 0 && style.width > 0) {
        const double left = x + (style.width - width) / 2.0;
        return {left, left + width};
    }
    if ((style.formatFlags & ZuvTextStyle::kRightAligned) != 0) {
        const double right = style.width > 0 ? x + style.width : x;
        return {right - width, right};
    }
    return {x, x + width};
}

// Removes the ",y" in each point, so "drawPolygon (3,4) (8,9)" becomes "drawPolygon (3) (8)".
// Lines that are not polygons are dropped. The regex is static so that it is built once.
std::vector<std::string> GPolygonColumns(const std::vector<std::string>& calls) {
    static const std::regex kY(",-?[0-9]+\\)");
    std::vector<std::string> columns;
    for (const std::string& call : calls) {
        if (call.starts_with("drawPolygon")) columns.push_back(std::regex_replace(call, kY, ")"));
    }
    return columns;
}

}  // namespace urdal::test
