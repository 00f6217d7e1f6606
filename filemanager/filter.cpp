/*
 * Wraps a parsed criterion tree so that a filter can be rebuilt from text, printed, copied and
 * evaluated; reset hands the text to the parser, and the tree it returns becomes the filter's only
 * state.
 */
#include "filemanager/filter.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "filemanager/diagnostic_line.h"
#include "filemanager/filter_parser.h"

#include <utility>

KyxFilter::KyxFilter(const std::string& text) { reset(text); }

// The base is default-built because criteria cannot be copied; only the tree is cloned.
KyxFilter::KyxFilter(const KyxFilter& other)
    : KyxFilterCriterion(), root_(other.root_ ? other.root_->clone() : nullptr) {}

KyxFilter& KyxFilter::operator=(const KyxFilter& other) {
    if (this != &other) root_ = other.root_ ? other.root_->clone() : nullptr;
    return *this;
}

KyxFilter::KyxFilter(KyxFilter&& other) noexcept
    : KyxFilterCriterion(), root_(std::move(other.root_)) {}

KyxFilter& KyxFilter::operator=(KyxFilter&& other) noexcept {
    root_ = std::move(other.root_);
    return *this;
}

void KyxFilter::reset(const std::string& text) {
    VwTraceScope scope("KyxFilter::reset", __FILE__, __LINE__, 20);
    KyxWriteDiagnosticLine({{"criterion", text}});
    root_.reset();
    // Because an undefined filter prints as "<undef>", feeding its text back here yields FALSE,
    // which isUndefined still reports as undefined.
    if (text.find("<undef>") != std::string::npos) {
        vwout() << "Undefined filter." << vwendl;
        root_ = KyxFilterFalsePtr();
        return;
    }
    root_ = KyxFilterparse(text);
}

bool KyxFilter::isUndefined() const { return !root_ || KyxIsFilterFalse(root_.get()); }

std::string KyxFilter::toString() const { return root_ ? root_->toString() : "<undef>"; }

bool KyxFilter::evaluate(const KyxEntry& entry) const { return root_ && root_->evaluate(entry); }

KyxCriterionPtr KyxFilter::clone() const { throw 0; }

bool KyxFilter::isLogical() const { return root_ && root_->isLogical(); }
