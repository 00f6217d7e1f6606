/*
 * Draws a timeline's time ruler and measures how wide it must be for its labels to show whole.
 * divisionsWithin lays out the divisions from the first visible date's division start, shifted
 * left so that the first visible date falls at pixel 0. draw and labelsReach both walk that list
 * through the shared forEachSubDivision and forEachCenturyLabel, so what is measured is what is
 * drawn. attach must run before drawing or measuring, because both select pens, brushes and fonts
 * by the fixed ids it creates; detach deletes each of them. widthForLabels repeats labelsReach on
 * a growing width until the labels fit or the cap is met.
 */
#include "timeline/views/time_scale.h"

#include "base/output_stream.h"
#include "base/roman_numerals.h"
#include "base/trace_scope.h"
#include "dates/time_codes.h"
#include "timeline/model/text_style.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"

#include <algorithm>
#include <cmath>

namespace {

// Ids of the view's pens, brushes and fonts: attach creates each one and detach deletes each one,
// so the two lists must change together.
enum : int {
    kBlackPen = 10,
    kGridBrush = 114,
    kGridPen = 115,
    kBandBrush = 200,
    kBandPen = 201,
    kOptionPen = 202,
    kCenturyPen = 203,
    kCenturyBrush = 204,
    kDivisionFont = 1000,
    kSubDivisionFont = 1001,
};

const ZuvColor kBlack(0, 0, 0);
const ZuvColor kCenturyGrey(178, 178, 178);
const ZuvColor kGridGrey(221, 221, 221);
const ZuvColor kOptionGrey(111, 111, 111);

// Centred in the label box.
constexpr int kCentred = 1;
// A tick's label starts this far right of the tick.
constexpr int kSubDivisionLabelGap = 1;
constexpr int kTraceLevel = 100;

// Carries only the centring flag; drawDivisionLabel adds the box width afterwards.
ZuvTextStyle centredStyle() {
    ZuvTextStyle style;
    style.formatFlags = kCentred;
    return style;
}

// C++ gives -1 for a negative odd number modulo 2, so the test is against 0 rather than 1 to keep
// negative odd numbers odd.
bool isOdd(long long number) { return number % 2 != 0; }

// Compared against the month length in the date's own calendar.
bool isLastDayOfMonth(const ZuvTime& date) {
    return date.getDay() ==
           ZuvTime::getMonthLength(date.getYear(), date.getMonth(), date.getCalendar());
}

// The date that names a division. Divisions finer than a month and coarser
// than a year count negative years so that the label names the division's
// end; decades are named by their year 0.
ZuvTime divisionLabelDate(const ZuvTime& date, ZuvTimeUnit divisionUnit) {
    ZuvTime label = date;
    const bool named = divisionUnit == ZuvTimeUnit::MILLENNIUM ||
                       divisionUnit == ZuvTimeUnit::CENTURY || divisionUnit == ZuvTimeUnit::YEAR ||
                       divisionUnit == ZuvTimeUnit::MONTH;
    // Before year 0, units other than the four named ones step one unit forward, then back one
    // year when that lands on year 1.
    if (!named && label.getYear() < 0) {
        label.add(divisionUnit, 1, false);
        if (label.getYear() == 1) label.add(ZuvTimeUnit::YEAR, -1, false);
    }
    // A decade division dated 1991, for example, is labelled 1990.
    if (divisionUnit == ZuvTimeUnit::DECADE && label.getYear() > 0 && label.getYear() != 1) {
        label.add(ZuvTimeUnit::YEAR, -1, false);
    }
    return label;
}

}  // namespace

// tickLength and subDivisionWidth are integer divisions: a division width of 100 with 3
// sub-divisions gives ticks 33 pixels apart, so the drawn divisions come out 99 wide.
GTimeScale::GTimeScale(const Layout& layout, const ZuvColor& color, bool grid, bool centuries,
                       const GTimeUnit* timeUnit, ZuvTimeUnit unit,
                       const GFontDescriptor& subDivisionFont, const GFontDescriptor& divisionFont)
    : height(layout.height),
      width(layout.width),
      divisionWidth(layout.divisionWidth),
      bandHeight(layout.bandHeight),
      tickLength(layout.bandHeight / 2),
      subDivisionCount(layout.subDivisionCount),
      // A ruler without sub-divisions still has divisions.
      subDivisionWidth(layout.divisionWidth / std::max(layout.subDivisionCount, 1)),
      gridDepth(layout.gridDepth),
      color(color),
      grid(grid),
      centuries(centuries),
      subDivisionFont(subDivisionFont),
      divisionFont(divisionFont),
      unit(unit),
      timeUnit(timeUnit) {}

