/*
 * Tests the process-wide output, error and log streams: whether they write before and after
 * activation, which targets initialization picks for standard streams, default or named files, how
 * thresholds and levels gate lines, how each kind of value is formatted, and how a circular file
 * is moved aside after its line count. Each test starts and ends by terminating the streams, since
 * the whole process shares them. Output to the console is captured by swapping stream buffers.
 */
#include "base/output_stream.h"

#include "support/run_program.h"
#include "support/working_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Collects what is written to a standard stream while it lives.
class StreamCapture {
  public:
    explicit StreamCapture(std::ostream& stream) : stream_(stream) {
        // rdbuf answers the buffer it replaces, which the destructor puts back.
        saved_ = stream_.rdbuf(captured_.rdbuf());
    }
    ~StreamCapture() { stream_.rdbuf(saved_); }
    std::string text() const { return captured_.str(); }

  private:
    std::ostream& stream_;
    std::ostringstream captured_;
    std::streambuf* saved_;
};

// Terminating before and after each test makes every test start from streams that are neither set
// up nor active.
class OutputStreamTest : public ::testing::Test {
  protected:
    void SetUp() override { VwIoTerminate(); }
    void TearDown() override { VwIoTerminate(); }
};

// Matches a bracketed prefix of a path ending in output_stream.cpp, a comma, a line number and one
// trailing space.
const std::regex kPrefix(R"(\[[^,\]]*output_stream\.cpp,[0-9]+\] )");

TEST_F(OutputStreamTest, DefaultStreamsShareStandardOutputAndWriteOnlyOnceActivated) {
    StreamCapture out(std::cout);
    vwout() << "silent" << vwendl;
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(vwlog().isActive());

    VwIoActivate(true);
    // With standard streams active, error and output are one object, so both lines and the log
    // line land on standard output.
    EXPECT_EQ(&vwerr(), &vwout());
    vwout() << "out" << vwendl;
    vwlog() << "log" << vwendl;
    EXPECT_EQ(out.text(), "out\nlog\n");

    VwIoActivate(false);
    vwerr() << "gone" << vwendl;
    EXPECT_EQ(out.text(), "out\nlog\n");
}

TEST_F(OutputStreamTest, SeparateErrorStreamWritesToStandardError) {
    StreamCapture out(std::cout);
    StreamCapture err(std::cerr);
    // The error line gets the ERROR prefix on standard error, while standard output gets only the
    // notice.
    VwIoInit(true, false, "", "", "", true);
    ASSERT_NE(&vwerr(), &vwout());
    vwerr() << vwerrprefix << "broken" << vwendl;
    EXPECT_EQ(err.text(), "ERROR: broken\n");
    // The prefix ends in a space and the notice begins with one, hence the two spaces.
    EXPECT_TRUE(std::regex_match(out.text(), std::regex(R"(\[.*\]  VWIO initialized\.\n)")));
}

TEST_F(OutputStreamTest, InitOnFilesCreatesTheDefaultFilesActiveAtDebugThreshold) {
    urdal::test::TempDir dir;
    {
        const urdal::test::WorkingFolder cwd(dir.path());
        // With no file names given, the three streams go to vwout.log, vwerr.log and vwlog.log in
        // the working folder.
        VwIoInit(false, false, "", "", "", true);
        for (VwOstream* stream : {&vwout(), &vwerr(), &vwlog()}) {
            EXPECT_TRUE(stream->isActive());
            EXPECT_EQ(stream->getThreshold(), VwLevelDebug);
        }
        vwerr() << "error line" << vwendl;
        vwlog() << "log line" << vwendl;
        // Terminating inside the block lets the files be read once written, and the working folder
        // is restored only after that.
        VwIoTerminate();
    }
    const std::string outText = dir.read("vwout.log");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(outText, match, kPrefix)) << outText;
    EXPECT_EQ(match.position(), 0);
    EXPECT_EQ(match.suffix().str(), " VWIO initialized.\n");
    // Only the output file holds the prefixed notice; the error and log lines are written without
    // a prefix.
    EXPECT_EQ(dir.read("vwerr.log"), "error line\n");
    EXPECT_EQ(dir.read("vwlog.log"), "log line\n");
}

