/*
 * Tests the error code names of VwException and the process-wide VwKeyServer singleton. The server
 * hands out increasing ids and maps ids to keys and back, keys to pointers, and keys to parents.
 * Because every test in the process shares the server, most tests compare ids with one another
 * rather than with fixed numbers. The exception is a death test that runs in a freshly started
 * child. Failures are expected to log a line and then throw a VwException, whose code the
 * thrownCode helper returns.
 */
#include "base/key_server.h"
#include "base/exception.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// toString(true) prints a key as class:id, so keyOf(7, 3) prints 3:7.
VwKey keyOf(int id, int classId, int serial = 0) {
    VwKey key(id, classId);
    key.setSerial(serial);
    return key;
}

// The code that the call throws, -1 when it throws nothing.
template <typename Call>
int thrownCode(Call call) {
    // Only VwException is caught; any other exception leaves the test.
    try {
        call();
    } catch (const VwException& exception) {
        return exception.getCode();
    }
    return -1;
}

TEST(ErrorCodeTest, NamesAndPrinting) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0, "UNKNOWN"},          {1, "CYCLIC_REF"},         {10, "BAD_ID"},
        {11, "BAD_KEY"},         {12, "BAD_DATA"},          {13, "BAD_PARAM"},
        {100, "NO_IMPL"},        {101, "NULL_REF"},         {200, "SYSTEM_ERROR"},
        {300, "SEMANTIC_ERROR"}, {400, "REPOSITORY_ERROR"}, {2, "UNKNOWN"},
        {-1, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(VwErrorCodeName(c.code), c.name);
    }
    urdal::test::LogCapture log;
    vwout() << VwException(101);
    EXPECT_EQ(log.text(), "[NULL_REF]");
}

TEST(KeyServerTest, FirstIdsOfARunAreOneAndTwo) {
    // The threadsafe style starts a new copy of the test binary to run the body, so the singleton
    // has handed out no ids yet and the first two must be 1 and 2.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            VwKeyServer& server = VwKeyServer::get();
            const bool fresh =
                server.GenerateUniqueId(VwKey()) == 1 && server.GenerateUniqueId(VwKey()) == 2;
            std::exit(fresh ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// An id made for an undefined key has no key behind it, so getKey throws BAD_ID. The next id is
// one higher and maps to its key whatever the serial.
TEST(KeyServerTest, RecordsDefinedKeysWithTheirIds) {
    VwKeyServer& server = VwKeyServer::get();
    const int undefinedId = server.GenerateUniqueId(VwKey());
    EXPECT_EQ(thrownCode([&] { server.getKey(undefinedId); }), VwErrorBadId);

    const int id = server.GenerateUniqueId(keyOf(7, 3, 1));
    EXPECT_EQ(id, undefinedId + 1);
    EXPECT_EQ(server.getKey(id).toString(true), "3:7");
    EXPECT_EQ(server.getId(keyOf(7, 3, 99)), id);  // the serial plays no part

    // assignSerial takes the next id from the server, so the serial is one above the last id, and
    // getId finds the key under it.
    VwKey assigned(8, 3);
    assigned.assignSerial();
    EXPECT_EQ(assigned.getSerial(), id + 1);
    EXPECT_EQ(server.getId(assigned), id + 1);
}

// A pointer registered with a key gives that key back and is logged, and setting a parent twice
// keeps the latest one.
TEST(KeyServerTest, PointersAndParents) {
    VwKeyServer& server = VwKeyServer::get();
    const int object = 0;
    urdal::test::LogCapture log;
    server.keyForPointer(keyOf(4, 2), &object);
    EXPECT_EQ(server.getKey(&object).toString(true), "2:4");
    EXPECT_NE(log.text().find("] key=2:4,p=0x"), std::string::npos);
    EXPECT_NE(log.text().find("> VW(KeyServer)::keyForPointer() ["), std::string::npos);

    server.setParentKey(keyOf(4, 2), keyOf(1, 1));
    EXPECT_EQ(server.getParentKey(keyOf(4, 2)).toString(true), "1:1");
    server.setParentKey(keyOf(4, 2), keyOf(2, 1));
    EXPECT_EQ(server.getParentKey(keyOf(4, 2)).toString(true), "1:2");
}

// Each case must throw its code and log a THROW line that names it. When lineBefore is set, that
// explaining line comes first; otherwise the THROW line is the first line logged.
TEST(KeyServerTest, FailuresAreLoggedThenThrown) {
    VwKeyServer& server = VwKeyServer::get();
    const int unknownObject = 0;
    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
        const char* lineBefore;
    };
    const Case cases[] = {
        {"no parent", [&] { server.getParentKey(keyOf(999, 9)); }, VwErrorBadKey,
         "No parent for key."},
        {"undefined parent query", [&] { server.getParentKey(VwKey()); }, VwErrorBadKey,
         "Key is undefined."},
        {"undefined parent", [&] { server.setParentKey(keyOf(1, 1), VwKey()); }, VwErrorBadKey,
         "Key is undefined."},
        {"null pointer", [&] { server.keyForPointer(keyOf(1, 1), nullptr); }, VwErrorNullRef,
         "Pointer is null."},
        {"unknown pointer", [&] { server.getKey(&unknownObject); }, VwErrorNullRef, nullptr},
        {"unknown key", [&] { server.getId(keyOf(998, 9)); }, VwErrorBadKey, nullptr},
        {"unknown id", [&] { server.getKey(-5); }, VwErrorBadId, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        urdal::test::LogCapture log;
        EXPECT_EQ(thrownCode(c.call), c.code);
        const std::string throwLine = std::string("] [THROW] [") + VwErrorCodeName(c.code) + "]\n";
        const std::string text = log.text();
        ASSERT_NE(text.find(throwLine), std::string::npos) << text;
        if (c.lineBefore) {
            EXPECT_LT(text.find(std::string("] ") + c.lineBefore + "\n"), text.find(throwLine));
        } else {
            EXPECT_EQ(text.find("] [THROW]"), text.find("] "));  // nothing before it
        }
    }
}

// After VwIoTerminate the log streams are shut, yet a failing getKey still throws its code.
TEST(KeyServerTest, InactiveStreamsStillThrow) {
    VwIoTerminate();
    EXPECT_EQ(thrownCode([] { VwKeyServer::get().getKey(-6); }), VwErrorBadId);
}

}  // namespace