// Every draw and measure selects these by id, so they must exist before the first pass.
void GTimeScale::attach(GView& view) {
    view.createPen(color, kBandPen);
    view.createPen(kBlack, kBlackPen);
    view.createPen(kCenturyGrey, kCenturyPen);
    view.createBrush(kCenturyGrey, kCenturyBrush);
    view.createBrush(color, kBandBrush);
    view.createBrush(kGridGrey, kGridBrush);
    view.createPen(kGridGrey, kGridPen);
    view.createPen(ZuvColorOption(kOptionGrey, 1), kOptionPen);
    view.createFont(subDivisionFont, kSubDivisionFont);
    view.createFont(divisionFont, kDivisionFont);
}

void GTimeScale::detach(GView& view) {
    for (int pen : {kBandPen, kBlackPen, kCenturyPen, kOptionPen}) view.deletePen(pen);
    view.deleteBrush(kCenturyBrush);
    view.deleteBrush(kBandBrush);
    view.deletePen(kGridPen);
    view.deleteBrush(kGridBrush);
    view.deleteFont(kSubDivisionFont);
    view.deleteFont(kDivisionFont);
}

// Counts whole sub-division units from the rounded division to the first visible date and then
// whole steps of them: 7 months with a step of 2 gives 3 tick widths, and the leftover unit is
// dropped.
int GTimeScale::firstShift(const ZuvTime& roundDivision) const {
    const auto exact = static_cast<float>(
        firstDivision.getDifference(roundDivision, timeUnit->getSubDivisionUnit(), false));
    const int offset = GToPixel(std::floor(exact));
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Offset between first round division and first visible division=" << offset
        << " (val=" << exact << ")" << vwendl;
    const int step = std::max(timeUnit->getSubDivisionStep(), 1);
    // offset / step is integer division, done before scaling to pixels.
    const int shift = GToPixel(static_cast<double>(offset / step) * subDivisionWidth);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Sub-division unit (pixels)=" << subDivisionWidth << ",sub-div step=" << step
        << " => Offset in pixels=" << shift << vwendl;
    return shift;
}

// The top bandHeight pixels stay unfilled; the coloured band ends on a black line at bottom - 1,
// and the optional grey century band below it ends on another black line at the ruler's last row.
void GTimeScale::drawBands(GView& view, const GPoint& offset, int bottom) const {
    view.selectPen(kBandPen);
    view.selectBrush(kBandBrush);
    view.drawRectangle(offset + GPoint(0, bandHeight), offset + GPoint(width - 1, bottom - 1),
                       true);
    if (centuries) {
        view.selectPen(kCenturyPen);
        view.selectBrush(kCenturyBrush);
        view.drawRectangle(offset + GPoint(0, bottom + 1), offset + GPoint(width - 1, height - 1),
                           true);
        view.selectPen(kBlackPen);
        view.drawLine(offset + GPoint(0, height - 1), offset + GPoint(width - 1, height - 1));
    }
    view.selectPen(kBlackPen);
    view.drawLine(offset + GPoint(0, bottom - 1), offset + GPoint(width, bottom - 1));
}

// The bracket inset by a pixel on each side, cut to the ruler: a division from 40 to 90 on a ruler
// 80 wide gives 41 to 80.
GTimeScale::LabelBox GTimeScale::divisionLabelBox(const Division& division, int rulerWidth) {
    return {std::max(division.start + 1, 0), std::min(rulerWidth, division.end - 1)};
}

std::wstring GTimeScale::divisionLabel(const Division& division) const {
    return divisionLabelDate(division.date, timeUnit->getDivisionUnit())
        .format(timeUnit->getDivisionFormat());
}

std::wstring GTimeScale::subDivisionLabel(const ZuvTime& date) const {
    return date.format(timeUnit->getSubDivisionFormat());
}

// Draws the bracket as two 3-pixel uprights joined by a line across, with the label centred in the
// box above it.
void GTimeScale::drawDivisionLabel(GView& view, const GPoint& offset, const Division& division,
                                   ZuvTextStyle& style) const {
    const int labelY = bandHeight / 2 + 5;
    const int start = division.start;
    const int end = division.end;
    view.selectFont(kDivisionFont);
    view.drawLine(offset + GPoint(end - 1, labelY), offset + GPoint(end - 1, labelY + 3));
    view.drawLine(offset + GPoint(start + 1, labelY), offset + GPoint(start + 1, labelY + 3));
    view.drawLine(offset + GPoint(start + 1, labelY), offset + GPoint(end - 1, labelY));
    const LabelBox box = divisionLabelBox(division, width);
    // The caller's style is overwritten here, so draw's shared style holds this box width when
    // drawSubDivisions next clears its flags.
    style = centredStyle();
    style.width = box.right - box.left;
    view.drawText(divisionLabel(division), offset + GPoint(box.left, 4), style);
}

