#include "native_read_support.h"
#include "support/nobodys_file_access.h"
#include "support/watched_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

const std::string kEvents =
    group("event",
          "<object id=\"1\"><name lg=\"en\" val=\"One\"/><dating>"
          "<date-time format=\"ADYYYY\">1900</date-time></dating></object>"
          "<object id=\"2\"><name lg=\"en\" val=\"Two\"/><dating/></object>");

std::string laughs() {
    std::string doctype = "<!DOCTYPE database [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 12; ++i) {
        doctype += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) doctype += "&l" + std::to_string(i - 1) + ";";
        doctype += "\">";
    }
    return doctype +
           "]><database version=\"1.4\" uname=\"u\"><name lg=\"en\">&l12;</name></database>";
}

struct FailureCase {
    const char* name;
    std::string xml;
    // Where the read stopped, and the start of what the report says of it.
    int line;
    int column;
    const char* cause;
};

std::vector<FailureCase> failureCases() {
    const std::string whole = udx(kEvents);
    return {
        {"truncated", whole.substr(0, whole.size() / 2), 2, 120, "SAX Parser error: "},
        {"truncated before the root ends", udx(kEvents).substr(0, whole.size() - 5), 2, 269,
         "SAX Parser error: "},
        {"malformed", udx("<group object-type-name=\"event\"><object id=\"1\"></group>"), 2, 109,
         "SAX Parser error: "},
        {"empty file", "", 1, 1, "SAX Parser error: "},
        {"not XML", std::string("\x00\x01\xff\xfe garbage", 12), 1, 1, "SAX Parser error: "},
        {"wrong root", "<Database version=\"1.4\"/>", 1, 26, "Missing ur-dal database markup."},
        {"prefixed root", "<udx:database xmlns:udx=\"urn:x\" version=\"1.4\"/>", 1, 48,
         "Missing ur-dal database markup."},
        {"unknown version", "<database version=\"1.5\"/>", 1, 26, "Invalid database version: 1.5"},
        {"version with a blank", "<database version=\"1.4 \"/>", 1, 27,
         "Invalid database version: 1.4 "},
        {"unknown calendar",
         udx(group("event",
                   "<object id=\"1\"><dating>\n<date-time format=\"ADYYYY\" "
                   "calendar=\"klingon\">1900</date-time></dating></object>")),
         3, 47, "Unknown calendar: klingon"},
        {"unsupported old time type",
         "<database version=\"1.1\"><events><event id=\"1\"><when typ=\"3\"/></event></events>"
         "</database>",
         1, 62, "Unsupported time type: 3"},
        {"entity expansion", laughs(), 1, 777, "SAX Parser error: "},
        {"content after the root", udx(kEvents) + "<database version=\"1.4\"/>", 2, 278,
         "SAX Parser error: "},
    };
}

// One report for each, naming the file and where in it the read stopped.
TEST(NativeReadFailure, BadFilesAreReportedAndLeaveTheDatabaseUnloaded) {
    FixtureDatabase bystander("bystander");
    bystander.addEvent(L"Kept", "1900");
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        NativeRead r;
        EXPECT_FALSE(r.read(c.xml));
        const std::string place = r.database().getPath() + ", line " + std::to_string(c.line) +
                                  ", column " + std::to_string(c.column) + ": ";
        ASSERT_EQ(r.sink.errors.size(), 1u);
        EXPECT_EQ(r.sink.errors.front().rfind(place + c.cause, 0), 0u) << r.sink.errors.front();
        EXPECT_TRUE(r.database().getEvents().empty());
        EXPECT_TRUE(r.database().getProperties().getMap().empty() ||
                    !r.database().getProperties().has("format"));
        EXPECT_TRUE(r.database().isUnloaded());
        EXPECT_FALSE(r.database().isNew());
        EXPECT_FALSE(r.database().isModified());
        EXPECT_EQ(r.progress.finishes, 1);
    }
    ASSERT_EQ(bystander.database().getEvents().size(), 1u);
    EXPECT_EQ(bystander.database().getEvents().begin()->second->getName(0), L"Kept");
}

TEST(NativeReadFailure, ExternalEntitiesAndDoctypesReachNothing) {
    const std::string secret = TempDir().write("secret.txt", "classified").string();
    NativeRead r;
    const bool read = r.read(
        "<!DOCTYPE database SYSTEM \"http://127.0.0.1:9/x.dtd\" [<!ENTITY s "
        "SYSTEM \"file://" +
        secret + "\">]><database version=\"1.4\" uname=\"u\">" +
        group("event",
              "<object id=\"1\"><name lg=\"en\" val=\"&s;\"/>"
              "<dating/></object>") +
        "</database>");
    if (read) {
        EXPECT_EQ(r.database().getUri(), "u");
        EXPECT_EQ(r.object(1, ZUV_EVENT)->getName(0).find(L"classified"), std::wstring::npos);
    } else {
        EXPECT_FALSE(r.sink.errors.empty());
    }
}

