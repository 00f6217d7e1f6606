/*
 * Tests the filter expression parser: KyxFilterparse turns a text into a criterion tree whose
 * toString gives a canonical form, evaluated on the four entries of FilterFixture. A table of
 * cases gives, for each text, the expected form, the result on each entry, and the log messages
 * that must appear; every other known message kind must stay out of the log. Further tests parse a
 * tree's own form again and require the same form and results, both for trees built by hand with
 * awkward names and values and for texts that are hard to parse. A last test checks texts written
 * in the older plain form.
 */
#include "filemanager/filter.h"
#include "filemanager/filter_comparison.h"
#include "filemanager/filter_parser.h"

#include "filter_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

// Known message prefixes: a case must log those it lists, and none of the others. Those ending in
// ": " are followed by the offending word.
constexpr const char* kMessages[] = {
    "Cannot parse the expression: Returns None", "Criterion is empty.",
    "KyxBuildExpression: Unknown operator: ",    "Missing a closing parenthesis.",
    "Missing a criterion after the operator: ",  "Criterion nested too deeply.",
};

// One row of the table below.
struct Case {
    const char* text;
    const char* form;      // the parsed tree's text
    // One character per entry, in the fixture's order, '1' where the criterion holds.
    const char* results;   // on readme.txt, README.TXT, photo.jpg, Report
    // Null means the case expects none of the kMessages kinds.
    const char* messages;  // the messages expected in the log, "|" between them
};

