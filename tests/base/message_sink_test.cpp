/*
 * Tests the console message sink and the process-wide sink slot. A redirect swaps the buffers of
 * the three standard streams for string streams, so each test can feed a sink's answer and read
 * what it printed. The tests cover where info, warning and error lines go, how ask reads a yes,
 * and how installing and removing a sink falls back to a console default.
 */
#include "base/message_sink.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// Puts the console's standard streams on strings for the span of a test.
class ConsoleRedirect {
  public:
    // Members are built in the order they are declared, so in, out and err exist before their
    // buffers are swapped in here.
    explicit ConsoleRedirect(const std::string& input)
        : in(input),
          oldIn(std::cin.rdbuf(in.rdbuf())),
          oldOut(std::cout.rdbuf(out.rdbuf())),
          oldErr(std::cerr.rdbuf(err.rdbuf())) {}
    ~ConsoleRedirect() {
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
        // Clears the end and fail flags a test's read may leave on std::cin, so later reads of the
        // real console do not start failed.
        std::cin.clear();
    }

    std::istringstream in;
    std::ostringstream out, err;

  private:
    std::streambuf* oldIn;
    std::streambuf* oldOut;
    std::streambuf* oldErr;
};

TEST(ConsoleMessageSinkTest, MessagesGoToTheStandardStreamsWithOneLineEnd) {
    ConsoleRedirect console("");
    VwConsoleMessageSink sink;
    sink.info("found 3 dates", 0);
    sink.warning("careful", 0);
    sink.error("two lines\nof error", 0);
    EXPECT_EQ(console.out.str(), "found 3 dates\n");
    EXPECT_EQ(console.err.str(), "careful\ntwo lines\nof error\n");
}

TEST(ConsoleMessageSinkTest, OnlyALowerCaseYIsYes) {
    struct Case {
        const char* input;
        bool yes;
        const char* left;
    };
    // Leading whitespace is skipped and only one character is taken: "yes\n" answers yes and
    // leaves "es\n", while whitespace-only input is consumed to the end and answers no.
    const Case cases[] = {
        {"  y\n", true, "\n"}, {"Y\n", false, "\n"}, {"yes\n", true, "es\n"},
        {"n\n", false, "\n"},  {"", false, ""},      {"\n\t\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ConsoleRedirect console(c.input);
        VwConsoleMessageSink sink;
        EXPECT_EQ(sink.ask(std::string("Overwrite?"), 0), c.yes);
        EXPECT_EQ(console.err.str(), "Overwrite?\n(y/n): ");
        std::string rest((std::istreambuf_iterator<char>(console.in)), {});
        EXPECT_EQ(rest, c.left);
    }
}

TEST(ConsoleMessageSinkTest, WideQuestionsShowTheirTextAndPromptOnStandardError) {
    ConsoleRedirect console("y");
    VwConsoleMessageSink sink;
    EXPECT_TRUE(sink.ask(std::wstring(L"Fusionner la base « Été » ?"), 0));
    EXPECT_EQ(console.err.str(),
              "Fusionner la base \xC2\xAB \xC3\x89t\xC3\xA9 \xC2\xBB ?\n(y/n): ");
}

TEST(MessageSinkTest, DefaultSinkAndReplacement) {
    // Setting answers the sink installed before; with none installed it answers null, yet getting
    // still gives a console sink. The installed sink is saved here and put back at the end, so
    // other tests keep theirs.
    VwMessageSink* installedBefore = VwSetMessageSink(nullptr);
    EXPECT_EQ(VwSetMessageSink(nullptr), nullptr);
    VwMessageSink* console = VwGetMessageSink();
    ASSERT_NE(console, nullptr);
    EXPECT_NE(dynamic_cast<VwConsoleMessageSink*>(console), nullptr);

    VwConsoleMessageSink mine;
    EXPECT_EQ(VwSetMessageSink(&mine), console);
    EXPECT_EQ(VwGetMessageSink(), &mine);
    EXPECT_EQ(VwSetMessageSink(nullptr), &mine);
    EXPECT_EQ(VwGetMessageSink(), console);
    VwSetMessageSink(installedBefore);
}

}  // namespace
