/*
 * Checks that ZuvApplication::getInstance gives back one object per key even when eight threads
 * ask at once, and that a later call with the same key gives that same object while a different
 * key gives a different one.
 */
#include "timeline/model/application.h"

#include "support/concurrent_calls.h"

#include <gtest/gtest.h>

namespace {

using urdal::test::askFromThreads;

TEST(ApplicationThreadTest, OneObjectPerKeyWhateverThreadAsksFirst) {
    // Threads 0-3 meet on key 0, threads 4-7 on key 1.
    const auto answers =
        askFromThreads([](int index) { return ZuvApplication::getInstance(index < 4 ? 0 : 1); });
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(answers[index], ZuvApplication::getInstance(index < 4 ? 0 : 1));
    }
    EXPECT_NE(answers[0], answers[4]);
}

}  // namespace