// Splits at '|'. A null or empty text gives no parts; "a|b" gives {"a", "b"}; "a|" gives {"a",
// ""}.
std::vector<std::string> split(const char* texts) {
    std::vector<std::string> parts;
    std::string text = texts ? texts : "";
    // The condition start <= size keeps a trailing empty part: for "a|", after "a" start is 2,
    // which equals the size, so "" is added.
    for (size_t start = 0; !text.empty() && start <= text.size();) {
        // When no bar is left, find returns npos; min turns it into the text's size, so the last
        // part runs to the end.
        const size_t bar = std::min(text.find('|', start), text.size());
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

// Every operator, every property name and every fold.
const Case kCases[] = {
    // Ordering comparisons, on lowered names unless "[" marks the operator.
    {"$Name [= Report", R"x($Name [= \"Report\")x", "0001", nullptr},
    {"$Name = REPORT", R"x($Name = \"report\")x", "0001", nullptr},
    {"$Name != report", R"x($Name != \"report\")x", "1110", nullptr},
    {"$Name < q", R"x($Name < \"q\")x", "0010", nullptr},
    {"$Name <= photo.jpg", R"x($Name <= \"photo.jpg\")x", "0010", nullptr},
    {"$Name > q", R"x($Name > \"q\")x", "1101", nullptr},
    {"$Name >= report", R"x($Name >= \"report\")x", "0001", nullptr},
    {"$Name [< a", R"x($Name [< \"a\")x", "0101", nullptr},
    // Wildcards: like and like-cs only differ in when they compile.
    {"$Name like *.TXT", R"x($Name like \"*.txt\")x", "1100", nullptr},
    {"$Name like-cs *.TXT", R"x($Name like-cs \"*.txt\")x", "1100", nullptr},
    {"$Name [like *.TXT", R"x($Name [like \"*.TXT\")x", "0100", nullptr},
    {"$Name [like-cs *.txt", R"x($Name [like-cs \"*.txt\")x", "1000", nullptr},
    {"$Name like ?eport", R"x($Name like \"?eport\")x", "0001", nullptr},
    {"$Name like a^b", R"x($Name like \"a^b\")x", "1111", nullptr},
    // contains reads the entry's own file, never a file named by a text.
    {"$Content contains hello", R"x($Content contains \"hello\")x", "1100", nullptr},
    {"$Content [contains Hello", R"x($Content [contains \"Hello\")x", "1000", nullptr},
    {"$Location contains second l", R"x($Location contains \"second l\")x", "1000", nullptr},
    {"$Name contains hello", R"x($Name contains \"hello\")x", "0000", nullptr},
    // Built-in properties: the empty ones compare as the empty text.
    {"$Ext = TXT", R"x($Ext = \"txt\")x", "1100", nullptr},
    {"$Ext [= TXT", R"x($Ext [= \"TXT\")x", "0100", nullptr},
    {"$Ext = \"\"", R"x($Ext = \"\")x", "0001", nullptr},
    {"$Ext =", R"x($Ext = \"\")x", "0001", nullptr},
    {"$Size > 100", R"x($Size > \"100\")x", "0000", nullptr},
    {"$Size < 100", R"x($Size < \"100\")x", "1111", nullptr},
    {"$CTime = and $ATime = and $Owner = and $Group = and $Flags =",
     R"x($CTime = \"\" and $ATime = \"\" and $Owner = \"\" and $Group = \"\" and $Flags = \"\")x",
     "1111", nullptr},
    {"$MTime > 2000/01/01", R"x($MTime > \"2000/01/01\")x", "1111", nullptr},
    {"$MTime < 2000/01/01", R"x($MTime < \"2000/01/01\")x", "0000", nullptr},
    {"$Status = NORMAL", R"x($Status = \"normal\")x", "1111", nullptr},
    {"$Foo = \"\"", R"x($Foo = \"\")x", "0000", nullptr},
    // User properties: a file without the property satisfies no comparison.
    {"status = DRAFT", R"x(status = \"draft\")x", "1000", nullptr},
    {"status [= Draft", R"x(status [= \"Draft\")x", "1000", nullptr},
    {"status != draft", R"x(status != \"draft\")x", "0010", nullptr},
    {"status like *a*", R"x(status like \"*a*\")x", "1010", nullptr},
    {"nothing != x", R"x(nothing != \"x\")x", "0000", nullptr},
    {"tag contains root", R"x(tag contains \"root\")x", "0000", nullptr},
    // Type: "=" wants one type, the others every type; no type satisfies all.
    {"$Type = photo", R"x($Type = \"photo\")x", "0011", nullptr},
    {"$Type != photo", R"x($Type != \"photo\")x", "1101", nullptr},
    {"$Type like image*", R"x($Type like \"image*\")x", "0001", nullptr},
    {"$Type = image", R"x($Type = \"image\")x", "0001", nullptr},
    // Logical operators and their grouping.
    {"$Ext = jpg or $Ext = png", R"x(($Ext = \"jpg\" or $Ext = \"png\"))x", "0010", nullptr},
    {"not $Ext = txt", R"x( not $Ext = \"txt\")x", "0011", nullptr},
    {"$Ext = txt and $Name [like r*", R"x($Ext = \"txt\" and $Name [like \"r*\")x", "1000",
     nullptr},
    {"$Ext = txt xor $Name like r*", R"x(($Ext = \"txt\" xor $Name like \"r*\"))x", "0001",
     nullptr},
    {"$Ext = jpg or $Ext = txt and $Name [like R*",
     R"x(($Ext = \"jpg\" or ($Ext = \"txt\" and $Name [like \"R*\")))x", "0110", nullptr},
    {"$Ext = txt and $Name [like r* or $Ext = jpg",
     R"x((($Ext = \"txt\" and $Name [like \"r*\") or $Ext = \"jpg\"))x", "1010", nullptr},
    {"$Ext = a or $Ext = b or $Ext = jpg",
     R"x(($Ext = \"a\" or ($Ext = \"b\" or $Ext = \"jpg\")))x", "0010", nullptr},
    {"$Ext = jpg or $Ext = txt and ($Name [like R*)",
     R"x(($Ext = \"jpg\" or $Ext = \"txt\") and $Name [like \"R*\")x", "0100", nullptr},
    {"$Ext = txt and ($Name [like r*) or $Ext = jpg",
     R"x((($Ext = \"txt\" and $Name [like \"r*\") or $Ext = \"jpg\"))x", "1010", nullptr},
    {"($Ext = txt)", R"x($Ext = \"txt\")x", "1100", nullptr},
    {"((not ($Ext = txt)))", R"x( not $Ext = \"txt\")x", "0011", nullptr},
    {"not ($Ext = txt or $Ext = jpg)", R"x( not ($Ext = \"txt\" or $Ext = \"jpg\"))x", "0001",
     nullptr},
    {"$Ext = jpg or not not ($Name [= Report)",
     R"x(($Ext = \"jpg\" or  not  not $Name [= \"Report\"))x", "0011", nullptr},
    {"$Ext = txt OR $Ext = jpg", R"x($Ext = \"txt or $ext = jpg\")x", "0000", nullptr},
    {"$Name = a<b", R"x($Name = \"a<b\")x", "0000", nullptr},
    // Constants and their folds.
    {"", "true", "1111", "Criterion is empty."},
    {" \t ", "true", "1111", "Criterion is empty."},
    {"()", "true", "1111", "Criterion is empty."},
    {"true", "true", "1111", nullptr},
    {"false", "false", "0000", "Cannot parse the expression: Returns None"},
    {"not true", "false", "0000", nullptr},
    {"not false", "true", "1111", "Cannot parse the expression: Returns None"},
    {"$Ext = txt or true", "true", "1111", nullptr},
    {"true or $Ext = txt", "true", "1111", nullptr},
    {"$Ext = txt or false", R"x($Ext = \"txt\")x", "1100",
     "Cannot parse the expression: Returns None"},
    {"$Ext = txt and true", R"x($Ext = \"txt\")x", "1100", nullptr},
    {"true and $Ext = txt", R"x($Ext = \"txt\")x", "1100", nullptr},
    {"$Ext = txt and false", "false", "0000", "Cannot parse the expression: Returns None"},
    {"true xor $Ext = txt", R"x((true xor $Ext = \"txt\"))x", "0011", nullptr},
    {"or ($Ext = txt)", R"x($Ext = \"txt\")x", "1100", "Cannot parse the expression: Returns None"},
    // Texts that cannot be read.
    {"($Ext = txt) or", "false", "0000", "Missing a criterion after the operator: or"},
    {"($Ext = txt) nor $Ext = jpg", "false", "0000", "KyxBuildExpression: Unknown operator: nor"},
    {"(($Ext = txt)", R"x(\(\($Ext = \"txt)\")x", "0000", "Missing a closing parenthesis."},
    {"$Name = [x", "false", "0000", "Cannot parse the expression: Returns None"},
    {"$Na[me = x", "false", "0000", "Cannot parse the expression: Returns None"},
    {"$Na.me = x", "false", "0000", "Cannot parse the expression: Returns None"},
    {"a b = x", "false", "0000", "Cannot parse the expression: Returns None"},
    {"abcdefghijabcdefghijabcdefghijK = x", "false", "0000",
     "Cannot parse the expression: Returns None"},
    {"= x", "false", "0000", "Cannot parse the expression: Returns None"},
    {"$Name", "false", "0000", "Cannot parse the expression: Returns None"},
    {"$Name = x and", R"x($Name = \"x and\")x", "0000", nullptr},
};

using FilterTest = FilterFixture;

// Each case is parsed under its own log capture, so the messages checked belong only to that text.
TEST_F(FilterTest, TextsParseToTreesThatHoldOnTheEntries) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        // Every text in the table, unreadable ones included, yields a tree (a constant true or
        // false for those), so it is dereferenced without a check.
        const KyxCriterionPtr criterion = KyxFilterparse(c.text);
        const std::string logged = log.text();
        EXPECT_EQ(criterion->toString(), c.form);
        EXPECT_EQ(results(*criterion), c.results);
        const std::vector<std::string> expected = split(c.messages);
        // Each expected message only needs to appear somewhere in the log, in any order.
        for (const std::string& message : expected) {
            EXPECT_NE(logged.find(message), std::string::npos) << message << "\n" << logged;
        }
        // A kind counts as expected when an expected message starts with it. Example: "Missing a
        // criterion after the operator: or" covers the kind "Missing a criterion after the
        // operator: ", so that kind is not required to be absent.
        for (const char* kind : kMessages) {
            const bool wanted = std::any_of(expected.begin(), expected.end(),
                                            [&](const auto& m) { return m.starts_with(kind); });
            if (!wanted) {
                EXPECT_EQ(logged.find(kind), std::string::npos) << kind << "\n" << logged;
            }
        }
    }
}

