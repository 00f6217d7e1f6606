// Preference files and property texts are read as a stream of value tokens.
#include "base/output_stream.h"
#include "base/value.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VwIoActivate(false);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    VwValue value;
    // Every token moves the stream on, so the reading ends.
    for (size_t tokens = 0; in >> value; ++tokens) {
        if (tokens > size) __builtin_trap();
    }
    return 0;
}
