/*
 * Checks that lazily made process-wide objects (the output streams, the default message sink, the
 * XML library start-up and the UTF-8 transcoder) come out as one instance when many threads ask
 * for them at once. Each test first tears down or clears the object, so the threads race on making
 * it. It then compares every thread's answer with the first one and restores or releases what it
 * changed.
 */
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/xml_environment.h"
#include "support/concurrent_calls.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using urdal::test::askFromThreads;

// Each test starts from nothing made, so that the threads meet on the making.
TEST(BaseSingletonThreadTest, OneSetUpOfTheStreams) {
    VwIoTerminate();
    const auto answers = askFromThreads([](int index) {
        // Threads start on different streams: each one may be the first use.
        std::array<VwOstream*, 3> streams;
        for (int step = 0; step < 3; ++step) {
            // Rotates the order by thread index: thread 1 asks for which 1, 2, 0, that is vwerr,
            // vwlog, vwout.
            const int which = (index + step) % 3;
            streams[which] = which == 0 ? &vwout() : which == 1 ? &vwerr() : &vwlog();
        }
        return streams;
    });
    for (const auto& streams : answers) {
        EXPECT_EQ(streams, answers.front());
    }
    // The test expects vwout and vwerr to be one and the same object.
    EXPECT_EQ(answers.front()[0], answers.front()[1]);
    VwIoTerminate();
}

TEST(BaseSingletonThreadTest, OneDefaultMessageSink) {
    // The returned sink is kept to be put back at the end; with none installed, the getter must
    // supply a default that is not null.
    VwMessageSink* installed = VwSetMessageSink(nullptr);
    const auto answers = askFromThreads([](int) { return VwGetMessageSink(); });
    for (VwMessageSink* sink : answers) {
        EXPECT_EQ(sink, answers.front());
    }
    EXPECT_NE(answers.front(), nullptr);
    VwSetMessageSink(installed);
}

TEST(BaseSingletonThreadTest, XmlLibrariesStartedOnceAndOneTranscoder) {
    VwXmlReleaseUtf8Transcoder();
    VwXmlTerminate();
    // Every thread must be told the start-up succeeded, including those that found it already
    // done.
    const auto started = askFromThreads([](int) { return VwXmlInitialize(); });
    for (bool start : started) {
        EXPECT_TRUE(start);
    }
    const auto transcoders = askFromThreads([](int) {
        VwXmlCreateUtf8Transcoder();
        return VwXmlUtf8Transcoder();
    });
    for (auto* transcoder : transcoders) {
        EXPECT_EQ(transcoder, transcoders.front());
    }
    EXPECT_NE(transcoders.front(), nullptr);
    VwXmlReleaseUtf8Transcoder();
}

}  // namespace
