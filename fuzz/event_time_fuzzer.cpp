// Event-time texts are read from database files and typed by users.
#include "dates/event_time.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const EventTime time = EventTime::parse(text);
    EventTime::parse(time.toString());
    return 0;
}
