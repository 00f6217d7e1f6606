#pragma once

#include "dates/event_time.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/event.h"

#include <string>

// Fills a database with `count` events named "event <i>", each on a day of
// March between the years 1000 and 1999. Years and days are spread by a fixed
// linear congruence, so that runs compare.
inline void fillBenchDatabase(ZuvDatabaseInstance& database, int count) {
    unsigned state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        const int year = 1000 + static_cast<int>(state >> 8) % 1000;
        const int day = 1 + static_cast<int>(state >> 20) % 28;
        ZuvEvent event;
        event.setName(0, L"event " + std::to_wstring(i));
        event.setWhen(
            EventTime(std::to_string(year) + "/03/" + std::to_string(day), "ADYYYY/MM/DD"));
        database.addEvent(event);
    }
}
