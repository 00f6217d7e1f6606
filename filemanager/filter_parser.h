#pragma once

#include "filemanager/filter_criterion.h"

#include <string>

// Texts nested deeper than this (groups, operators and negations) give FALSE.
constexpr int kKyxFilterMaxDepth = 256;

// Parses a criterion text into a tree. No text is refused: what cannot be
// understood becomes FALSE after an error line on vwerr. Never null.
KyxCriterionPtr KyxFilterparse(const std::string& text);

// Joins two trees with "or", "xor" or "and", folding the constants TRUE and
// FALSE; any other word gives FALSE after an error line.
KyxCriterionPtr KyxBuildExpression(KyxCriterionPtr left, const std::string& word,
                                   KyxCriterionPtr right);
