/*
 * One atomic counter is shared by every VwTraceDepth. VwTraceScope raises it on construction and
 * lowers it on destruction, and writes its entry and exit lines only while vwout is active.
 */
#include "base/trace_scope.h"

#include "base/date_record.h"
#include "base/output_stream.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int>& depthCounter() {
    static std::atomic<int> counter{0};
    return counter;
}

}  // namespace

int VwTraceDepth::get() const { return depthCounter().load(); }

VwTraceDepth& VwTraceDepth::operator++() {
    ++depthCounter();
    return *this;
}

VwTraceDepth& VwTraceDepth::operator--() {
    --depthCounter();
    return *this;
}

int VwTraceDepth::getIndent() const { return std::min(get(), kMaxIndent); }

VwOstream& operator<<(VwOstream& stream, const VwTraceDepth& depth) {
    // Taking the maximum with 0 keeps a negative counter, from more exits than entries, from
    // asking for a negative length.
    return stream << std::string(std::max(depth.getIndent(), 0), ' ');
}

VwTraceScope::VwTraceScope(const std::string& functionName, const char* file, int line, int)
    : functionName_(functionName) {
    VwTraceDepth depth;
    // The depth rises even when nothing is written, so the destructor's unconditional decrement
    // stays balanced.
    ++depth;
    // Reading the clock costs more than the traced operation often does.
    if (!vwout().isActive()) return;
    VwOstream& out = vwout() << VwDate() << depth << "> " << functionName_ << "() ";
    VwFileLine(out, file, line) << " " << vwendl;
}

VwTraceScope::~VwTraceScope() {
    VwTraceDepth depth;
    // The exit line is written before the decrement, so it gets the same indent as its entry line.
    if (vwout().isActive()) vwout() << VwDate() << depth << "< " << functionName_ << "()" << vwendl;
    --depth;
}
