/*
 * Turns wildcard patterns into expressions of the pattern matcher and owns the compiled result.
 * The matcher's elements are cloned one by one for copies, and assignment uses copy-and-swap. A
 * pattern that fails to compile is freed at once, leaving no elements.
 */
#include "base/wildcard.h"

#include "base/character_table.h"

#include <utility>

std::string KyxWildcardToExpression(const std::string& pattern) {
    // Appended: a literal put before a temporary string trips a false
    // -Wrestrict warning of GCC 12.
    std::string expression = "^";
    // "." is escaped so that it stays literal; other characters pass unchanged. For example,
    // "a?.c" gives "^a.\.c$".
    expression += VwReplaceCharacters(pattern, {{'.', "\\."}, {'?', "."}, {'*', ".*"}});
    expression += '$';
    return expression;
}

KyxWildcard::KyxWildcard(const std::string& pattern, bool wildcardMode) {
    const std::string expression = wildcardMode ? KyxWildcardToExpression(pattern) : pattern;
    // Freeing on failure leaves no elements, so isEmpty is true and matches accepts every text.
    if (KyxRegComp(&regex_, expression.c_str()) != 0) KyxRegFree(&regex_);
}

KyxWildcard::KyxWildcard(const KyxWildcard& other) {
    for (const auto& element : other.regex_.elements)
        regex_.elements.emplace_back(element->clone());
}

KyxWildcard& KyxWildcard::operator=(const KyxWildcard& other) {
    if (this != &other) {
        KyxWildcard copy(other);
        // The old elements move into the copy and are freed when the copy is destroyed.
        std::swap(regex_.elements, copy.regex_.elements);
    }
    return *this;
}

KyxWildcard::~KyxWildcard() { KyxRegFree(&regex_); }

bool KyxWildcard::matches(const std::string& text) const {
    return isEmpty() || KyxRegExec(&regex_, text) == 0;
}

bool KyxWildcard::isEmpty() const { return regex_.elements.empty(); }

void KyxWildcard::clear() { KyxRegFree(&regex_); }
