/*
 * Tests the filter criterion tree: how KyxBuildExpression folds true and false operands away,
 * which operands or, and and xor evaluate, how null operands are reported, sharing of the true and
 * false constants, deep cloning, comparison accessors, parser diagnostics, KyxFilter ownership,
 * and the bounds on nesting and length. CountingCriterion is a leaf that adds one to a counter
 * owned by the test each time it is evaluated, so a test can see which operands a tree actually
 * visited. Most tests hold a LogCapture, so the messages the code logs can be checked as text.
 */
#include "filemanager/filter.h"
#include "filemanager/filter_comparison.h"
#include "filemanager/filter_parser.h"

#include "filter_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {
namespace {

// A leaf that counts how often it is evaluated.
class CountingCriterion : public KyxFilterCriterion {
  public:
    // The counter is held by reference, so the int must outlive this leaf and each of its clones.
    CountingCriterion(bool result, int& count) : result_(result), count_(count) {}
    std::string toString() const override { return result_ ? "T" : "F"; }
    bool evaluate(const KyxEntry&) const override {
        ++count_;
        return result_;
    }
    // A clone shares the same counter, so evaluations of a copied tree still count toward the
    // test's variable.
    KyxCriterionPtr clone() const override {
        return KyxCriterionPtr(new CountingCriterion(result_, count_));
    }

  private:
    bool result_;
    int& count_;
};

// Parses one operand; "true" and "false" give the shared constants, anything else a comparison.
KyxCriterionPtr leaf(const char* text) { return KyxFilterparse(text); }

TEST(FilterTreeTest, JoiningFoldsTheConstants) {
    LogCapture log;
    const KyxCriterionPtr t = KyxFilterTruePtr();
    const KyxCriterionPtr f = KyxFilterFalsePtr();
    struct Case {
        const char* left;  // "true", "false" or a comparison
        const char* word;
        const char* right;
        const char* form;
    };
    // Worked folds: "false or X" and "true and X" give X itself, "true or X" gives true and "false
    // and X" gives false, but xor is never folded ("(true xor false)"), and an unknown or empty
    // word gives false and is logged. Values print quoted with escaped quotes, as in $Ext = \"a\".
    const Case cases[] = {
        {"true", "or", "$Ext = a", "true"},
        {"$Ext = a", "or", "true", "true"},
        {"false", "or", "$Ext = a", R"x($Ext = \"a\")x"},
        {"$Ext = a", "or", "false", R"x($Ext = \"a\")x"},
        {"false", "or", "false", "false"},
        {"$Ext = a", "or", "$Ext = b", R"x(($Ext = \"a\" or $Ext = \"b\"))x"},
        {"false", "and", "$Ext = a", "false"},
        {"$Ext = a", "and", "false", "false"},
        {"true", "and", "$Ext = a", R"x($Ext = \"a\")x"},
        {"$Ext = a", "and", "true", R"x($Ext = \"a\")x"},
        {"true", "and", "true", "true"},
        {"true", "xor", "false", "(true xor false)"},
        {"$Ext = a", "nand", "$Ext = b", "false"},
        {"true", "", "true", "false"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the case that produced it.
        SCOPED_TRACE(std::string(c.left) + " " + c.word + " " + c.right);
        EXPECT_EQ(KyxBuildExpression(leaf(c.left), c.word, leaf(c.right))->toString(), c.form);
    }
    // A side that survives a fold is the very node given.
    KyxCriterionPtr comparison = leaf("$Ext = a");
    // The raw pointer is taken before the move, because the move leaves comparison empty.
    const KyxFilterCriterion* node = comparison.get();
    EXPECT_EQ(KyxBuildExpression(std::move(comparison), "or", KyxFilterFalsePtr()).get(), node);
    EXPECT_NE(log.text().find("KyxBuildExpression: Unknown operator: nand"), std::string::npos);
}

TEST(FilterTreeTest, OrAndAndStopWhenTheLeftOperandDecides) {
    struct Case {
        const char* word;
        bool left;
        bool result;
        int rightEvaluations;
    };
    // or with a true left and and with a false left skip the right side (0 evaluations); xor
    // always needs both sides (1).
    const Case cases[] = {
        {"or", true, true, 0},  {"or", false, true, 1},  {"and", false, false, 0},
        {"and", true, true, 1}, {"xor", true, false, 1}, {"xor", false, true, 1},
    };
    LogCapture log;
    const KyxEntry entry;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.left ? " T" : " F"));
        int left = 0;
        int right = 0;
        const KyxCriterionPtr tree =
            KyxBuildExpression(KyxCriterionPtr(new CountingCriterion(c.left, left)), c.word,
                               KyxCriterionPtr(new CountingCriterion(true, right)));
        EXPECT_EQ(tree->evaluate(entry), c.result);
        // The left side is evaluated exactly once in every case.
        EXPECT_EQ(left, 1);
        EXPECT_EQ(right, c.rightEvaluations);
    }
}