// Reading a tree's text again gives the same tree.
TEST_F(FilterTest, TextFormsReadBackAsTheSameTree) {
    // A single capture for the loop keeps messages from unreadable texts out of the test output;
    // they are not checked here.
    LogCapture log;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string form = KyxFilterparse(c.text)->toString();
        // The form must be a fixed point: a second parse, including of forms such as "true" or
        // "false" that stand for unreadable texts, prints the same text.
        EXPECT_EQ(KyxFilterparse(form)->toString(), form);
    }
}

// Builds an equality node directly, bypassing the parser, so names and values can hold
// parentheses, quotes or logical words that a typed text could not. Case-sensitive unless asked
// otherwise.
KyxCriterionPtr equal(const std::string& name, const std::string& value,
                      bool caseSensitive = true) {
    return KyxCriterionPtr(new KyxFilterEqual(KyxProperty(name, value), caseSensitive));
}

// The helpers below move their operands into the new node, which takes ownership of them.
KyxCriterionPtr any(KyxCriterionPtr left, KyxCriterionPtr right) {
    return KyxCriterionPtr(new KyxFilterOr(std::move(left), std::move(right)));
}

KyxCriterionPtr both(KyxCriterionPtr left, KyxCriterionPtr right) {
    return KyxCriterionPtr(new KyxFilterAnd(std::move(left), std::move(right)));
}

