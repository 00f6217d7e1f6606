// Date texts are read by format patterns given on the command line and in
// files: the first line of the input is the pattern, the rest the text. The
// numeric day patterns' own reader and writer must agree with the parser and
// the printer, and what such a pattern writes must read back as the day it
// was, so any difference is a crash here.
#include "base/text_transcoding.h"
#include "dates/calendar_registry.h"
#include "dates/day_pattern.h"
#include "dates/time_value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Whether the day pattern's text reads back in the calendar: its numbers are
// the calendar's own, but for the year of "YYYY", which is the Christian one.
bool readsBack(const ZuvCalendar& calendar, const ZuvDayPattern& days) {
    const auto type = static_cast<ZuvCalendarType>(calendar.getType());
    return days.canRead() && (days.canWrite() || type == ZuvCalendarType::Gregorian ||
                              type == ZuvCalendarType::Julian);
}

void checkCalendar(const ZuvCalendar& calendar, std::string_view text,
                   const ZuvCompiledFormat& format, const ZuvDayPattern& days) {
    ZuvTime date;
    date.parse(text, format, ZuvTimeModifier::MOD_NONE, &calendar);
    if (days.canRead()) {
        ZuvDayDate read{};
        const bool readable = days.read(text, calendar, read) &&
                              !calendar.isBeforeFirstDay(calendar.dayNumberOf(read));
        if (readable != date.isValid() ||
            (readable && (read.year != date.getYear() || read.month != date.getMonth() ||
                          read.day != date.getDay()))) {
            __builtin_trap();
        }
    }
    if (!date.isValid()) {
        return;
    }
    std::wstring written;
    date.format(format, written);
    // The year 0 of a calendar that has none ("000000" of the Gregorian) has
    // no text that reads back.
    if (readsBack(calendar, days) && date.getPrecision() == ZuvTimePrecision::DATE &&
        !date.namesYearZero()) {
        ZuvTime again;
        again.parse(VwWideToLocal(written), format, ZuvTimeModifier::MOD_NONE, &calendar);
        if (again != date) {
            __builtin_trap();
        }
    }
    if (days.canWrite() && date.getPrecision() == ZuvTimePrecision::DATE) {
        const ZuvDayDate numbers = {date.getYear(), date.getMonth(), date.getDay()};
        std::string direct(days.longest(), '\0');
        direct.resize(static_cast<size_t>(days.write(numbers, direct.data()) - direct.data()));
        if (direct != VwWideToLocal(written)) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos) {
        return 0;
    }
    const ZuvCompiledFormat format(input.substr(0, lineEnd));
    const ZuvDayPattern days(format);
    for (const ZuvCalendarEntry& entry : ZuvCalendars()) {
        checkCalendar(*entry.instance(), input.substr(lineEnd + 1), format, days);
    }
    return 0;
}
