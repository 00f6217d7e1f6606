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
constexpr int kTraceLevel = 100;

ZuvTextStyle centredStyle() {
    ZuvTextStyle style;
    style.formatFlags = kCentred;
    return style;
}

bool isOdd(long long number) { return number % 2 != 0; }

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
    if (!named && label.getYear() < 0) {
        label.add(divisionUnit, 1, false);
        if (label.getYear() == 1) label.add(ZuvTimeUnit::YEAR, -1, false);
    }
    if (divisionUnit == ZuvTimeUnit::DECADE && label.getYear() > 0 && label.getYear() != 1) {
        label.add(ZuvTimeUnit::YEAR, -1, false);
    }
    return label;
}

}  // namespace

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

int GTimeScale::firstShift(const ZuvTime& roundDivision) const {
    const auto exact = static_cast<float>(
        firstDivision.getDifference(roundDivision, timeUnit->getSubDivisionUnit(), false));
    const int offset = GToPixel(std::floor(exact));
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Offset between first round division and first visible division=" << offset
        << " (val=" << exact << ")" << vwendl;
    const int step = std::max(timeUnit->getSubDivisionStep(), 1);
    const int shift = GToPixel(static_cast<double>(offset / step) * subDivisionWidth);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Sub-division unit (pixels)=" << subDivisionWidth << ",sub-div step=" << step
        << " => Offset in pixels=" << shift << vwendl;
    return shift;
}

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

void GTimeScale::drawDivisionLabel(GView& view, const GPoint& offset, const Division& division,
                                   ZuvTextStyle& style) const {
    const int labelY = bandHeight / 2 + 5;
    const int start = division.start;
    const int end = division.end;
    view.selectFont(kDivisionFont);
    view.drawLine(offset + GPoint(end - 1, labelY), offset + GPoint(end - 1, labelY + 3));
    view.drawLine(offset + GPoint(start + 1, labelY), offset + GPoint(start + 1, labelY + 3));
    view.drawLine(offset + GPoint(start + 1, labelY), offset + GPoint(end - 1, labelY));
    const int left = std::max(start + 1, 0);
    const int right = std::min(width, end - 1);
    style = centredStyle();
    style.width = right - left;
    const ZuvTime label = divisionLabelDate(division.date, timeUnit->getDivisionUnit());
    view.drawText(label.format(timeUnit->getDivisionFormat()), offset + GPoint(left, 4), style);
}

void GTimeScale::drawCenturyLabels(GView& view, const GPoint& offset, const Division& division,
                                   int bottom, int& lastCentury) const {
    const int labelY = height - bandHeight + 5;
    const int start = division.start;
    if (division.date.isUnitStart(ZuvTimeUnit::CENTURY)) {
        if (start < 0) {
            lastCentury = 0;
        } else {
            view.drawLine(offset + GPoint(start, bottom - 1), offset + GPoint(start, height));
            // The separator closes the century before it.
            ZuvTime ended = division.date.getPeriodStart(ZuvTimeUnit::CENTURY, true);
            ended.add(ZuvTimeUnit::CENTURY, -1, false);
            const int x = (std::min(width, start) - lastCentury) / 2 + lastCentury;
            view.drawText(ended.format("CC"), offset + GPoint(x, labelY), centredStyle());
            lastCentury = start;
        }
    }
    if (division.end > width) {
        const int x = (width - lastCentury) / 2 + lastCentury;
        view.drawText(VwIntToRoman(division.date.getCentury()), offset + GPoint(x, labelY),
                      centredStyle());
        lastCentury = width;
    }
}

void GTimeScale::drawSubDivisions(GView& view, const GPoint& offset, const Division& division,
                                  int bottom, ZuvTextStyle& style) const {
    const ZuvTimeUnit subUnit = timeUnit->getSubDivisionUnit();
    const bool monthDivision = timeUnit->getDivisionUnit() == ZuvTimeUnit::MONTH;
    ZuvTime date = division.date;
    style.formatFlags = 0;
    view.selectFont(kSubDivisionFont);
    for (int j = 0; j < subDivisionCount; ++j) {
        const int x = division.start + j * subDivisionWidth;
        if (x >= 0 && x <= width) {
            view.drawLine(offset + GPoint(x, bottom - 1),
                          offset + GPoint(x, bottom - tickLength - 1));
            view.drawText(date.format(timeUnit->getSubDivisionFormat()),
                          offset + GPoint(x + 1, bottom - tickLength), style);
            // Days alternate by their day number, so that shading runs on
            // evenly from one month into the next.
            const long long number = subUnit == ZuvTimeUnit::DAY
                                         ? static_cast<long long>(std::trunc(date.getJulianDay()))
                                         : j;
            if (grid && isOdd(number)) {
                view.selectPen(kGridPen);
                view.selectBrush(kGridBrush);
                view.drawRectangle(offset + GPoint(x, height + 1),
                                   offset + GPoint(x + subDivisionWidth, height + gridDepth), true);
                view.selectPen(kBlackPen);
            }
        }
        if (monthDivision && isLastDayOfMonth(date)) break;
        date.add(subUnit, timeUnit->getSubDivisionStep(), true);
    }
}

void GTimeScale::draw(GView& view, const GPoint& offset, int pass) {
    if (pass != 0) return;
    VwTraceScope trace("\"GTimeScale::draw\"", __FILE__, __LINE__, kTraceLevel);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Division unit=" << ZuvGetUnitName(unit)
        << ",Sub-div unit=" << ZuvGetUnitName(timeUnit->getSubDivisionUnit()) << vwendl;
    const int bottom = centuries ? height - bandHeight : height;
    drawBands(view, offset, bottom);

    Division division{firstDivision, 0, 0};
    if (!firstDivision.isUnitStart(unit)) division.date.round(unit, true, false);
    VwFileLine(vwout(), __FILE__, __LINE__) << "First round division=" << division.date << vwendl;
    VwFileLine(vwout(), __FILE__, __LINE__) << "First visible division=" << firstDivision << vwendl;
    division.end = -firstShift(division.date);

    ZuvTextStyle style;
    int lastCentury = 0;
    for (;;) {
        const int w = timeUnit->getSubDivisionCount(division.date) * subDivisionWidth;
        division.start = division.end;
        division.end = division.start + w;
        // A division without width would never reach the right edge.
        if (w <= 0 || division.start > width) break;
        if (division.end > 0) {
            drawDivisionLabel(view, offset, division, style);
            if (centuries) drawCenturyLabels(view, offset, division, bottom, lastCentury);
        }
        drawSubDivisions(view, offset, division, bottom, style);
        division.date.add(unit, timeUnit->getDivisionStep(), false);
    }
    view.selectFont(-1);
}
