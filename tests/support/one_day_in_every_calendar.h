#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace urdal::test {

// A day as one calendar writes it: the calendar's key and the day's numbers
// in that calendar.
struct CalendarDay {
    const char* calendar;
    int year;
    int month;
    int day;

    // As the pattern "DD/MM/YYYY" reads it, the year as it stands: "18/02/8".
    std::string dayFirst() const { return format("%02d/%02d/%d", day, month, year); }
    // As the pattern "ADYYYY-MM-DD" reads it: "8-02-18".
    std::string yearFirst() const { return format("%d-%02d-%02d", year, month, day); }

  private:
    static std::string format(const char* pattern, int first, int second, int third) {
        char text[40];
        std::snprintf(text, sizeof text, pattern, first, second, third);
        return text;
    }
};

// One day, 18 Brumaire of the republican year VIII (9 November 1799), written
// in each calendar the system has, in the order of the calendar registry.
inline constexpr CalendarDay kOneDayInEveryCalendar[] = {
    {"gregorian", 1799, 11, 9}, {"julian", 1799, 10, 29}, {"indian", 1721, 8, 18},
    {"french", 8, 2, 18},       {"islamic", 1214, 6, 11},
};

// That day as the calendar of the key writes it.
inline const CalendarDay& oneDayIn(std::string_view calendar) {
    for (const CalendarDay& day : kOneDayInEveryCalendar) {
        if (day.calendar == calendar) return day;
    }
    throw std::invalid_argument("no day written in the calendar " + std::string(calendar));
}

}  // namespace urdal::test
