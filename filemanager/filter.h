#pragma once

#include "filemanager/filter_criterion.h"

#include <string>

// A criterion tree parsed from a text, owned by the filter. A filter without
// a tree is undefined: its text is "<undef>" and it holds for no entry.
class KyxFilter : public KyxFilterCriterion {
  public:
    KyxFilter() = default;
    explicit KyxFilter(const std::string& text);
    // Copies hold a clone of the other filter's tree.
    KyxFilter(const KyxFilter& other);
    KyxFilter& operator=(const KyxFilter& other);
    KyxFilter(KyxFilter&& other) noexcept;
    KyxFilter& operator=(KyxFilter&& other) noexcept;
    ~KyxFilter() override = default;

    // Replaces the tree; a text holding "<undef>" anywhere gives FALSE.
    void reset(const std::string& text);
    // True without a tree or when the tree is FALSE.
    bool isUndefined() const;
    const KyxFilterCriterion* getCriterion() const { return root_.get(); }

    std::string toString() const override;
    bool evaluate(const KyxEntry& entry) const override;
    // A filter is not cloned: this throws the integer 0.
    [[noreturn]] KyxCriterionPtr clone() const override;
    bool isLogical() const override;

  private:
    KyxCriterionPtr root_;
};
