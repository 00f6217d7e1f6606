#include "filemanager/filter_parser.h"

#include "base/file_utils.h"
#include "base/output_stream.h"
#include "base/string_utils.h"
#include "base/trace_scope.h"
#include "filemanager/diagnostic_line.h"
#include "filemanager/filter_comparison.h"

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

KyxCriterionPtr parse(const std::string& text, ParseState& state);

void reportError(const char* message, const std::string& detail = {}) {
    VwFileLine(vwerr(), __FILE__, __LINE__) << message << detail << vwendl;
}

// The ")" that closes the "(" at `open`, or npos when the text ends first.
size_t findClosing(const std::string& text, size_t open) {
    int depth = 1;
    for (size_t i = text.find_first_of("()", open + 1); i != std::string::npos;
         i = text.find_first_of("()", i + 1)) {
        depth += text[i] == '(' ? 1 : -1;
        if (depth == 0) return i;
    }
    return std::string::npos;
}

// The words next to a group join the whole text on each side to it.
KyxCriterionPtr parseGroup(const std::string& text, size_t open, size_t close, ParseState& state) {
    const std::string left = VwTrim(text.substr(0, open));
    const std::string center = VwTrim(text.substr(open + 1, close - open - 1));
    const std::string right = VwTrim(text.substr(close + 1));
    KyxWriteDiagnosticLine({{"left", left}, {"center", center}, {"right", right}});

    const size_t rightBlank = right.find_first_of(kBlanks);
    if (!right.empty() && rightBlank == std::string::npos) {
        reportError("Missing a criterion after the operator: ", right);
        return KyxFilterFalsePtr();
    }
    KyxCriterionPtr result = parse(center, state);
    std::string leftWord;
    KyxCriterionPtr leftCriterion;
    if (!left.empty()) {
        const size_t blank = left.find_last_of(kBlanks);
        leftWord = blank == std::string::npos ? left : left.substr(blank + 1);
        leftCriterion = parse(blank == std::string::npos ? left : left.substr(0, blank), state);
    }
    std::string rightWord;
    KyxCriterionPtr rightCriterion;
    if (!right.empty()) {
        rightWord = right.substr(0, rightBlank);
        rightCriterion = parse(right.substr(rightBlank), state);
    }
    KyxWriteDiagnosticLine({{"op left", leftWord}, {"op right", rightWord}});
    if (leftCriterion) {
        result = KyxBuildExpression(std::move(leftCriterion), leftWord, std::move(result));
    }
    if (rightCriterion) {
        result = KyxBuildExpression(std::move(result), rightWord, std::move(rightCriterion));
    }
    return result;
}

// Splits at the first " or ", else " xor ", else " and ": chains group to the right.
KyxCriterionPtr parseBinary(const std::string& text, ParseState& state) {
    for (const char* word : {"or", "xor", "and"}) {
        const std::string separator = std::string(" ") + word + " ";
        const size_t position = text.find(separator);
        if (position == std::string::npos) continue;
        KyxCriterionPtr right = parse(text.substr(position + separator.size()), state);
        KyxCriterionPtr left = parse(text.substr(0, position), state);
        return KyxBuildExpression(std::move(left), word, std::move(right));
    }
    return nullptr;
}

KyxCriterionPtr parseNegation(const std::string& text, ParseState& state) {
    KyxCriterionPtr operand = parse(text.substr(4), state);
    if (KyxIsFilterTrue(operand.get())) return KyxFilterFalsePtr();
    if (KyxIsFilterFalse(operand.get())) return KyxFilterTruePtr();
    return KyxCriterionPtr(new KyxFilterNot(std::move(operand)));
}

// The first operator word, in the table's order, that stands after a valid
// property name (with the "[" marker, if any, just before it).
KyxCriterionPtr parseComparison(const std::string& text) {
    const size_t marker = text.find('[');
    for (const KyxComparisonOperator& op : KyxComparisonOperators()) {
        const size_t position = text.find(op.word);
        if (position == std::string::npos || position == 0) continue;
        const bool caseSensitive = marker != std::string::npos;
        if (caseSensitive && position != marker + 1) continue;
        const std::string name = VwTrim(text.substr(0, caseSensitive ? marker : position));
        std::string value = VwUnquote(VwTrim(text.substr(position + op.word.size())));
        if (!caseSensitive) value = VwToLower(value);
        if (!VwIsValidFileName(name)) continue;
        return op.make(name, value, caseSensitive);
    }
    return nullptr;
}

KyxCriterionPtr parseSteps(const std::string& raw, ParseState& state) {
    KyxWriteDiagnosticLine({{"criterion_ws", raw}});
    const std::string text = VwTrim(raw);
    if (text.empty()) {
        vwout() << "Criterion is empty." << vwendl;
        return KyxFilterTruePtr();
    }
    if (text == "true") return KyxFilterTruePtr();
    const size_t open = text.find('(');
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

KyxCriterionPtr parse(const std::string& text, ParseState& state) {
    VwTraceScope scope("KyxFilterparse", __FILE__, __LINE__, kTraceLevel);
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
    ParseState state;
    KyxCriterionPtr result = parse(text, state);
    return state.tooDeep ? KyxFilterFalsePtr() : std::move(result);
}

KyxCriterionPtr KyxBuildExpression(KyxCriterionPtr left, const std::string& word,
                                   KyxCriterionPtr right) {
    VwTraceScope scope("KyxBuildExpression", __FILE__, __LINE__, kTraceLevel);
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
