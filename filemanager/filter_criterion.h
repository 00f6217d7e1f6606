#pragma once

#include <memory>
#include <string>

class KyxEntry;
class KyxFilterCriterion;

// Tree code gives a criterion up through this rule: deleted unless it is null
// or one of the two shared constants.
void KyxFilterRelease(KyxFilterCriterion* criterion);

struct KyxFilterReleaser {
    void operator()(KyxFilterCriterion* criterion) const { KyxFilterRelease(criterion); }
};

// An owned criterion, or one of the two constants (never deleted).
using KyxCriterionPtr = std::unique_ptr<KyxFilterCriterion, KyxFilterReleaser>;

// A node of a criterion tree. Trees are read-only once built, so one tree may
// be evaluated from several threads at once.
class KyxFilterCriterion {
  public:
    KyxFilterCriterion() = default;
    KyxFilterCriterion(const KyxFilterCriterion&) = delete;
    KyxFilterCriterion& operator=(const KyxFilterCriterion&) = delete;
    virtual ~KyxFilterCriterion() = default;

    virtual std::string toString() const = 0;
    virtual bool evaluate(const KyxEntry& entry) const = 0;
    virtual KyxCriterionPtr clone() const = 0;
    virtual bool isLogical() const { return false; }
    virtual bool isComparison() const { return false; }
};

// The constant TRUE: one shared instance, handed out as its own clone.
class KyxFilterTrue final : public KyxFilterCriterion {
  public:
    static KyxFilterTrue* instance();
    std::string toString() const override { return "true"; }
    bool evaluate(const KyxEntry&) const override { return true; }
    KyxCriterionPtr clone() const override { return KyxCriterionPtr(instance()); }

  private:
    KyxFilterTrue() = default;
};

// The constant FALSE: one shared instance, handed out as its own clone.
class KyxFilterFalse final : public KyxFilterCriterion {
  public:
    static KyxFilterFalse* instance();
    std::string toString() const override { return "false"; }
    bool evaluate(const KyxEntry&) const override { return false; }
    KyxCriterionPtr clone() const override { return KyxCriterionPtr(instance()); }

  private:
    KyxFilterFalse() = default;
};

inline KyxCriterionPtr KyxFilterTruePtr() { return KyxCriterionPtr(KyxFilterTrue::instance()); }
inline KyxCriterionPtr KyxFilterFalsePtr() { return KyxCriterionPtr(KyxFilterFalse::instance()); }
inline bool KyxIsFilterTrue(const KyxFilterCriterion* c) { return c == KyxFilterTrue::instance(); }
inline bool KyxIsFilterFalse(const KyxFilterCriterion* c) {
    return c == KyxFilterFalse::instance();
}

class KyxFilterNot final : public KyxFilterCriterion {
  public:
    // A null operand is reported and thrown as the integer 0.
    explicit KyxFilterNot(KyxCriterionPtr operand);

    std::string toString() const override;
    bool evaluate(const KyxEntry& entry) const override;
    KyxCriterionPtr clone() const override;
    const KyxFilterCriterion* getOperand() const { return operand_.get(); }

  private:
    KyxCriterionPtr operand_;
};

class KyxFilterLogicalOperator : public KyxFilterCriterion {
  public:
    bool isLogical() const override { return true; }
    std::string toString() const override;
    // The right operand is evaluated only when the left one does not decide.
    bool evaluate(const KyxEntry& entry) const override;

    virtual const char* getOperatorName() const = 0;
    virtual bool combine(bool left, bool right) const = 0;
    // True when the left result alone decides; `result` then holds the answer.
    virtual bool shortCircuit(bool left, bool& result) const = 0;

    const KyxFilterCriterion* getLeft() const { return left_.get(); }
    const KyxFilterCriterion* getRight() const { return right_.get(); }
    // Or and xor write their text in parentheses; and writes it bare.
    virtual bool isParenthesized() const { return true; }

  protected:
    // A null operand is reported and both operands become FALSE.
    KyxFilterLogicalOperator(KyxCriterionPtr left, KyxCriterionPtr right);

    KyxCriterionPtr left_;
    KyxCriterionPtr right_;
};

class KyxFilterOr final : public KyxFilterLogicalOperator {
  public:
    KyxFilterOr(KyxCriterionPtr left, KyxCriterionPtr right);
    KyxCriterionPtr clone() const override;
    const char* getOperatorName() const override { return "or"; }
    bool combine(bool left, bool right) const override { return left || right; }
    bool shortCircuit(bool left, bool& result) const override;
};

class KyxFilterAnd final : public KyxFilterLogicalOperator {
  public:
    KyxFilterAnd(KyxCriterionPtr left, KyxCriterionPtr right);
    KyxCriterionPtr clone() const override;
    const char* getOperatorName() const override { return "and"; }
    bool combine(bool left, bool right) const override { return left && right; }
    bool shortCircuit(bool left, bool& result) const override;

    bool isParenthesized() const override { return false; }
};

class KyxFilterXor final : public KyxFilterLogicalOperator {
  public:
    KyxFilterXor(KyxCriterionPtr left, KyxCriterionPtr right);
    KyxCriterionPtr clone() const override;
    const char* getOperatorName() const override { return "xor"; }
    bool combine(bool left, bool right) const override { return left != right; }
    bool shortCircuit(bool, bool&) const override { return false; }
};
