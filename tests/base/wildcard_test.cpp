/*
 * Tests a shell-style wildcard that becomes an anchored expression, as "*" becomes ".*", "?"
 * becomes "." and a dot is escaped. KyxRegComp compiles the expression into a list of elements:
 * literal runs, one-any and many-any-until-literal. Matching walks those elements over the whole
 * text without backtracking. Malformed expressions are logged, and a wildcard that failed to
 * compile matches everything.
 */
#include "base/wildcard.h"
#include "base/regex.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Prints each compiled element followed by ";", giving an empty string when there are no elements.
std::string compiled(const std::string& expression) {
    KyxRegex regex;
    KyxRegComp(&regex, expression.c_str());
    std::ostringstream os;
    for (const auto& element : regex.elements) element->print(os) << ";";
    return os.str();
}

TEST(WildcardTest, PatternsBecomeAnchoredExpressions) {
    EXPECT_EQ(KyxWildcardToExpression("*.txt"), "^.*\\.txt$");
    EXPECT_EQ(KyxWildcardToExpression("a?c"), "^a.c$");
    EXPECT_EQ(KyxWildcardToExpression(""), "^$");
}

// Repeated ".*" merge into one element, and ".**" leaves a many-any with an empty stop literal. An
// escaped plain letter such as "\\b" is just that letter.
TEST(WildcardTest, ExpressionsCompileToElements) {
    struct Case {
        const char* expression;
        const char* elements;
    };
    const Case cases[] = {
        {"^.*\\.txt$", "many any until '.txt';one any;=(txt);"},
        {"^a.c$", "=(a);one any;=(c);"},
        {"^$", ""},
        {"^.*.*x$", "many any until 'x';=(x);"},
        {"^.**$", "many any until '';"},
        {"^.*\\.tar\\.gz$", "many any until '.tar.gz';one any;=(tar.gz);"},
        {"^.*a\\.b$", "many any until 'a.b';=(a.b);"},
        {"^a\\b$", "=(ab);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(compiled(c.expression), c.elements);
    }
}

// A many-any stops at the first occurrence of its literal, so "*.txt" fails on "a.txt.txt" and
// "*a*b" fails on "abab". "?" takes one whole UTF-8 character, or a single byte that starts none.
// Matching is case-sensitive. "a^b" fails to compile and so matches anything.
TEST(WildcardTest, MatchesWholeTextsWithoutBacktracking) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "a.TXT", false},
        {"*.txt", "a.txt.txt", false},
        {"*.txt", "txt", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abcd", false},
        {"a?c", "aéc", true},
        {"a?c", "a€c", true},
        {"a??c", "aéc", false},
        {"?", "\xE9", true},
        {"*a*b", "ab", true},
        {"*a*b", "xaxb", true},
        {"*a*b", "abab", false},
        {"*", "", true},
        {"*", "anything at all", true},
        {"", "whatever", true},
        {"a$b", "ab", true},
        {"a^b", "anything", true},
        {"a\\b", "ab", true},
        {"a\\b", "a\\b", false},
        {"report*", "report (1).txt", true},
        {"*.tar.gz", "backup.tar.gz", true},
        {"*.tar.gz", "backup.tar", false},
        {"*.tar.gz", "backup.tarxgz", false},
        {"*.b.c.d", "a.b.c.d", true},
        {"*x.y", "ax.y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        EXPECT_EQ(KyxWildcard(c.pattern, true).matches(c.text), c.matches);
    }
}

// Empty text, a failed compile and clear all leave an empty wildcard, and an empty wildcard
// matches any text.
TEST(WildcardTest, EmptyAndFailedPatternsMatchEverything) {
    EXPECT_TRUE(KyxWildcard().isEmpty());
    EXPECT_TRUE(KyxWildcard("", true).isEmpty());
    EXPECT_TRUE(KyxWildcard("a^b", true).isEmpty());
    KyxWildcard wildcard("*.txt", true);
    EXPECT_FALSE(wildcard.isEmpty());
    wildcard.clear();
    EXPECT_TRUE(wildcard.isEmpty());
    EXPECT_TRUE(wildcard.matches("a.doc"));
}

TEST(WildcardTest, CopiesAreIndependent) {
    KyxWildcard original("*.txt", true);
    KyxWildcard copy(original);
    KyxWildcard assigned("x", true);
    assigned = original;
    original.clear();
    EXPECT_TRUE(copy.matches("a.txt"));
    EXPECT_FALSE(copy.matches("a.doc"));
    EXPECT_TRUE(assigned.matches("a.txt"));
    EXPECT_FALSE(assigned.matches("x"));
    // Self-assignment must keep the compiled pattern, not free it first.
    assigned = assigned;
    EXPECT_TRUE(assigned.matches("b.txt"));
}

// Return code 1 means a null argument, or no match for KyxRegExec. Code 2 means a misplaced
// anchor, and 0 means success or a match.
TEST(WildcardTest, ExpressionModeAndReturnCodes) {
    KyxRegex regex;
    EXPECT_EQ(KyxRegComp(nullptr, "a"), 1);
    EXPECT_EQ(KyxRegComp(&regex, nullptr), 1);
    EXPECT_EQ(KyxRegComp(&regex, "a^b"), 2);
    EXPECT_EQ(regex.elements.size(), 1u);  // what was compiled before the fault stays
    EXPECT_EQ(KyxRegFree(&regex), 0);
    EXPECT_EQ(KyxRegFree(nullptr), 1);
    EXPECT_EQ(KyxRegExec(nullptr, "a"), 1);
    EXPECT_EQ(KyxRegComp(&regex, "a.c"), 0);  // no anchors: still whole-text matching
    EXPECT_EQ(KyxRegExec(&regex, "abc"), 0);
    EXPECT_EQ(KyxRegExec(&regex, "abcd"), 1);
    EXPECT_TRUE(KyxWildcard("x.*", false).matches("xyz"));
}

// Each report is one log line: it starts with "[" and names "regex.cpp,", and the message follows
// the first "] ".
TEST(WildcardTest, MisplacedCharactersAreReported) {
    struct Case {
        const char* expression;
        const char* line;
    };
    const Case cases[] = {
        {"^a^b$", "Bad RE \"^a^b$\": Bad ^ location.\n"},
        {"^a$b$", "Bad RE \"^a$b$\": Bad $ location.\n"},
        {"^.*\\", "Lonely \\ character in: ^.*\\ expression.\n"},
        {"a\\", "Lonely \\ character in: a\\ expression.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        urdal::test::LogCapture log;
        KyxWildcard wildcard(c.expression, false);
        const std::string text = log.text();
        ASSERT_EQ(text.find('['), 0u);
        ASSERT_NE(text.find("regex.cpp,"), std::string::npos);
        EXPECT_EQ(text.substr(text.find("] ") + 2), c.line);
    }
}

}  // namespace
