#include "timeline/storage/gedcom_dates.h"

#include "base/string_utils.h"
#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "dates/event_time.h"
#include "timeline/model/object.h"
#include "timeline/storage/gedcom_words.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::wstring widened(std::string_view word) { return std::wstring(word.begin(), word.end()); }

// The qualifier of the date and the blank after it, after the text.
void appendQualifier(ZuvTimeModifier modifier, std::wstring& text) {
    const std::string_view word = ZuvGedcomQualifierOf(modifier);
    if (word.empty()) return;
    text.append(word.begin(), word.end());
    text += L' ';
}

// The calendar escape of the calendar of the key name and the blank after it.
std::wstring escapeOf(const wchar_t* calendar) {
    return widened(ZuvGedcomEscapeOf(calendar)->text) + L' ';
}

// The range of the date text to the end's: "BET start AND end".
void makeRange(std::wstring& dateText, const std::wstring& endText) {
    static const std::wstring kBetween = widened(ZuvGedcomRangeWord::kBetween) + L' ';
    static const std::wstring kAnd = L' ' + widened(ZuvGedcomRangeWord::kAnd) + L' ';
    dateText = kBetween + dateText + kAnd + endText;
}

// The day and the month that come before the year, by the date's precision.
const char* dayMonthPattern(ZuvTimePrecision precision) {
    switch (precision) {
        case ZuvTimePrecision::DATE_YEAR:
        case ZuvTimePrecision::DATE_CENTURY:
        case ZuvTimePrecision::DATE_MILLENNIUM:
            return "";
        case ZuvTimePrecision::DATE_MONTH:
            return "SSM ";
        default:
            return "DD SSM ";
    }
}

// Told by the calendar code that the date holds, without asking for the
// calendar: the export asks it several times of every date.
bool isIn(const ZuvTime& date, ZuvCalendarType type) {
    static const std::array<ZuvTime, 3> kDates = [] {
        std::array<ZuvTime, 3> dates;
        for (const ZuvCalendarType each :
             {ZuvCalendarType::Gregorian, ZuvCalendarType::Julian, ZuvCalendarType::French}) {
            dates[static_cast<std::size_t>(each)] = ZuvTime(
                0, 0, ZuvTimePrecision::NONE, ZuvTimeModifier::MOD_NONE, ZuvCalendarOfType(each));
        }
        return dates;
    }();
    return date.hasCalendarOf(kDates.at(static_cast<std::size_t>(type)));
}

bool isJulian(const ZuvTime& date) { return isIn(date, ZuvCalendarType::Julian); }

// A year of the Republic's own era: a year before it has no GEDCOM form.
bool isFrenchYear(const ZuvTime& date) {
    return date.getPrecision() == ZuvTimePrecision::DATE_YEAR &&
           isIn(date, ZuvCalendarType::French) && date.getYear() >= 1;
}

// The year as GEDCOM counts it, with no year 0: a year before 1 by its
// number and "B.C." ("44 B.C."), after its day and month as any year, so that
// the day reads back. A year of the French republican calendar is its own
// number, never before 1.
void appendYear(const ZuvTime& date, std::wstring& text) {
    static const std::wstring kBeforeChrist = L' ' + widened(kZuvGedcomBeforeChrist);
    const int64_t year = isFrenchYear(date) ? date.getYear() : date.getAstronomicalYear();
    if (year > 0) {
        text += std::to_wstring(year);
        return;
    }
    // Counted with a year 0, 1 B.C. is the year 0.
    text += std::to_wstring(1 - year);
    text += kBeforeChrist;
}

bool hasMinutes(ZuvTimePrecision precision) {
    return precision == ZuvTimePrecision::DATE_TIME_MINUTE ||
           precision == ZuvTimePrecision::DATE_TIME;
}

bool isDay(ZuvTimePrecision precision) {
    return precision == ZuvTimePrecision::DATE || precision == ZuvTimePrecision::DATE_TIME_HOUR ||
           hasMinutes(precision);
}

// The calendar in which a date of another calendar is written: the
// Gregorian one.
const ZuvCalendar* gregorian() { return ZuvCalendarOfType(ZuvCalendarType::Gregorian); }

