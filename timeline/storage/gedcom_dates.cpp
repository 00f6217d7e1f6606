#include "timeline/storage/gedcom_dates.h"

#include "base/string_utils.h"
#include "dates/calendar.h"
#include "dates/event_time.h"
#include "timeline/model/object.h"

#include <cstdint>
#include <string>

namespace {

const wchar_t* modifierPrefix(ZuvTimeModifier modifier) {
    switch (modifier) {
        case ZuvTimeModifier::MOD_AROUND:
            return L"ABT ";
        case ZuvTimeModifier::MOD_BEFORE:
            return L"BEF ";
        case ZuvTimeModifier::MOD_AFTER:
            return L"AFT ";
        case ZuvTimeModifier::MOD_FROM:
            return L"FROM ";
        case ZuvTimeModifier::MOD_TO:
            return L"TO ";
        default:
            return L"";
    }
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

// The year counted with a year 0, as the reader takes it back; that year (1
// BC) takes four digits, since a lone "0" is no year to the reader.
void appendYear(const ZuvTime& date, std::wstring& text) {
    const int64_t year = date.getAstronomicalYear();
    text += year == 0 ? L"0000" : std::to_wstring(year);
}

// Written with its escape; any other calendar is written as the Gregorian
// day.
bool isJulian(const ZuvTime& date) {
    return date.getCalendar() != nullptr && date.getCalendar()->getName() == "julian";
}

bool hasMinutes(ZuvTimePrecision precision) {
    return precision == ZuvTimePrecision::DATE_TIME_MINUTE ||
           precision == ZuvTimePrecision::DATE_TIME;
}

}  // namespace

void ZuvGedcomDate(const ZuvTime& date, std::wstring& dateText, std::wstring& timeText) {
    dateText.clear();
    timeText.clear();
    if (date.getPrecision() == ZuvTimePrecision::NONE) return;
    ZuvTime copy = date;
    const std::string calendar = copy.getCalendar() ? copy.getCalendar()->getName() : "gregorian";
    // The date printer writes a republican date with Christian years and
    // month words, which no reader could take back: it goes as the
    // Gregorian day, like the dates of the other calendars.
    if (calendar == "julian") {
        dateText = L"@#DJULIAN@ ";
    } else if (calendar != "gregorian") {
        copy.setCalendar(ZuvCalendar::find("gregorian"), true);
    }
    dateText += modifierPrefix(date.getModifier());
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
    // A range holds plain dates: a qualifier inside it ("BET FROM 1950 AND
    // ...") is no GEDCOM date, and the reader would lose the whole range.
    const auto plainDate = [](const ZuvTime& bound, std::wstring& text, std::wstring& time) {
        ZuvTime plain = bound;
        if (*modifierPrefix(plain.getModifier()) != L'\0') {
            plain.setModifier(ZuvTimeModifier::MOD_NONE);
        }
        ZuvGedcomDate(plain, text, time);
    };
    std::wstring endText;
    std::wstring endTime;
    ZuvGedcomDate(when.getBound(0), dateText, timeText);
    plainDate(when.getBound(1), endText, endTime);
    // An open or undated side leaves the other alone: a title that lasts
    // until death is written by its start, as it is read.
    if (dateText.empty()) {
        // The end alone, written as a date "TO" it is read back.
        if (endText.empty()) return;
        ZuvTime to = when.getBound(1);
        to.setModifier(ZuvTimeModifier::MOD_TO);
        ZuvGedcomDate(to, dateText, timeText);
    } else if (!endText.empty()) {
        // The reader takes both dates in the calendar of the first: the end
        // is written in that calendar, the same day.
        ZuvTime end = when.getBound(1);
        end.setCalendar(ZuvCalendar::find(isJulian(when.getBound(0)) ? "julian" : "gregorian"),
                        true);
        plainDate(end, endText, endTime);
        plainDate(when.getBound(0), dateText, timeText);
        dateText = L"BET " + dateText + L" AND " + endText;
    }
}