TEST_F(OutputStreamTest, NamedFilesAndSharedErrorStream) {
    urdal::test::TempDir dir;
    const std::string outName = (dir.path() / "trace.dbg").string();
    const std::string logName = (dir.path() / "other.log").string();
    VwIoInit(false, true, outName, "", logName, false);
    EXPECT_EQ(&vwerr(), &vwout());
    VwIoActivate(true);
    vwerr() << "shared" << vwendl;
    vwlog() << "logged" << vwendl;
    VwIoTerminate();
    EXPECT_EQ(dir.read("trace.dbg"), "shared\n");
    EXPECT_EQ(dir.read("other.log"), "logged\n");
}

TEST_F(OutputStreamTest, SecondInitKeepsTheFirstSetUp) {
    StreamCapture out(std::cout);
    VwIoInit(true, true, "", "", "", true);
    VwOstream* first = &vwout();
    // The second call leaves the first streams in place and reports that setup was already done,
    // as the last text written.
    VwIoInit(false, false, "", "", "", false);
    EXPECT_EQ(&vwout(), first);
    EXPECT_TRUE(std::regex_search(out.text(), std::regex(R"(\]  VWIO already initialized\.\n$)")));
}

TEST_F(OutputStreamTest, IncompatibleOptionsAreReportedAndTheFileNamesIgnored) {
    StreamCapture out(std::cout);
    VwIoInit(true, true, "out.log", "err.log", "", true);
    const std::string text = out.text();
    EXPECT_NE(text.find("] use_std_stream and vwout_file/vwerr_file are incompatible.\n"),
              std::string::npos);
    EXPECT_NE(text.find("] vwerr_is_vwout and vwerr_file are incompatible.\n"), std::string::npos);
    // The named files are ignored, so none is created in the working folder.
    EXPECT_FALSE(std::filesystem::exists("out.log"));
    EXPECT_EQ(&vwerr(), &vwout());
}

TEST_F(OutputStreamTest, ThresholdAndLevelGateTheStream) {
    std::ostringstream sink;
    VwOstream& out = vwout();
    out.setStream(&sink);
    out.activate();
    // A line at the default level is hidden under the ERROR threshold (1) and shown under 10, so
    // the default level lies between 2 and 10; after setLevel to INTERNAL0 (20), above 10, lines
    // are hidden again.
    out.setThreshold(VwLevelFromName("ERROR"));
    out << "hidden" << vwendl;
    out.setThreshold(10);
    out << "shown" << vwendl;
    out.setLevel(VwLevelInternal0);
    out << "hidden" << vwendl;
    EXPECT_EQ(sink.str(), "shown\n");

    // A null stream falls back to standard output, and activating it then leaves the stream
    // inactive.
    out.setStream(nullptr);
    out.activate();
    EXPECT_FALSE(out.isActive());
    EXPECT_EQ(&out.getStream(), &std::cout);
}

TEST_F(OutputStreamTest, LevelNamesAreExact) {
    struct Case {
        const char* name;
        int level;
    };
    // Lookup is exact and case-sensitive; a lower-case, empty or unknown name gives 0, the value
    // of SILENT.
    const Case kCases[] = {
        {"SILENT", 0},     {"ERROR", 1},      {"WARNING", 2},    {"APP0", 10},      {"APP1", 11},
        {"INTERNAL0", 20}, {"INTERNAL1", 21}, {"INTERNAL2", 22}, {"INTERNAL3", 23}, {"DEBUG", 100},
        {"debug", 0},      {"", 0},           {"APP2", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VwLevelFromName(c.name), c.level);
    }
}

TEST_F(OutputStreamTest, WritesFormatEveryKindOfValue) {
    std::ostringstream sink;
    VwOstream& out = vwout();
    out.setStream(&sink);
    out.activate();
    // VwFileLine writes the bracketed file and line prefix first; bools print as words.
    VwFileLine(out, "dir/file.cpp", 42)
        << "text" << ' ' << std::string("s") << ' ' << 7 << ' ' << -3L << ' ' << 8u << ' ' << 9UL
        << ' ' << 1.5 << ' ' << 2.5f << ' ' << true << ' ' << false << ' ';
    out << std::hex << 255 << std::dec << ' ';
    out.write("abcdef", 3) << ' ';
    // A null character pointer writes nothing, and wide text is written as narrow bytes.
    out << static_cast<const char*>(nullptr) << L"\u00e9t\u00e9 \U0001F600" << vwflush;
    EXPECT_EQ(sink.str(),
              "[dir/file.cpp,42] text s 7 -3 8 9 1.5 2.5 true false ff abc \xC3\xA9t\xC3\xA9 "
              "\xF0\x9F\x98\x80");
}

