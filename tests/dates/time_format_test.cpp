/*
 * Checks how ZuvTimeFormat::scan cuts a pattern into a sequence of handler calls, which
 * RecordingHandler records as strings and the scan helper returns. A run such as ADYYYY or HH24
 * arrives as one token, and each separator character comes as its own call, as the doubled slash
 * shows. A space becomes a blank. A finished non-empty scan ends with an empty separator and then
 * end, while an empty pattern gives only end. When the handler refuses a token, the scan stops
 * with error and gives neither the closing separator nor end.
 */
#include "dates/time_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the calls of the scanner; refuses one chosen token.
class RecordingHandler : public ZuvTimeFormatHandler {
  public:
    explicit RecordingHandler(std::string refused = {}) : refused(std::move(refused)) {}

    void onError() override { calls.push_back("error"); }
    bool onToken(std::string_view token) override {
        calls.push_back("token " + std::string(token));
        // Returning false for the refused token is what makes the scanner report onError and stop.
        return token != refused;
    }
    void onSeparator(std::string_view separator) override {
        calls.push_back("separator " + std::string(separator));
    }
    void onBlank() override { calls.push_back("blank"); }
    void onEnd() override { calls.push_back("end"); }

    std::vector<std::string> calls;

  private:
    std::string refused;
};

std::vector<std::string> scan(const std::string& pattern, const std::string& refused = {}) {
    RecordingHandler handler(refused);
    // The handler is local to this call, so its recorded calls are returned by value.
    ZuvTimeFormat::scan(pattern, handler);
    return handler.calls;
}

using Calls = std::vector<std::string>;

TEST(TimeFormatTest, CutsPatternsIntoTokensAndSeparators) {
    EXPECT_EQ(scan("ADYYYY-MM-DD"), (Calls{"token ADYYYY", "separator -", "token MM", "separator -",
                                           "token DD", "separator ", "end"}));
    EXPECT_EQ(scan("DD MM"), (Calls{"token DD", "blank", "token MM", "separator ", "end"}));
    EXPECT_EQ(scan("-"), (Calls{"separator -", "separator ", "end"}));
    EXPECT_EQ(scan("DD//MM"),
              (Calls{"token DD", "separator /", "separator /", "token MM", "separator ", "end"}));
    EXPECT_EQ(scan(""), (Calls{"end"}));
    // Upper-case T comes through as a separator, and lower-case t as a token.
    EXPECT_EQ(scan("Tt"), (Calls{"separator T", "token t", "separator ", "end"}));
    // The T between date and time is a separator. That gives six tokens, six separators (the last
    // one empty) and end.
    EXPECT_EQ(scan("ADYYYY-MM-DDTHH24:MI:SS").size(), 13u);
}

TEST(TimeFormatTest, RefusedTokenEndsTheScanWithoutEnd) {
    // Nothing follows the refused token except the error call.
    EXPECT_EQ(scan("HH24:MI", "MI"), (Calls{"token HH24", "separator :", "token MI", "error"}));
}

}  // namespace
