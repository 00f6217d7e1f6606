/*
 * Converts between 64-bit file times, timespecs and calendar fields, and formats them as text. A
 * KyxTime keeps the high 32 bits of the file time as value_, plus seconds and nanoseconds counted
 * from the same epoch. Comparison uses all three, while the date getters and both stream operators
 * go through toCalendar, which rebuilds a UTC struct tm from value_ alone. A negative value_ has
 * no calendar: getters answer 0 or an empty name and the text is a dashed placeholder.
 */
#include "filemanager/file_time.h"

#include "base/output_stream.h"

#include <array>
#include <iomanip>
#include <sstream>
#include <tuple>

namespace {

// Indexed by month minus one.
const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

void writeTime(std::ostream& os, const struct tm& time) {
    // setw covers only the next field, so each field sets it again; with the caller's '0' fill
    // this gives, for example, 2024/03/05 07:08:09, the year unpadded.
    os << time.tm_year + 1900 << '/' << std::setw(2) << time.tm_mon + 1 << '/' << std::setw(2)
       << time.tm_mday << ' ' << std::setw(2) << time.tm_hour << ':' << std::setw(2) << time.tm_min
       << ':' << std::setw(2) << time.tm_sec;
}

}  // namespace

KyxTime KyxTime::fromFileTime(std::uint64_t fileTime) {
    // The high 32 bits read as signed, so file times of 2^63 or more give a negative value_ and
    // keep no seconds or nanoseconds.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(fileTime >> 32));
    if (value < 0) return KyxTime(value);
    // The remainder in file-time units, times 100, becomes the nanoseconds.
    return KyxTime(value, static_cast<std::int64_t>(fileTime / kUnitsPerSecond),
                   static_cast<std::int32_t>(fileTime % kUnitsPerSecond) * 100);
}

KyxTime KyxTime::fromTimespec(const struct timespec& time) {
    // Unix seconds shifted into the file-time epoch; a time before that epoch becomes KyxTime(0).
    const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec) + kEpochDifference;
    if (seconds < 0) return KyxTime(0);
    const std::uint64_t fileTime = static_cast<std::uint64_t>(seconds) * kUnitsPerSecond +
                                   static_cast<std::uint64_t>(time.tv_nsec / 100);
    // value_ comes from the rebuilt file time, but the nanoseconds stay exact rather than cut to
    // the hundreds kept in fileTime.
    return KyxTime(fromFileTime(fileTime).value_, seconds, static_cast<std::int32_t>(time.tv_nsec));
}

std::strong_ordering operator<=>(const KyxTime& left, const KyxTime& right) {
    // value_ decides first, so two times sharing the same high 32 bits are ordered by seconds,
    // then nanoseconds.
    return std::tie(left.value_, left.seconds_, left.nanoseconds_) <=>
           std::tie(right.value_, right.seconds_, right.nanoseconds_);
}

bool KyxTime::toCalendar(struct tm& time) const {
    if (value_ < 0) return false;
    // Only the high 32 bits come back, so the calendar time is the file time with its low 32 bits
    // cleared, rounded down to a step of 2^32 units.
    const std::uint64_t fileTime = static_cast<std::uint64_t>(value_) << 32;
    const time_t seconds = static_cast<time_t>(
        static_cast<std::int64_t>(fileTime / kUnitsPerSecond) - kEpochDifference);
    // In UTC; false when gmtime_r cannot represent the seconds.
    return gmtime_r(&seconds, &time) != nullptr;
}

int KyxTime::getYear() const {
    struct tm time {};
    return toCalendar(time) ? time.tm_year + 1900 : 0;
}

int KyxTime::getMonth() const {
    struct tm time {};
    return toCalendar(time) ? time.tm_mon + 1 : 0;
}

int KyxTime::getDay() const {
    struct tm time {};
    return toCalendar(time) ? time.tm_mday : 0;
}

void KyxTime::getDate(int& day, int& month, int& year) const {
    struct tm time {};
    const bool dated = toCalendar(time);
    day = dated ? time.tm_mday : 0;
    month = dated ? time.tm_mon + 1 : 0;
    year = dated ? time.tm_year + 1900 : 0;
}

std::string KyxTime::getMonthName() const {
    const int month = getMonth();
    return month == 0 ? std::string() : kMonthNames[static_cast<size_t>(month - 1)];
}

std::string KyxTime::toString() const {
    std::ostringstream text;
    text << *this;
    return text.str();
}

std::ostream& operator<<(std::ostream& os, const KyxTime& time) {
    // The '0' fill stays on the stream after this call.
    os << std::setfill('0');
    struct tm calendar {};
    if (!time.toCalendar(calendar)) return os << "----/--/-- --:--:--";
    writeTime(os, calendar);
    return os;
}

VwOstream& operator<<(VwOstream& os, const KyxTime& time) {
    // Formats only when the stream is active, so a muted trace level costs no conversion.
    if (os.isActive()) os << time.toString();
    return os;
}