// Whether the date is written in its own calendar: GEDCOM holds the
// Gregorian and Julian dates, and the years of the French republican
// calendar (its months would need words of their own).
bool keepsItsCalendar(const ZuvTime& date) {
    return isIn(date, ZuvCalendarType::Gregorian) || isJulian(date) || isFrenchYear(date);
}

// A date of another calendar that names more than a day, as the Gregorian
// days that begin and end its period: no day of it is more its date than
// another. (No period of these calendars is one Gregorian year or month:
// their years begin in March, in September, or run with the moon.)
void gregorianPeriod(const ZuvTime& date, ZuvTime& first, ZuvTime& last) {
    first = date.getPeriodStart(ZuvTimeUnit::DAY, true);
    last = date.getPeriodEnd(ZuvTimeUnit::DAY, true);
    first.setCalendar(gregorian(), true);
    last.setCalendar(gregorian(), true);
}

// The date as a plain bound of a range: no qualifier (a range of qualified
// dates is no GEDCOM date, and the reader would lose the whole range), and a
// period of another calendar by the day that begins or ends it.
ZuvTime rangeBound(const ZuvTime& date, bool isEnd) {
    ZuvTime plain = date;
    if (!ZuvGedcomQualifierOf(plain.getModifier()).empty()) {
        plain.setModifier(ZuvTimeModifier::MOD_NONE);
    }
    if (plain.getPrecision() == ZuvTimePrecision::NONE || isDay(plain.getPrecision()) ||
        keepsItsCalendar(plain)) {
        return plain;
    }
    ZuvTime first;
    ZuvTime last;
    gregorianPeriod(plain, first, last);
    return isEnd ? last : first;
}

// A period of another calendar: a qualifier that looks before or after it
// takes the day that it looks from; otherwise the range of its days. A
// period that the Gregorian calendar cannot hold is not written, as a day
// would not be.
void writePeriod(const ZuvTime& date, std::wstring& dateText, std::wstring& timeText) {
    ZuvTime first;
    ZuvTime last;
    gregorianPeriod(date, first, last);
    if (!first.isValid() || !last.isValid()) return;
    const ZuvTimeModifier modifier = date.getModifier();
    const bool fromStart =
        modifier == ZuvTimeModifier::MOD_BEFORE || modifier == ZuvTimeModifier::MOD_FROM;
    const bool toEnd =
        modifier == ZuvTimeModifier::MOD_AFTER || modifier == ZuvTimeModifier::MOD_TO;
    if (fromStart || toEnd) {
        ZuvTime bound = toEnd ? last : first;
        bound.setModifier(modifier);
        ZuvGedcomDate(bound, dateText, timeText);
        return;
    }
    std::wstring endText;
    std::wstring endTime;
    ZuvGedcomDate(first, dateText, timeText);
    ZuvGedcomDate(last, endText, endTime);
    makeRange(dateText, endText);
}

// An approximate Gregorian year alone with its dual year ("ABT 1725/26"),
// which the reader takes for about either of the two years: the range of
// the two years about, written so that it stays approximate. False for
// another range, and where the dual year would read otherwise (a later year
// of one digit, a year of more than six).
bool writeApproximateDualYear(const ZuvTime& start, const ZuvTime& end, std::wstring& dateText) {
    constexpr int64_t kFirst = 9;
    constexpr int64_t kLast = 999999;
    const auto isAboutAYear = [](const ZuvTime& date) {
        return date.getModifier() == ZuvTimeModifier::MOD_AROUND &&
               date.getPrecision() == ZuvTimePrecision::DATE_YEAR &&
               isIn(date, ZuvCalendarType::Gregorian);
    };
    const int64_t year = start.getAstronomicalYear();
    if (!isAboutAYear(start) || !isAboutAYear(end) || end.getAstronomicalYear() != year + 1 ||
        year < kFirst || year > kLast) {
        return false;
    }
    const std::wstring later = std::to_wstring(year + 1);
    dateText.clear();
    appendQualifier(ZuvTimeModifier::MOD_AROUND, dateText);
    dateText += std::to_wstring(year) + L"/" + later.substr(later.size() - 2);
    return true;
}

}  // namespace