TEST_F(OutputStreamTest, CircularFileIsMovedAsideAfterItsMaximum) {
    urdal::test::TempDir dir;
    const std::string name = (dir.path() / "trace.log").string();
    VwOstream& out = vwout();
    out.activate();
    // With a maximum of 3 lines, the third line moves the file to the .old name and starts it
    // empty, so "four" opens the new file.
    out.setCircular(3, name);
    for (const char* line : {"one", "two", "three"}) out << line << vwendl;
    EXPECT_EQ(dir.read("trace.log.old"), "one\ntwo\nthree\n");
    EXPECT_EQ(dir.read("trace.log"), "");
    out << "four" << vwendl;
    EXPECT_EQ(dir.read("trace.log"), "four\n");

    // A maximum of 1 moves the file aside after each line, and the .old file is replaced, so it
    // holds only "five".
    out.setCircular(1, name);
    out << "five" << vwendl;
    EXPECT_EQ(dir.read("trace.log.old"), "five\n");
    out.unsetCircular();
    // After unsetting, writing goes on in the same file; "seven\n" followed by vwendl leaves an
    // empty line.
    out << "six" << vwendl << "seven\n" << vwendl;
    EXPECT_EQ(dir.read("trace.log"), "six\nseven\n\n");
}

TEST_F(OutputStreamTest, LinesFromSeveralThreadsArriveWholeInARotatingFile) {
    urdal::test::TempDir dir;
    const std::string name = (dir.path() / "trace.log").string();
    VwOstream& out = vwout();
    out.activate();
    // Six threads of 250 lines make 1,500: the first 1,000 go aside into the .old file and 500
    // stay in the new one.
    out.setCircular(1000, name);
    constexpr int kThreads = 6;
    constexpr int kLines = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                VwFileLine(vwout(), "t.cpp", t) << "line " << i << " of " << t << vwendl;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    out.unsetCircular();
    // Points the shared stream back at standard output, away from the file just checked.
    out.setStream(&std::cout);

    // The first thousand lines were moved aside, the rest follow in the new file.
    const auto linesOf = [&dir](const std::string& fileName) {
        std::vector<std::string> lines;
        std::istringstream text(dir.read(fileName));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    };
    std::vector<std::string> lines = linesOf("trace.log.old");
    EXPECT_EQ(lines.size(), 1000u);
    const std::vector<std::string> rest = linesOf("trace.log");
    lines.insert(lines.end(), rest.begin(), rest.end());
    ASSERT_EQ(lines.size(), size_t{kThreads * kLines});
    // A whole line has the thread number in its prefix and the same number in its text; any line
    // split or interleaved by another thread fails this.
    const std::regex wholeLine(R"(\[t\.cpp,(\d)\] line (\d+) of (\d))");
    std::vector<int> nextOfThread(kThreads, 0);
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, wholeLine)) << line;
        EXPECT_EQ(match[3], match[1]) << line;
        // Each thread's lines must come in order, 0 through 249, counted per thread.
        EXPECT_EQ(std::stoi(match[2]), nextOfThread[std::stoi(match[1])]++) << line;
    }
}

TEST_F(OutputStreamTest, EmptyCircularNameKeepsTheStreamWhereItWas) {
    StreamCapture err(std::cerr);
    std::ostringstream sink;
    VwOstream& out = vwout();
    out.setStream(&sink);
    out.activate();
    // An empty name is refused with a message on standard error, and the stream keeps its earlier
    // target.
    out.setCircular(3, "");
    out << "still here" << vwendl;
    EXPECT_EQ(sink.str(), "still here\n");
    EXPECT_EQ(err.text(), "VW(Ostream)::setCircular: Empty passed circular file name.\n");
}

TEST_F(OutputStreamTest, TerminateLetsTheNextUseStartAfresh) {
    VwIoActivate(true);
    VwIoTerminate();
    // Terminating leaves the output stream inactive, even after activation.
    EXPECT_FALSE(vwout().isActive());
    VwIoSetTraced(true);
    // Turning tracing on makes any name traced, and turning it off makes none traced.
    EXPECT_TRUE(VwIoIsTraced("any"));
    VwIoSetTraced(false);
    EXPECT_FALSE(VwIoIsTraced("any"));
}

}  // namespace
