// Event-time texts are read from database files and typed by users. A valid
// value is written and read back as the same value, written the same way;
// whatever the text, a valid value read from what was written once reads and
// writes the same from then on.
#include "dates/event_time.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A bound that stands for the moment of death or for now is written as that
// word alone: whatever date it held is not part of its value.
bool holdsADate(const EventTime& time) {
    for (int bound = 0; bound < 2; ++bound) {
        const ZuvTimeModifier modifier = time.getBound(bound).getModifier();
        if (modifier == ZuvTimeModifier::MOD_DEATH || modifier == ZuvTimeModifier::MOD_OPEN) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const EventTime time = EventTime::parse(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = time.toString();
    const EventTime again = EventTime::parse(written);
    const std::string rewritten = again.toString();
    if (time.isValid()) {
        fuzzCheckSame("The texts written", written, rewritten);
        if (holdsADate(time) && again != time) std::abort();
    }
    // What is not valid is written as an empty text, which reads as unknown.
    if (!again.isValid()) return 0;
    const EventTime third = EventTime::parse(rewritten);
    fuzzCheckSame("The texts rewritten", rewritten, third.toString());
    if (third != again) std::abort();
    return 0;
}