template <typename Visit>
void GTimeScale::forEachCenturyLabel(const Division& division, int rulerWidth, int& lastCentury,
                                     Visit visit) const {
    const int start = division.start;
    // At a century start on the ruler, the century just ended is labelled midway between the last
    // separator and this one: lastCentury 0 and start 300 give x 150.
    if (division.date.isUnitStart(ZuvTimeUnit::CENTURY)) {
        // A century start left of the ruler resets the label's left end to the ruler's edge.
        if (start < 0) {
            lastCentury = 0;
        } else {
            // The separator closes the century before it.
            ZuvTime ended = division.date.getPeriodStart(ZuvTimeUnit::CENTURY, true);
            ended.add(ZuvTimeUnit::CENTURY, -1, false);
            visit(ended.format("CC"),
                  (std::min(rulerWidth, start) - lastCentury) / 2 + lastCentury);
            lastCentury = start;
        }
    }
    // The division that runs past the right edge labels its own century in Roman numerals, midway
    // between the last separator and the edge.
    if (division.end > rulerWidth) {
        visit(VwIntToRoman(division.date.getCentury()),
              (rulerWidth - lastCentury) / 2 + lastCentury);
        lastCentury = rulerWidth;
    }
}

void GTimeScale::drawCenturyLabels(GView& view, const GPoint& offset, const Division& division,
                                   int bottom, int& lastCentury) const {
    const int labelY = height - bandHeight + 5;
    const int start = division.start;
    // A separator runs from the coloured band's baseline to the ruler's bottom.
    if (division.date.isUnitStart(ZuvTimeUnit::CENTURY) && start >= 0) {
        view.drawLine(offset + GPoint(start, bottom - 1), offset + GPoint(start, height));
    }
    forEachCenturyLabel(division, width, lastCentury, [&](const auto& text, int x) {
        view.drawText(text, offset + GPoint(x, labelY), centredStyle());
    });
}

template <typename Visit>
void GTimeScale::forEachSubDivision(const Division& division, int rulerWidth, Visit visit) const {
    const bool monthDivision = timeUnit->getDivisionUnit() == ZuvTimeUnit::MONTH;
    ZuvTime date = division.date;
    // The date advances even for ticks that fall off the ruler, so labels stay in step with
    // positions.
    for (int j = 0; j < subDivisionCount; ++j) {
        const int x = division.start + j * subDivisionWidth;
        if (x >= 0 && x <= rulerWidth) visit(j, x, date);
        // The break comes after the visit, so the month's last day still gets its tick before the
        // days past it are skipped.
        if (monthDivision && isLastDayOfMonth(date)) break;
        date.add(timeUnit->getSubDivisionUnit(), timeUnit->getSubDivisionStep(), true);
    }
}

void GTimeScale::drawSubDivisions(GView& view, const GPoint& offset, const Division& division,
                                  int bottom, ZuvTextStyle& style) const {
    const ZuvTimeUnit subUnit = timeUnit->getSubDivisionUnit();
    // Sub-division labels are left-aligned from the tick, unlike the centred division labels.
    style.formatFlags = 0;
    view.selectFont(kSubDivisionFont);
    forEachSubDivision(division, width, [&](int j, int x, const ZuvTime& date) {
        view.drawLine(offset + GPoint(x, bottom - 1), offset + GPoint(x, bottom - tickLength - 1));
        view.drawText(subDivisionLabel(date),
                      offset + GPoint(x + kSubDivisionLabelGap, bottom - tickLength), style);
        // Days alternate by their day number, so that shading runs on
        // evenly from one month into the next.
        const long long number = subUnit == ZuvTimeUnit::DAY
                                     ? static_cast<long long>(std::trunc(date.getJulianDay()))
                                     : j;
        // Shading fills the column from just below the ruler down gridDepth pixels, then the black
        // pen is restored for the next tick.
        if (grid && isOdd(number)) {
            view.selectPen(kGridPen);
            view.selectBrush(kGridBrush);
            view.drawRectangle(offset + GPoint(x, height + 1),
                               offset + GPoint(x + subDivisionWidth, height + gridDepth), true);
            view.selectPen(kBlackPen);
        }
    });
}