TEST(FilterTreeTest, NullOperandsAreReported) {
    LogCapture log;
    // Constructing a negation of null throws an int after logging.
    EXPECT_THROW(KyxFilterNot(nullptr), int);
    EXPECT_NE(log.text().find("KyxFilterNot::KyxFilterNot: The given criterion is null."),
              std::string::npos);
    log.clear();
    // A null right side does not throw out of the constructor; the node prints "false and false"
    // and the log records the thrown 0.
    const KyxFilterAnd joined(leaf("$Ext = a"), nullptr);
    EXPECT_EQ(joined.toString(), "false and false");
    EXPECT_NE(log.text().find("KyxFilterLogicalOperator: one of the member is null."),
              std::string::npos);
    EXPECT_NE(log.text().find("Throwing 0 exception."), std::string::npos);
}

TEST(FilterTreeTest, ConstantsAreSharedAndNeverDeleted) {
    const KyxCriterionPtr first = KyxFilterparse("true");
    const KyxCriterionPtr second = KyxFilterTruePtr()->clone();
    // Parsing "true" and cloning the true constant return the same object, so constants are
    // compared by address.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(KyxFilterparse("not true").get(), KyxFilterFalse::instance());
    // Releasing a constant leaves it alive and usable.
    KyxFilterRelease(KyxFilterTrue::instance());
    EXPECT_EQ(KyxFilterTrue::instance()->toString(), "true");
}

TEST(FilterTreeTest, ClonesAreDeepAndEqual) {
    LogCapture log;
    const KyxCriterionPtr tree =
        KyxFilterparse("not $Name like *.txt or $Ext [!= JPG and $Size < 9 xor true");
    const KyxCriterionPtr copy = tree->clone();
    EXPECT_NE(copy.get(), tree.get());
    EXPECT_EQ(copy->toString(), tree->toString());
    // The copy's root is a logical operator whose left side is a negation of a like, so "not"
    // binds tighter than "or" here.
    const auto* like = dynamic_cast<const KyxFilterLike*>(
        dynamic_cast<const KyxFilterNot*>(
            dynamic_cast<const KyxFilterLogicalOperator*>(copy.get())->getLeft())
            ->getOperand());
    ASSERT_NE(like, nullptr);
    // The pattern must match the whole name: "a.txt.bak" fails *.txt.
    EXPECT_TRUE(like->compare("a.txt", ""));
    EXPECT_FALSE(like->compare("a.txt.bak", ""));
}

TEST(FilterTreeTest, ComparisonsKeepTheirParts) {
    LogCapture log;
    // Surrounding blanks are dropped, "[" makes the comparison case-sensitive and the escaped
    // quotes are stripped, leaving the value Image.
    const KyxCriterionPtr tree = KyxFilterparse("  $Type [>= \\\"Image\\\"  ");
    const auto* comparison = dynamic_cast<const KyxFilterComparison*>(tree.get());
    ASSERT_NE(comparison, nullptr);
    EXPECT_TRUE(comparison->isComparison());
    EXPECT_FALSE(comparison->isLogical());
    EXPECT_TRUE(comparison->isCaseSensitive());
    EXPECT_EQ(comparison->getPropertyId(), KyxEntry::Type);
    EXPECT_EQ(comparison->getValue(), "Image");
    EXPECT_STREQ(comparison->getOperatorName(), ">=");
    // Built from a name alone, or from an invalid one.
    EXPECT_EQ(KyxFilterEqual("$Name").toString(), R"x($Name = \"\")x");
    EXPECT_EQ(KyxFilterEqual("$Name").getPropertyId(), KyxEntry::Name);
    // An unknown property name gives property id 0.
    EXPECT_EQ(KyxFilterEqual("$Nope").getPropertyId(), 0);
    // A name without "$" prints only the empty quoted value.
    EXPECT_EQ(KyxFilterLess("bad name").toString(), "\"\"");
}

