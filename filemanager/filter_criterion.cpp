/*
 * Builds, prints, evaluates and clones the nodes of a criterion tree. Each node owns its operands
 * through KyxCriterionPtr, whose releaser skips the two shared constants, so cloning TRUE or FALSE
 * hands back the same instance while other nodes copy their whole subtree. Logical nodes evaluate
 * the left operand, ask the subclass whether that decides, and only then evaluate the right.
 */
#include "filemanager/filter_criterion.h"

#include "base/output_stream.h"
#include "filemanager/filter_text.h"

#include <utility>

void KyxFilterRelease(KyxFilterCriterion* criterion) {
    // The constants are function-local statics, not heap objects, so they are skipped rather than
    // deleted.
    if (criterion != nullptr && !KyxIsFilterTrue(criterion) && !KyxIsFilterFalse(criterion)) {
        delete criterion;
    }
}

KyxFilterTrue* KyxFilterTrue::instance() {
    static KyxFilterTrue constant;
    return &constant;
}

KyxFilterFalse* KyxFilterFalse::instance() {
    static KyxFilterFalse constant;
    return &constant;
}

KyxFilterNot::KyxFilterNot(KyxCriterionPtr operand) : operand_(std::move(operand)) {
    if (!operand_) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "KyxFilterNot::KyxFilterNot: The given criterion is null." << vwendl;
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Throwing 0 exception." << vwendl;
        throw 0;
    }
}

namespace {

// An "and" is written bare, but as an operand it is put in parentheses: the
// words around a group join whole sides. On the right of another "and" it
// needs none while it holds no group, since "and" groups to the right.
std::string operandText(const KyxFilterCriterion& operand, bool rightOfAnd = false) {
    // For example, and(a, and(b, c)) prints "a and b and c", which the parser, splitting at the
    // first " and ", rebuilds with the same grouping; or(a, and(b, c)) prints "(a or (b and c))".
    const auto* logical = dynamic_cast<const KyxFilterLogicalOperator*>(&operand);
    const std::string text = operand.toString();
    if (logical == nullptr || logical->isParenthesized()) return text;
    if (rightOfAnd && KyxFindFilterSyntax(text, "(") == std::string::npos) return text;
    return "(" + text + ")";
}

}  // namespace

std::string KyxFilterNot::toString() const { return " not " + operandText(*operand_); }

bool KyxFilterNot::evaluate(const KyxEntry& entry) const { return !operand_->evaluate(entry); }

KyxCriterionPtr KyxFilterNot::clone() const {
    return KyxCriterionPtr(new KyxFilterNot(operand_->clone()));
}

KyxFilterLogicalOperator::KyxFilterLogicalOperator(KyxCriterionPtr left, KyxCriterionPtr right)
    : left_(std::move(left)), right_(std::move(right)) {
    if (!left_ || !right_) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "KyxFilterLogicalOperator: one of the member is null." << vwendl;
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Throwing 0 exception." << vwendl;
        left_ = KyxFilterFalsePtr();
        right_ = KyxFilterFalsePtr();
    }
}

std::string KyxFilterLogicalOperator::toString() const {
    // The right operand of an and is marked as such, letting a nested and on that side stay bare.
    std::string text = operandText(*left_) + " " + getOperatorName() + " " +
                       operandText(*right_, !isParenthesized());
    return isParenthesized() ? "(" + text + ")" : text;
}

bool KyxFilterLogicalOperator::evaluate(const KyxEntry& entry) const {
    const bool left = left_->evaluate(entry);
    bool result = false;
    // For xor, shortCircuit always declines, so both sides are always evaluated.
    if (shortCircuit(left, result)) return result;
    return combine(left, right_->evaluate(entry));
}

KyxFilterOr::KyxFilterOr(KyxCriterionPtr left, KyxCriterionPtr right)
    : KyxFilterLogicalOperator(std::move(left), std::move(right)) {}

KyxCriterionPtr KyxFilterOr::clone() const {
    return KyxCriterionPtr(new KyxFilterOr(left_->clone(), right_->clone()));
}

// A true left side settles or as true; a false one leaves it to the right.
bool KyxFilterOr::shortCircuit(bool left, bool& result) const {
    if (left) result = true;
    return left;
}

KyxFilterAnd::KyxFilterAnd(KyxCriterionPtr left, KyxCriterionPtr right)
    : KyxFilterLogicalOperator(std::move(left), std::move(right)) {}

KyxCriterionPtr KyxFilterAnd::clone() const {
    return KyxCriterionPtr(new KyxFilterAnd(left_->clone(), right_->clone()));
}

// A false left side settles and as false.
bool KyxFilterAnd::shortCircuit(bool left, bool& result) const {
    if (!left) result = false;
    return !left;
}

KyxFilterXor::KyxFilterXor(KyxCriterionPtr left, KyxCriterionPtr right)
    : KyxFilterLogicalOperator(std::move(left), std::move(right)) {}

KyxCriterionPtr KyxFilterXor::clone() const {
    return KyxCriterionPtr(new KyxFilterXor(left_->clone(), right_->clone()));
}