void ZuvGedcomDate(const ZuvTime& date, std::wstring& dateText, std::wstring& timeText) {
    dateText.clear();
    timeText.clear();
    if (date.getPrecision() == ZuvTimePrecision::NONE) return;
    if (!keepsItsCalendar(date) && !isDay(date.getPrecision())) {
        writePeriod(date, dateText, timeText);
        return;
    }
    ZuvTime copy = date;
    // The day of another calendar is written as the Gregorian day: the date
    // printer writes a republican date with Christian years and month words,
    // which no reader could take back.
    if (!keepsItsCalendar(copy)) copy.setCalendar(gregorian(), true);
    // The calendar escape is part of the date that a qualifier goes before.
    static const std::wstring kJulian = escapeOf(L"julian");
    static const std::wstring kFrench = escapeOf(L"french");
    dateText.clear();
    appendQualifier(date.getModifier(), dateText);
    if (isJulian(copy)) {
        dateText += kJulian;
    } else if (isFrenchYear(copy)) {
        dateText += kFrench;
    }
    const char* pattern = dayMonthPattern(copy.getPrecision());
    if (*pattern != '\0') dateText += VwToUpper(copy.format(pattern));
    appendYear(copy, dateText);
    // A time of the hour alone has no minutes to print: it is the hour's
    // first minute, as the reader takes it back.
    if (copy.getPrecision() == ZuvTimePrecision::DATE_TIME_HOUR) {
        timeText = copy.format("HH24") + L":00";
    } else if (hasMinutes(copy.getPrecision())) {
        timeText = copy.format("HH24:MI");
    }
}

void ZuvGedcomEventDate(const ZuvObject& object, std::wstring& dateText, std::wstring& timeText) {
    ZuvGedcomEventDate(object.getWhen(), dateText, timeText);
}

void ZuvGedcomEventDate(const EventTime& when, std::wstring& dateText, std::wstring& timeText) {
    dateText.clear();
    timeText.clear();
    if (!when.isValid()) return;
    if (when.getType() != EventTime::kInterval) {
        ZuvGedcomDate(when.getTime(), dateText, timeText);
        return;
    }
    if (writeApproximateDualYear(when.getBound(0), when.getBound(1), dateText)) return;
    std::wstring endText;
    std::wstring endTime;
    ZuvGedcomDate(when.getBound(0), dateText, timeText);
    ZuvGedcomDate(rangeBound(when.getBound(1), true), endText, endTime);
    // A side that no date can be written for (open, or of a calendar not
    // converted) leaves the other open: the end alone is written as a date
    // "TO" it, the start alone as one "FROM" it. A title that lasts until
    // death is written by its start alone, as it is read.
    const bool untilDeath = when.getBound(1).getModifier() == ZuvTimeModifier::MOD_DEATH;
    if (dateText.empty()) {
        if (endText.empty()) return;
        ZuvTime to = when.getBound(1);
        to.setModifier(ZuvTimeModifier::MOD_TO);
        ZuvGedcomDate(to, dateText, timeText);
    } else if (endText.empty() && !untilDeath) {
        ZuvTime from = when.getBound(0);
        from.setModifier(ZuvTimeModifier::MOD_FROM);
        ZuvGedcomDate(from, dateText, timeText);
    } else if (!endText.empty()) {
        const ZuvTime start = rangeBound(when.getBound(0), false);
        // The reader gives a day that ends a range in the calendar of the
        // start: the day is written in the start's calendar. A coarser end
        // keeps its own, as its first day would end the range too soon.
        ZuvTime end = rangeBound(when.getBound(1), true);
        if (isDay(end.getPrecision())) {
            end.setCalendar(isJulian(start) ? start.getCalendar() : gregorian(), true);
        }
        ZuvGedcomDate(end, endText, endTime);
        ZuvGedcomDate(start, dateText, timeText);
        makeRange(dateText, endText);
    }
}
