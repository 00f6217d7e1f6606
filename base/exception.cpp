/*
 * Maps error codes to printed names by a linear search of a fixed table, and logs each thrown
 * exception on vwerr before throwing it.
 */
#include "base/exception.h"

#include "base/output_stream.h"

namespace {

struct CodeName {
    int code;
    const char* name;
};

constexpr CodeName kCodeNames[] = {
    {VwErrorUnknown, "UNKNOWN"},
    {VwErrorCyclicRef, "CYCLIC_REF"},
    {VwErrorBadId, "BAD_ID"},
    {VwErrorBadKey, "BAD_KEY"},
    {VwErrorBadData, "BAD_DATA"},
    {VwErrorBadParam, "BAD_PARAM"},
    {VwErrorNoImpl, "NO_IMPL"},
    {VwErrorNullRef, "NULL_REF"},
    {VwErrorSystem, "SYSTEM_ERROR"},
    {VwErrorSemantic, "SEMANTIC_ERROR"},
    {VwErrorRepository, "REPOSITORY_ERROR"},
};

}  // namespace

const char* VwErrorCodeName(int code) {
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == code) return entry.name;
    }
    // An unknown code falls back to the first row, whose name is UNKNOWN.
    return kCodeNames[0].name;
}

VwOstream& operator<<(VwOstream& os, const VwException& exception) {
    return os << "[" << VwErrorCodeName(exception.getCode()) << "]";
}

void VwThrowException(int code, const char* file, int line) {
    // The exception is built first, so the log line prints the same object that is thrown.
    const VwException exception(code);
    VwFileLine(vwerr(), file, line) << "[THROW] " << exception << vwendl;
    throw exception;
}