TEST(FilterTreeTest, DiagnosticLinesNameThePieces) {
    LogCapture log;
    KyxFilterparse("x = 1 and (y = 2) or z = 3");
    const std::string text = log.text();
    EXPECT_NE(text.find("criterion_ws=\"x = 1 and (y = 2) or z = 3\" \n"), std::string::npos)
        << text;
    // The parser logs the text split around the bracketed group, then the operators next to that
    // group.
    EXPECT_NE(text.find("left=\"x = 1 and\", center=\"y = 2\", right=\"or z = 3\" \n"),
              std::string::npos);
    EXPECT_NE(text.find("op left=\"and\", op right=\"or\" \n"), std::string::npos);
    EXPECT_NE(text.find("op=\"or\" \n"), std::string::npos);
}

TEST(FilterTreeTest, FiltersOwnOneTree) {
    LogCapture log;
    KyxFilter filter;
    const KyxEntry entry;
    // A default filter has no tree, prints "<undef>" and rejects the entry.
    EXPECT_TRUE(filter.isUndefined());
    EXPECT_EQ(filter.toString(), "<undef>");
    EXPECT_FALSE(filter.evaluate(entry));
    EXPECT_FALSE(filter.isLogical());
    EXPECT_EQ(filter.getCriterion(), nullptr);

    filter.reset("$Ext = a or $Ext = b");
    EXPECT_FALSE(filter.isUndefined());
    EXPECT_TRUE(filter.isLogical());
    const KyxFilter copy(filter);
    // Copying clones the tree, so the two filters never share nodes.
    EXPECT_NE(copy.getCriterion(), filter.getCriterion());
    EXPECT_EQ(copy.toString(), filter.toString());
    KyxFilter assigned("true");
    assigned = filter;
    EXPECT_EQ(assigned.toString(), filter.toString());
    assigned = KyxFilter();
    EXPECT_TRUE(assigned.isUndefined());
    // Cloning a whole KyxFilter throws an int.
    EXPECT_THROW(filter.clone(), int);

    log.clear();
    // Any "<undef>" inside the text makes the whole filter undefined, with false as its tree, and
    // the text is logged.
    filter.reset("$Ext = a or <undef>");
    EXPECT_TRUE(filter.isUndefined());
    EXPECT_EQ(filter.toString(), "false");
    EXPECT_NE(log.text().find("Undefined filter."), std::string::npos);
    EXPECT_NE(log.text().find("criterion=\"$Ext = a or <undef>\" \n"), std::string::npos);
    // An empty text is defined and accepts the default entry.
    filter.reset("");
    EXPECT_FALSE(filter.isUndefined());
    EXPECT_TRUE(filter.evaluate(entry));
}

// Texts of any length and nesting give an answer without exhausting the stack:
// past the nesting bound the whole text is FALSE.
TEST(FilterTreeTest, DeepAndLongTextsEnd) {
    // Wraps inner in depth opening and depth closing brackets.
    const auto deep = [](int depth, const char* inner) {
        return std::string(depth, '(') + inner + std::string(depth, ')');
    };
    std::string chain = "$Ext = e0";
    for (int i = 1; i < 2000; ++i) chain += " or $Ext = e" + std::to_string(i);
    std::string shortChain = "$Ext = e0";
    for (int i = 1; i < 100; ++i) shortChain += " or $Ext = e" + std::to_string(i);
    struct Case {
        std::string text;
        bool parsed;
    };
    // Two brackets below kKyxFilterMaxDepth still parse, 5000 fall to FALSE; unbalanced runs, 5000
    // "not"s and a 2000-term chain fail, a 100-term chain and a one-MiB value succeed.
    const Case cases[] = {
        {deep(kKyxFilterMaxDepth - 2, "$Ext = a"), true},
        {deep(5000, "$Ext = a"), false},
        {std::string(100000, '(') + "$Ext = a", false},
        {std::string(100000, ')') + "$Ext = a", false},
        {chain, false},
        {shortChain, true},
        {"$Ext = " + std::string(1 << 20, 'x'), true},
        {std::string(20000, '!') + std::string(20000, '='), false},
        {[] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "not ";
             return s + "$Ext = a";
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        LogCapture log;
        const KyxCriterionPtr tree = KyxFilterparse(c.text);
        // Success means the tree is anything other than the FALSE constant.
        EXPECT_EQ(!KyxIsFilterFalse(tree.get()), c.parsed) << tree->toString().substr(0, 80);
        // Only texts that open with "(" and hold a ")" are expected to log the nesting message.
        if (!c.parsed && c.text.find('(') == 0 && c.text.find(')') != std::string::npos) {
            EXPECT_NE(log.text().find("Criterion nested too deeply."), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace urdal::test