KyxCriterionPtr negation(KyxCriterionPtr operand) {
    return KyxCriterionPtr(new KyxFilterNot(std::move(operand)));
}

// Trees whose names, values or shape hold what the parser splits at: their
// text reads back as the same tree, with the same results.
TEST_F(FilterTest, AnyTreeReadsBackFromItsText) {
    // A hand-built tree and its expected result on the four entries.
    struct TreeCase {
        const char* what;
        KyxCriterionPtr tree;
        const char* results;
    };
    // Results follow the case-sensitive equality. Example, "a negated group": readme.txt has Ext
    // "txt", so the group holds and the negation gives 0; README.TXT has "TXT", which is not equal
    // to "txt", so 1; photo.jpg gives 0; Report, with an empty Ext, gives 1, hence "0101".
    TreeCase cases[] = {
        {"parentheses in values", any(equal("$Name", "a) or (b"), equal("$Ext", "(")), "0000"},
        {"quotes and backslashes", any(equal("status", "Draft\\\""), equal("$Ext", "\\")), "0000"},
        {"a value that is a quoted text", equal("status", "\\\"Draft\\\""), "0000"},
        {"logical words in values", both(equal("$Name", "x and y"), equal("$Ext", "not txt or")),
         "0000"},
        {"logical words as names",
         any(equal("not", "a"), both(equal("or", "b"), any(equal("and", "c"), equal("xor", "d")))),
         "0000"},
        {"a name with parentheses", any(equal("(a)", "b"), equal("status", "Draft")), "1000"},
        {"a negated group", negation(any(equal("$Ext", "txt"), equal("$Ext", "jpg"))), "0101"},
        {"a negated and", negation(both(equal("$Ext", "txt"), equal("$Name", "readme.txt"))),
         "0111"},
        {"and inside a group",
         any(equal("$Ext", "jpg"),
             both(any(equal("$Ext", "txt"), equal("$Ext", "TXT")), equal("$Name", "README.TXT"))),
         "0110"},
        {"and on the left of and",
         both(both(equal("$Ext", "TXT"), equal("$Name", "README.TXT")), equal("status", "x")),
         "0000"},
        {"and on the right of and with a group",
         both(equal("$Ext", "txt"), both(any(equal("$Name", "readme.txt"), equal("$Ext", "x")),
                                         negation(equal("status", "final")))),
         "1000"},
    };
    // These forms come from valid trees, so none of them may produce a parse failure in the log.
    LogCapture log;
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string form = c.tree->toString();
        const KyxCriterionPtr again = KyxFilterparse(form);
        EXPECT_EQ(again->toString(), form);
        EXPECT_EQ(results(*again), c.results);
        // Evaluating the original tree too shows that the reparsed one agrees with it, not just
        // with the table.
        EXPECT_EQ(results(*c.tree), c.results);
    }
    EXPECT_EQ(log.text().find("Cannot parse"), std::string::npos) << log.text();
}