TEST(NativeReadFailure, DeepNestingIsSkippedOrRefused) {
    for (const std::string& content :
         {nested(50000), group("event", "<object id=\"1\">" + nested(50000) + "</object>")}) {
        NativeRead r;
        if (r.read(udx(content))) continue;
        EXPECT_FALSE(r.sink.errors.empty());
    }
}

TEST(NativeReadFailure, MissingFileIsReported) {
    NativeRead r;
    r.database().setPath((r.folder.path() / "absent.udx").string());
    EXPECT_FALSE(ZuvRepository::getInstance()->read(r.database(), &r.progress));
    ASSERT_EQ(r.sink.errors.size(), 1u);
    EXPECT_NE(r.sink.errors.front().find("absent.udx"), std::string::npos);
    EXPECT_TRUE(r.database().isUnloaded());
}

// A file that the system will not open is reported with the system's cause,
// after the file's name: the permission bits of the file or of its folder, or
// the descriptors the process may hold, all taken. The bits refuse the file's
// owner as well as everyone else, so that they hold for whichever user runs
// the test (root reads as nobody).
TEST(NativeReadFailure, AFileThatCannotBeOpenedIsReportedWithTheSystemsCause) {
    struct Case {
        const char* name;
        fs::perms folder;
        fs::perms file;
        const char* said;  // before the path
    } const kCases[] = {
        {"a file that nobody may read", fs::perms::all, fs::perms::none, ""},
        {"a folder that nobody may search", fs::perms::owner_read | fs::perms::owner_write,
         fs::perms::owner_all, "Cannot open database file: "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        NativeRead r;
        const std::string path = r.folder.write("db.udx", udx(kEvents)).string();
        r.database().setPath(path);
        // The file first: once its folder may not be searched, it cannot be reached.
        fs::permissions(path, c.file);
        fs::permissions(r.folder.path(), c.folder);
        bool read = true;
        bool locked = false;
        {
            const NobodysFileAccess nobody;
            const int descriptor = ::open(path.c_str(), O_RDONLY);
            locked = descriptor < 0;
            if (descriptor >= 0) ::close(descriptor);
            if (locked) read = ZuvRepository::getInstance()->read(r.database(), &r.progress);
        }
        fs::permissions(r.folder.path(), fs::perms::owner_all);
        fs::permissions(path, fs::perms::owner_all);
        if (!locked) GTEST_SKIP() << "permission bits do not stop this user's reads";
        EXPECT_FALSE(read);
        EXPECT_EQ(r.sink.errors, std::vector<std::string>{c.said + path + ": Permission denied"});
        EXPECT_TRUE(r.database().isUnloaded());
    }
}

// The read takes one descriptor, the one that every part of the file is read
// through: with none free the file is refused with the system's cause, with
// one it is read whole.
TEST(NativeReadFailure, AFileThatCannotBeOpenedForWantOfDescriptorsSaysSo) {
    {
        // The sanitizers' type checks open descriptors of their own the first
        // time they meet a type: a read that fails and one that succeeds let
        // them meet the types of both, before descriptors run short.
        NativeRead warmUp;
        warmUp.database().setPath(warmUp.folder.write("junk.udx", "not a database").string());
        EXPECT_FALSE(ZuvRepository::getInstance()->read(warmUp.database(), &warmUp.progress));
        EXPECT_TRUE(warmUp.read(udx(kEvents)));
    }
    for (const int free : {0, 1}) {
        SCOPED_TRACE(free);
        NativeRead r;
        const std::string path = r.folder.write("db.udx", udx(kEvents)).string();
        r.database().setPath(path);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const int lowestFree = ::dup(0);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit held = limit;
        held.rlim_cur = static_cast<rlim_t>(lowestFree + free);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &held), 0);
        const bool read = ZuvRepository::getInstance()->read(r.database(), &r.progress);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_EQ(read, free > 0);
        if (free == 0) {
            EXPECT_EQ(r.sink.errors, std::vector<std::string>{path + ": Too many open files"});
            EXPECT_TRUE(r.database().isUnloaded());
        } else {
            EXPECT_EQ(r.sink.errors, std::vector<std::string>{});
            EXPECT_EQ(r.database().getEvents().size(), 2u);
        }
    }
}

// A file whose reads fail midway, as on a failing disk, is reported with the
// system's cause, as one that cannot be opened is.
TEST(NativeReadFailure, AFileWhoseReadsFailIsReportedWithTheSystemsCause) {
    std::string events;
    for (int id = 1; events.size() < 200'000; ++id) {
        events += "<object id=\"" + std::to_string(id) +
                  "\"><name lg=\"en\" val=\"Event\"/><dating/></object>\n";
    }
    NativeRead r;
    const std::string path = r.folder.write("db.udx", udx(group("event", events))).string();
    r.database().setPath(path);
    bool read = true;
    {
        const FailingReads failing(path, 100'000, EIO);
        read = ZuvRepository::getInstance()->read(r.database(), &r.progress);
        EXPECT_GT(failing.failed(), 0);
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(r.sink.errors, std::vector<std::string>{path + ": Input/output error"});
    EXPECT_TRUE(r.database().isUnloaded());
    EXPECT_TRUE(r.database().getEvents().empty());
}

}  // namespace
}  // namespace urdal::test
