/*
 * Round-trip tests for stored dates. A fixed-seed draw gives one random date for every combination
 * of calendar, precision and modifier. These dates are stored twice: once as events written to a
 * UDX database file and read back through `NativeRead`, and once as patterns of "after" filters
 * saved in a workspace file and loaded again. `describe` reduces each date to its modifier,
 * calendar, precision, year and seconds, and the two lists are compared index by index. Open ends
 * and deaths are compared by modifier alone.
 */
#include "native_read_support.h"
#include "timeline/support/random_database.h"

#include "dates/calendar.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {
namespace {

// One date of every calendar, precision and modifier that a stored date has.
std::vector<ZuvTime> everyKindOfDate() {
    // A fixed seed gives the same dates on every run, so a failure can be reproduced.
    Draw draw(45);
    std::vector<ZuvTime> dates;
    for (const ZuvCalendar* calendar : everyCalendar()) {
        for (const ZuvTimePrecision precision : everyPrecision()) {
            for (const ZuvTimeModifier modifier : everyModifier()) {
                dates.push_back(randomDate(draw, calendar, precision, modifier));
            }
        }
    }
    return dates;
}

std::string describe(const ZuvTime& date) {
    // The modifier is compared as its integer value.
    const std::string modifier = std::to_string(static_cast<int>(date.getModifier()));
    // An open end reads as the moment of the read, a death has no date.
    if (date.getModifier() == ZuvTimeModifier::MOD_OPEN ||
        date.getModifier() == ZuvTimeModifier::MOD_DEATH)
        return modifier;
    // Comparing year and seconds separately shows which part of a date was lost when a round trip
    // fails.
    return modifier + ' ' + date.getCalendar()->getName() + ' ' +
           ZuvGetPrecisionName(date.getPrecision()) + ' ' + std::to_string(date.getYear()) + '+' +
           std::to_string(date.getSeconds());
}

void expectSameDates(const std::vector<ZuvTime>& read, const std::vector<ZuvTime>& written) {
    ASSERT_EQ(read.size(), written.size());
    // An empty list would pass the index loop vacuously, so emptiness fails the test here.
    ASSERT_FALSE(written.empty());
    for (size_t index = 0; index < written.size(); ++index) {
        // Dates are matched by position, so the read list must come back in the same order as it
        // was written.
        EXPECT_EQ(describe(read[index]), describe(written[index]));
    }
}

TEST(StoredDatesTest, EveryDateReadsBackFromADatabaseFile) {
    const std::vector<ZuvTime> dates = everyKindOfDate();
    TempDir folder;
    const std::string path = (folder.path() / "dates.udx").string();
    {
        // The written database lives only inside this block, so it is gone before the file is read
        // back.
        FixtureDatabase written("dates");
        for (const ZuvTime& date : dates) {
            ZuvEvent event;
            event.setWhen(EventTime(date));
            written.database().addEvent(event);
        }
        ASSERT_TRUE(ZuvWriteDatabase(written.database(), false, path));
    }
    NativeRead reading;
    ASSERT_TRUE(reading.read(folder.read("dates.udx")));
    std::vector<ZuvTime> read;
    // The events are taken in the order `getEvents` yields them, and this order must match the
    // order they were added.
    for (const auto& [lid, event] : reading.database().getEvents()) {
        read.push_back(event->getWhen().getTime());
    }
    expectSameDates(read, dates);
}

TEST(StoredDatesTest, EveryDateOfAFilterReadsBackFromAWorkspaceFile) {
    const std::vector<ZuvTime> dates = everyKindOfDate();
    TempDir folder;
    ZuvWorkspace workspace((folder.path() / "workspace.xml").string());
    VwRefPtr<ZuvFilter> group(new ZuvFilterGroup(true, true));
    for (const ZuvTime& date : dates) {
        // A filter compares with a date, never with an open end or a death.
        if (date.getModifier() == ZuvTimeModifier::MOD_OPEN ||
            date.getModifier() == ZuvTimeModifier::MOD_DEATH)
            continue;
        static_cast<ZuvFilterGroup*>(group.get())
            ->getFilters()
            .emplace_back(ZuvCreateBasicFilter("strict", "when", ZuvFilterOperator::byName("after"),
                                               ZuvFilterPattern(date)));
    }
    workspace.addFilter("dates", group);
    ASSERT_TRUE(workspace.save());
    // A second workspace reads the file the first one saved, so no state is shared between them
    // except the file.
    ZuvWorkspace loaded(workspace.getPath());
    ASSERT_TRUE(loaded.load(false));
    auto datesOf = [](const ZuvWorkspace& holder) {
        std::vector<ZuvTime> found;
        const auto& members =
            static_cast<const ZuvFilterGroup*>(holder.getFilters().at("dates").get())->getFilters();
        for (const VwRefPtr<ZuvFilter>& member : members) {
            found.push_back(
                static_cast<const ZuvBasicFilter*>(member.get())->getPattern().getDate());
        }
        return found;
    };
    // The loaded filters are compared with the workspace's own filters rather than with `dates`,
    // because the skipped modifiers make the two lists differ in length.
    expectSameDates(datesOf(loaded), datesOf(workspace));
    ZuvOVCacheRepository::releaseInstance();
}

}  // namespace
}  // namespace urdal::test
