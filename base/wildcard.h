#pragma once

#include "base/regex.h"

#include <string>

// A wildcard pattern ("*" any characters, "?" one UTF-8 character) compiled into the
// pattern matcher; it always matches whole texts. An empty wildcard, and one
// whose pattern does not compile, matches every text.
class KyxWildcard {
  public:
    KyxWildcard() = default;
    // With wildcardMode false the pattern is taken as an expression of the matcher.
    KyxWildcard(const std::string& pattern, bool wildcardMode);
    KyxWildcard(const KyxWildcard& other);
    KyxWildcard& operator=(const KyxWildcard& other);
    ~KyxWildcard();

    bool matches(const std::string& text) const;
    bool isEmpty() const;
    void clear();

  private:
    KyxRegex regex_;
};

// The matcher's expression for a wildcard pattern: "*.txt" gives "^.*\.txt$".
std::string KyxWildcardToExpression(const std::string& pattern);
