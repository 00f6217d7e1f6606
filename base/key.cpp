/*
 * Compares, increments and formats VwKey values and reads them from a stream one word at a time. A
 * key's serial comes from the process-wide key server. Comparison uses class id and id when both
 * keys are defined, and serials alone otherwise.
 */
#include "base/key.h"

#include "base/key_server.h"
#include "base/output_stream.h"
#include "base/word_reader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

namespace {

// Stores the decimal number that the text begins with, clamped to an int;
// a text that does not begin with a number leaves the field as it was.
void readLeadingNumber(const std::string& text, int& field) {
    const char* start = text.c_str();
    char* end = nullptr;
    const long number = std::strtol(start, &end, 10);
    // strtol stops at the first non-digit, so "12abc" stores 12 and "abc" leaves the field. A
    // value too large, such as "99999999999", is clamped and stores INT_MAX.
    if (end != start) field = static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

}  // namespace

void VwKey::assignSerial() { serial_ = VwKeyServer::get().GenerateUniqueId(*this); }

bool VwKey::operator<(const VwKey& other) const {
    if (isDefined() && other.isDefined()) {
        return std::tie(classId_, id_) < std::tie(other.classId_, other.id_);
    }
    return serial_ < other.serial_;
}

bool VwKey::operator==(const VwKey& other) const {
    if (isDefined() && other.isDefined()) {
        return classId_ == other.classId_ && id_ == other.id_;
    }
    return serial_ == other.serial_;
}

VwKey& VwKey::operator++() {
    ++id_;
    return *this;
}

// The key returned has class id 0 and serial 0, not the old key's class id and serial.
VwKey VwKey::operator++(int) { return VwKey(id_++); }

std::string VwKey::toString(bool withClass) const {
    const std::string id = std::to_string(id_);
    return withClass ? std::to_string(classId_) + ":" + id : id;
}

std::string VwKey::toFullString() const {
    return toString(true) + "(" + std::to_string(serial_) + ")";
}

VwOstream& operator<<(VwOstream& os, const VwKey& key) { return os << key.getId(); }

std::istream& operator>>(std::istream& is, VwKey& key) {
    std::string word;
    VwReadWord(is, word);
    const size_t colon = word.find(':');
    if (colon == std::string::npos) {
        // A word without a colon sets the class id to 0 even when its id part is not a number.
        // "7:x" sets class id 7 and leaves the id as it was.
        key.getClassId() = 0;
        readLeadingNumber(word, key.getId());
    } else {
        readLeadingNumber(word.substr(0, colon), key.getClassId());
        readLeadingNumber(word.substr(colon + 1), key.getId());
    }
    return is;
}
