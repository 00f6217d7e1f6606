#include "native_read_support.h"

#include "timeline/model/database_group.h"
#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

// An interval with one side open keeps that side open through a write and a
// read: neither bound stands in for the other.
TEST(NativeIntervalTest, OpenSidesOfAnIntervalStayOpen) {
    for (const char* when : {"[;1914]", "[1914;]", "[1900;1914]"}) {
        SCOPED_TRACE(when);
        TempDir folder;
        const std::string path = (folder.path() / "interval.udx").string();
        {
            FixtureDatabase written("interval");
            written.addEvent(L"War", when);
            ASSERT_TRUE(ZuvWriteDatabase(written.database(), false, path));
        }
        NativeRead reading;
        ASSERT_TRUE(reading.read(folder.read("interval.udx")));
        const auto& events = reading.database().getEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events.begin()->second->getWhen().toString(), when);
    }
}

}  // namespace
}  // namespace urdal::test