// Texts whose tree used to be written as a text that reads back as another.
TEST_F(FilterTest, FoundTextsReadBackAsTheirTree) {
    // Texts mixing operators, odd names, a non-ASCII byte and escaped quotes. The test requires
    // only that one round trip is stable: the reparsed form equals the first form and gives the
    // same results.
    const char* const texts[] = {
        "not xor> t9 xor Name xor t9 xor Name like *\xe3< t6 xor truxet",
        "not= t and status != x",
        "Size xt or $Ext [!= JPG and $Sizze < meke *.< meke *.txt or $Ext [!= JPG and ($Ext = "
        "\\\"a\\\" or ($xt = \\\"b\\\" or $Ext = \\\"jpg\\\")) xor < meke *.txt or $Ext [!= JPG "
        "and $Sizze < meke *.txt or $Ext [!= JPG and $Size < 6 xor e < 4 xe < 4 xor true",
    };
    LogCapture log;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const KyxCriterionPtr tree = KyxFilterparse(text);
        // The first parse's form is what gets checked for stability, not the raw text, which may
        // not be canonical.
        const KyxCriterionPtr again = KyxFilterparse(tree->toString());
        EXPECT_EQ(again->toString(), tree->toString());
        EXPECT_EQ(results(*again), results(*tree));
    }
}

// Texts of the earlier form, that users may have stored, read as before.
TEST_F(FilterTest, PlainTextsKeepTheirTreeAndText) {
    // Older plain texts and the form they must keep giving.
    struct TextCase {
        const char* text;
        const char* form;
    };
    // Examples: chained "and" stays flat, without parentheses; quoted values read the same as
    // unquoted ones; without "[" a value is lowered and its backslashes are doubled in the form,
    // so C:\dir\* prints as c:\\dir\\*.
    const TextCase cases[] = {
        {"$Ext = jpg and $Ext = png and $Ext = gif",
         R"x($Ext = \"jpg\" and $Ext = \"png\" and $Ext = \"gif\")x"},
        {R"x($Ext = \"jpg\" or $Ext = \"png\")x", R"x(($Ext = \"jpg\" or $Ext = \"png\"))x"},
        {R"x($Location like C:\dir\*)x", R"x($Location like \"c:\\dir\\*\")x"},
        // A \" inside a value opens no quoted value; one at its end closes it.
        {R"x($Name [= a\"b or $Ext = c\")x", R"x(($Name [= \"a\\"b\" or $Ext = \"c\"))x"},
    };
    LogCapture log;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Only the form is checked here, not the results on the entries.
        EXPECT_EQ(KyxFilterparse(c.text)->toString(), c.form);
    }
}

}  // namespace
}  // namespace urdal::test
