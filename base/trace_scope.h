#pragma once

#include <string>

class VwOstream;

// The process-wide count of open trace scopes: every VwTraceDepth reads and
// changes the one counter, which is safe to move from several threads.
class VwTraceDepth {
  public:
    static constexpr int kMaxIndent = 30;

    int get() const;
    VwTraceDepth& operator++();
    VwTraceDepth& operator--();
    // The counter, capped at kMaxIndent.
    int getIndent() const;
};

// Writes one blank for each level of indentation.
VwOstream& operator<<(VwOstream& stream, const VwTraceDepth& depth);

// Opened first in a traced operation: writes a timestamped entry line on vwout,
// indented by the depth of nested scopes, and the matching exit line however
// the operation leaves. The level has no effect on what is written.
class VwTraceScope {
  public:
    VwTraceScope(const std::string& functionName, const char* file, int line, int level);
    ~VwTraceScope();
    VwTraceScope(const VwTraceScope&) = delete;
    VwTraceScope& operator=(const VwTraceScope&) = delete;

  private:
    std::string functionName_;
};