// Both the drawn and the measured ruler start from this list, so changing it changes both.
std::vector<GTimeScale::Division> GTimeScale::divisionsWithin(int rulerWidth) const {
    Division division{firstDivision, 0, 0};
    // A first division already at a unit start is kept as it is; otherwise it is rounded to the
    // start of its unit.
    if (!firstDivision.isUnitStart(unit)) division.date.round(unit, true, false);
    VwFileLine(vwout(), __FILE__, __LINE__) << "First round division=" << division.date << vwendl;
    VwFileLine(vwout(), __FILE__, __LINE__) << "First visible division=" << firstDivision << vwendl;
    // With a shift of 30 and divisions 120 wide, the divisions run from -30 to 90, then from 90 to
    // 210, and so on.
    division.end = -firstShift(division.date);
    std::vector<Division> divisions;
    for (;;) {
        const int w = timeUnit->getSubDivisionCount(division.date) * subDivisionWidth;
        division.start = division.end;
        division.end = division.start + w;
        // A division without width would never reach the right edge.
        if (w <= 0 || division.start > rulerWidth) break;
        divisions.push_back(division);
        division.date.add(unit, timeUnit->getDivisionStep(), false);
    }
    return divisions;
}

// Only pass 0 draws; every other pass returns at once.
void GTimeScale::draw(GView& view, const GPoint& offset, int pass) {
    if (pass != 0) return;
    VwTraceScope trace("\"GTimeScale::draw\"", __FILE__, __LINE__, kTraceLevel);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Division unit=" << ZuvGetUnitName(unit)
        << ",Sub-div unit=" << ZuvGetUnitName(timeUnit->getSubDivisionUnit()) << vwendl;
    const int bottom = centuries ? height - bandHeight : height;
    drawBands(view, offset, bottom);

    ZuvTextStyle style;
    int lastCentury = 0;
    for (const Division& division : divisionsWithin(width)) {
        // A division wholly left of the ruler gets no label, but its ticks are still walked, and
        // those at negative x are skipped.
        if (division.end > 0) {
            drawDivisionLabel(view, offset, division, style);
            if (centuries) drawCenturyLabels(view, offset, division, bottom, lastCentury);
        }
        drawSubDivisions(view, offset, division, bottom, style);
    }
    view.selectFont(-1);
}

// A centred label ends at box.left + (room + text + 1) / 2: left 41, room 39 and text 20 give 71.
int GTimeScale::divisionLabelReach(GView& view, const Division& division, int rulerWidth) const {
    const LabelBox box = divisionLabelBox(division, rulerWidth);
    // A label that starts past the edge is not seen at all.
    if (box.left >= rulerWidth) return 0;
    GPoint text;
    view.getTextExtent(divisionLabel(division), kDivisionFont, text);
    const int room = box.right - box.left;
    // A box cut by the edge grows with the ruler until it holds its label.
    if (box.right < division.end - 1 || room <= 0) return box.left + text.x();
    return box.left + (room + text.x() + 1) / 2;
}

int GTimeScale::labelsReach(GView& view, int rulerWidth) const {
    int reach = 0;
    // A label that starts past the edge is not seen at all.
    const auto measure = [&](const auto& text, int left, int fontId) {
        // Century labels are measured from their centre position, which serves as their left edge
        // here.
        if (left >= rulerWidth) return;
        GPoint size;
        view.getTextExtent(text, fontId, size);
        reach = std::max(reach, left + size.x());
    };
    int lastCentury = 0;
    // Follows draw's walk, with the same tests on division.end and on the century band.
    for (const Division& division : divisionsWithin(rulerWidth)) {
        if (division.end > 0) {
            reach = std::max(reach, divisionLabelReach(view, division, rulerWidth));
            // The century band is labelled in the division's font.
            if (centuries) {
                forEachCenturyLabel(
                    division, rulerWidth, lastCentury,
                    [&](const auto& text, int x) { measure(text, x, kDivisionFont); });
            }
        }
        forEachSubDivision(division, rulerWidth, [&](int, int x, const ZuvTime& date) {
            measure(subDivisionLabel(date), x + kSubDivisionLabelGap, kSubDivisionFont);
        });
    }
    return reach;
}

// Each width between the ruler's and the reach of its labels cuts the label
// that reaches furthest, which started inside the ruler: the next width to
// try is that reach, where labels that it brings in are measured in turn.
int GTimeScale::widthForLabels(GView& view, int rulerWidth, int most) const {
    // Ruler 500 with reach 530 tries 530; reach 545 tries 545; reach 540 stops the loop at 545. A
    // rulerWidth above most is returned unchanged.
    int fitted = rulerWidth;
    for (int reach = labelsReach(view, fitted); reach > fitted && fitted < most;
         reach = labelsReach(view, fitted)) {
        fitted = std::min(reach, most);
    }
    return fitted;
}
