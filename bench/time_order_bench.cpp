// What the order of dates costs, in the best of three runs in milliseconds.
//
// "sort <n>": n dates of one calendar, a third each days, months and years,
// sorted with the date comparison (the baseline), with `ZuvTimeOrder`, and by
// places worked out once for each date first; then n dates that mix
// calendars and centuries in, which the date comparison cannot sort (it is
// no order over them), with the order and by places. Prints n and the five
// times.
//
// "layout <n>": a fresh event view in date order over n events, one in
// twenty of them a period of years or a century, so that the view keys its
// periods by date and stacks them in lanes. Prints n and the time.
#include "base/value.h"
#include "bench/arguments.h"
#include "bench/stopwatch.h"
#include "dates/event_time.h"
#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"
#include "dates/time_order.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/model/property_bag.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/time_unit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// A fixed linear congruence, so that runs compare.
class BenchDraw {
  public:
    int below(int bound) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 8) % static_cast<unsigned>(bound));
    }

  private:
    unsigned state_ = 12345;
};

ZuvTime drawDate(BenchDraw& draw, const ZuvCalendar* calendar) {
    const int year = 1000 + draw.below(1000);
    switch (draw.below(3)) {
        case 0:
            return ZuvTime(year, draw.below(360) + 1, true, ZuvTimeModifier::MOD_NONE, calendar);
        case 1:
            return ZuvTime(year, draw.below(12) + 1, false, ZuvTimeModifier::MOD_NONE, calendar);
        default:
            return ZuvTime(year, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE,
                           calendar);
    }
}

// Days, months and years of one calendar.
std::vector<ZuvTime> oneCalendarDates(int count) {
    BenchDraw draw;
    std::vector<ZuvTime> dates;
    dates.reserve(count);
    for (int i = 0; i < count; ++i)
        dates.push_back(drawDate(draw, ZuvGregorianCalendar::instance()));
    return dates;
}

// The same with one date in eight Julian and one in sixteen a century.
std::vector<ZuvTime> mixedDates(int count) {
    BenchDraw draw;
    std::vector<ZuvTime> dates;
    dates.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (draw.below(16) == 0) {
            dates.emplace_back(11 + draw.below(10), 0, ZuvTimePrecision::DATE_CENTURY,
                               ZuvTimeModifier::MOD_NONE, ZuvGregorianCalendar::instance());
        } else {
            dates.push_back(drawDate(draw, draw.below(8) == 0 ? ZuvJulianCalendar::instance()
                                                              : ZuvGregorianCalendar::instance()));
        }
    }
    return dates;
}

template <typename Sort>
double bestOfThree(const std::vector<ZuvTime>& dates, Sort sort) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        std::vector<ZuvTime> copy = dates;
        const BenchClock::time_point start = BenchClock::now();
        sort(copy);
        best = std::min(best, millisecondsSince(start));
        if (!std::is_sorted(copy.begin(), copy.end(), ZuvTimeOrder())) std::abort();
    }
    return best;
}

void sortWithTheComparison(std::vector<ZuvTime>& dates) {
    std::sort(dates.begin(), dates.end(), [](const ZuvTime& a, const ZuvTime& b) { return a < b; });
}

void sortWithTheOrder(std::vector<ZuvTime>& dates) {
    std::sort(dates.begin(), dates.end(), ZuvTimeOrder());
}

void sortByPlaces(std::vector<ZuvTime>& dates) {
    std::vector<std::pair<ZuvTimePlace, uint32_t>> places;
    places.reserve(dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        places.emplace_back(ZuvTimePlace(dates[i]), static_cast<uint32_t>(i));
    }
    std::sort(places.begin(), places.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ZuvTime> sorted;
    sorted.reserve(dates.size());
    for (const auto& [place, index] : places) sorted.push_back(dates[index]);
    dates = std::move(sorted);
}

void benchSorts(int count) {
    const std::vector<ZuvTime> dates = oneCalendarDates(count);
    const double comparison = bestOfThree(dates, sortWithTheComparison);
    const double order = bestOfThree(dates, sortWithTheOrder);
    const double places = bestOfThree(dates, sortByPlaces);
    const std::vector<ZuvTime> mixed = mixedDates(count);
    const double mixedOrder = bestOfThree(mixed, sortWithTheOrder);
    const double mixedPlaces = bestOfThree(mixed, sortByPlaces);
    std::printf("%d %.3f %.3f %.3f %.3f %.3f\n", count, comparison, order, places, mixedOrder,
                mixedPlaces);
}

void markAsPeriod(ZuvEvent& event) {
    event.getProperties().set("period", ZuvPropertyValue(VwValue("true"), false, true, false),
                              true);
}

void fillDatabase(ZuvDatabaseInstance& database, int count) {
    BenchDraw draw;
    for (int i = 0; i < count; ++i) {
        ZuvEvent event;
        event.setName(0, L"event " + std::to_wstring(i));
        const int year = 1000 + draw.below(1000);
        if (draw.below(20) != 0) {
            event.setWhen(EventTime(drawDate(draw, ZuvGregorianCalendar::instance())));
        } else if (draw.below(4) != 0) {
            const std::string last = std::to_string(year + draw.below(30));
            event.setWhen(EventTime("[" + std::to_string(year) + ";" + last + "]"));
            markAsPeriod(event);
        } else {
            event.setWhen(EventTime(ZuvTime(11 + draw.below(10), 0, ZuvTimePrecision::DATE_CENTURY,
                                            ZuvTimeModifier::MOD_NONE, nullptr)));
            markAsPeriod(event);
        }
        database.addEvent(event);
    }
}

void benchLayout(int count) {
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench");
    fillDatabase(group.getDatabase(dbid), count);
    GTimeUnit::createUnits();
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        ZuvOVCache cache(ZuvViewKey("bench", 1));
        cache.setSortCriterion(ZUV_SORT_DATE);
        const BenchClock::time_point start = BenchClock::now();
        cache.remap(group);
        best = std::min(best, millisecondsSince(start));
        if (cache.getRowCount() == 0 || cache.getPeriods().empty()) std::abort();
    }
    std::printf("%d %.3f\n", count, best);
    group.removeDatabase(dbid, false);
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "time_order_bench sort|layout COUNT", 2, 2);
    const bool sorting = arguments.word(1, "job", {"layout", "sort"}) == 1;
    const int count = arguments.wholeNumber(2, "COUNT", 0);
    if (sorting) {
        benchSorts(count);
    } else {
        benchLayout(count);
    }
    return 0;
}
