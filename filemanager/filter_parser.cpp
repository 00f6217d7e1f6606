#include "filemanager/filter_parser.h"

#include "base/output_stream.h"
#include "base/string_utils.h"
#include "base/trace_scope.h"
#include "filemanager/diagnostic_line.h"
#include "filemanager/filter_comparison.h"
#include "filemanager/filter_text.h"

#include <string_view>
#include <utility>

namespace {

constexpr int kTraceLevel = 20;
constexpr const char* kBlanks = " \t";

// Carried through one parse: how deep the recursion is, and whether a piece
// went past the limit (the whole text then gives FALSE).
struct ParseState {
    int depth = 0;
    bool tooDeep = false;
};

KyxCriterionPtr parse(std::string_view text, ParseState& state);

void reportError(const char* message, std::string_view detail = {}) {
    VwFileLine(vwerr(), __FILE__, __LINE__) << message << std::string(detail) << vwendl;
}

// Pieces of the text are looked at in place: parsing copies only the names and
// values it keeps.
std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The ")" that closes the "(" at `open`, or npos when the text ends first.
size_t findClosing(std::string_view text, size_t open) {
    int depth = 1;
    for (size_t i = KyxFindFilterParenthesis(text, open + 1); i != std::string::npos;
         i = KyxFindFilterParenthesis(text, i + 1)) {
        depth += text[i] == '(' ? 1 : -1;
        if (depth == 0) return i;
    }
    return std::string::npos;
}

// KyxBuildExpression without its trace scope, for the joins of one parse.
KyxCriterionPtr join(KyxCriterionPtr left, std::string_view word, KyxCriterionPtr right) {
    KyxWriteDiagnosticLine({{"op", word}});
    if (word == "or") {
        if (KyxIsFilterTrue(left.get()) || KyxIsFilterTrue(right.get())) return KyxFilterTruePtr();
        if (KyxIsFilterFalse(left.get())) return right;
        if (KyxIsFilterFalse(right.get())) return left;
        return KyxCriterionPtr(new KyxFilterOr(std::move(left), std::move(right)));
    }
    if (word == "xor") return KyxCriterionPtr(new KyxFilterXor(std::move(left), std::move(right)));
    if (word == "and") {
        if (KyxIsFilterFalse(left.get()) || KyxIsFilterFalse(right.get())) {
            return KyxFilterFalsePtr();
        }
        if (KyxIsFilterTrue(right.get())) return left;
        if (KyxIsFilterTrue(left.get())) return right;
        return KyxCriterionPtr(new KyxFilterAnd(std::move(left), std::move(right)));
    }
    reportError("KyxBuildExpression: Unknown operator: ", word);
    return KyxFilterFalsePtr();
}

KyxCriterionPtr negate(KyxCriterionPtr operand) {
    if (KyxIsFilterTrue(operand.get())) return KyxFilterFalsePtr();
    if (KyxIsFilterFalse(operand.get())) return KyxFilterTruePtr();
    return KyxCriterionPtr(new KyxFilterNot(std::move(operand)));
}

KyxCriterionPtr parseNegation(std::string_view text, ParseState& state) {
    return negate(parse(text.substr(4), state));
}

// "not" words just before a group negate it, as they negate a comparison:
// what stands before them is left.
std::string_view negateGroup(std::string_view left, KyxCriterionPtr& group) {
    for (;;) {
        const size_t blank = left.find_last_of(kBlanks);
        if ((blank == std::string::npos ? left : left.substr(blank + 1)) != "not") return left;
        group = negate(std::move(group));
        left = blank == std::string::npos ? std::string_view() : trim(left.substr(0, blank));
    }
}

// The words next to a group join the whole text on each side to it.
KyxCriterionPtr parseGroup(std::string_view text, size_t open, size_t close, ParseState& state) {
    const std::string_view center = trim(text.substr(open + 1, close - open - 1));
    const std::string_view right = trim(text.substr(close + 1));
    KyxWriteDiagnosticLine(
        {{"left", trim(text.substr(0, open))}, {"center", center}, {"right", right}});

    const size_t rightBlank = right.find_first_of(kBlanks);
    if (!right.empty() && rightBlank == std::string::npos) {
        reportError("Missing a criterion after the operator: ", right);
        return KyxFilterFalsePtr();
    }
    KyxCriterionPtr result = parse(center, state);
    const std::string_view left = negateGroup(trim(text.substr(0, open)), result);
    std::string_view leftWord;
    KyxCriterionPtr leftCriterion;
    if (!left.empty()) {
        const size_t blank = left.find_last_of(kBlanks);
        leftWord = blank == std::string::npos ? left : left.substr(blank + 1);
        leftCriterion = parse(blank == std::string::npos ? left : left.substr(0, blank), state);
    }
    std::string_view rightWord;
    KyxCriterionPtr rightCriterion;
    if (!right.empty()) {
        rightWord = right.substr(0, rightBlank);
        rightCriterion = parse(right.substr(rightBlank), state);
    }
    KyxWriteDiagnosticLine({{"op left", leftWord}, {"op right", rightWord}});
    if (leftCriterion) result = join(std::move(leftCriterion), leftWord, std::move(result));
    if (rightCriterion) result = join(std::move(result), rightWord, std::move(rightCriterion));
    return result;
}

// Splits at the first " or ", else " xor ", else " and ": chains group to the right.
KyxCriterionPtr parseBinary(std::string_view text, ParseState& state) {
    for (const std::string_view separator : {" or ", " xor ", " and "}) {
        const size_t position = KyxFindFilterSyntax(text, separator);
        if (position == std::string::npos) continue;
        KyxCriterionPtr right = parse(text.substr(position + separator.size()), state);
        KyxCriterionPtr left = parse(text.substr(0, position), state);
        return join(std::move(left), trim(separator), std::move(right));
    }
    return nullptr;
}

// The value after an operator word: trimmed, enclosing quotes removed.
std::string value(std::string_view text, size_t start) {
    return KyxUnquoteFilterValue(trim(text.substr(start)));
}

// The first operator word, in the table's order, that stands after a valid
// property name (with the "[" marker, if any, just before it).
KyxCriterionPtr parseComparison(std::string_view text) {
    const size_t marker = text.find('[');
    for (const KyxComparisonOperator& op : KyxComparisonOperators()) {
        const size_t position = text.find(op.word);
        if (position == std::string::npos || position == 0) continue;
        const bool caseSensitive = marker != std::string::npos;
        if (caseSensitive && position != marker + 1) continue;
        const KyxProperty property(
            KyxUnescapeFilterName(trim(text.substr(0, caseSensitive ? marker : position))),
            caseSensitive ? value(text, position + op.word.size())
                          : VwToLower(value(text, position + op.word.size())));
        if (!property.isValid()) continue;
        return op.make(property, caseSensitive);
    }
    return nullptr;
}

KyxCriterionPtr parseSteps(std::string_view raw, ParseState& state) {
    KyxWriteDiagnosticLine({{"criterion_ws", raw}});
    const std::string_view text = trim(raw);
    if (text.empty()) {
        vwout() << "Criterion is empty." << vwendl;
        return KyxFilterTruePtr();
    }
    if (text == "true") return KyxFilterTruePtr();
    const size_t open = KyxFindFilterSyntax(text, "(");
    if (open != std::string::npos) {
        const size_t close = findClosing(text, open);
        if (close != std::string::npos) return parseGroup(text, open, close, state);
        reportError("Missing a closing parenthesis.");
    }
    if (KyxCriterionPtr binary = parseBinary(text, state)) return binary;
    if (text.starts_with("not ")) return parseNegation(text, state);
    if (KyxCriterionPtr comparison = parseComparison(text)) return comparison;
    reportError("Cannot parse the expression: Returns None");
    return KyxFilterFalsePtr();
}

KyxCriterionPtr parse(std::string_view text, ParseState& state) {
    // Once a piece went too deep the whole text gives FALSE: the rest is not read.
    if (state.tooDeep) return KyxFilterFalsePtr();
    if (state.depth >= kKyxFilterMaxDepth) {
        reportError("Criterion nested too deeply.");
        state.tooDeep = true;
        return KyxFilterFalsePtr();
    }
    ++state.depth;
    KyxCriterionPtr result = parseSteps(text, state);
    --state.depth;
    return result;
}

}  // namespace

KyxCriterionPtr KyxFilterparse(const std::string& text) {
    VwTraceScope scope("KyxFilterparse", __FILE__, __LINE__, kTraceLevel);
    ParseState state;
    KyxCriterionPtr result = parse(text, state);
    return state.tooDeep ? KyxFilterFalsePtr() : std::move(result);
}

KyxCriterionPtr KyxBuildExpression(KyxCriterionPtr left, const std::string& word,
                                   KyxCriterionPtr right) {
    VwTraceScope scope("KyxBuildExpression", __FILE__, __LINE__, kTraceLevel);
    return join(std::move(left), word, std::move(right));
}
