#pragma once

#include <string>

class VwOstream;

// The error codes of VwException.
enum VwErrorCode : int {
    VwErrorUnknown = 0,
    VwErrorCyclicRef = 1,
    VwErrorBadId = 10,
    VwErrorBadKey = 11,
    VwErrorBadData = 12,
    VwErrorBadParam = 13,
    VwErrorNoImpl = 100,
    VwErrorNullRef = 101,
    VwErrorSystem = 200,
    VwErrorSemantic = 300,
    VwErrorRepository = 400,
};

// The printed name of a code ("BAD_KEY"); an unknown code is "UNKNOWN".
const char* VwErrorCodeName(int code);

// The one typed exception of the system: an error code.
class VwException {
  public:
    explicit VwException(int code) : code_(code) {}
    int getCode() const { return code_; }

  private:
    int code_;
};

// Writes "[" and the code's name and "]".
VwOstream& operator<<(VwOstream& os, const VwException& exception);

// Logs "[THROW] [NAME]" on vwerr with the thrower's source position, then throws.
[[noreturn]] void VwThrowException(int code, const char* file, int line);
