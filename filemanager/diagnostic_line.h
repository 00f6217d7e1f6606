#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

// One diagnostic line on vwout: each pair written as key="value", the pairs
// separated by ", ", the line ending with a blank.
using KyxDiagnosticPair = std::pair<std::string_view, std::string_view>;
void KyxWriteDiagnosticLine(std::initializer_list<KyxDiagnosticPair> pairs);
