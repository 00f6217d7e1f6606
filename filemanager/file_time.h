#pragma once

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

#include <time.h>

class VwOstream;

// A file's time stamp. Its value, the one that record files keep and texts
// show, is the high half of a file time (100-nanosecond intervals since
// 1601-01-01 00:00 UTC), so one unit is 2^32 x 100 ns = 429.4967296 seconds;
// -1 means undefined. A time read from the file system also keeps its instant
// to the nanosecond, so that a change within one unit is still a change.
class KyxTime {
  public:
    static constexpr std::int32_t kUndefined = -1;

    KyxTime() = default;
    // A time known by its value alone stands for the first instant of its unit.
    constexpr explicit KyxTime(std::int32_t value)
        : value_(value),
          nanoseconds_(
              value < 0 ? 0 : static_cast<std::int32_t>(unitStart(value) % kUnitsPerSecond) * 100),
          seconds_(value < 0 ? 0 : static_cast<std::int64_t>(unitStart(value) / kUnitsPerSecond)) {}
    // The time stamp of a file time, and of a file-system time (a time before
    // 1601 is taken as 1601).
    static KyxTime fromFileTime(std::uint64_t fileTime);
    static KyxTime fromTimespec(const struct timespec& time);

    bool isDefined() const { return value_ != kUndefined; }
    std::int32_t getValue() const { return value_; }

    // Signed order of the values, the undefined one before every file time;
    // within one value, the order of the instants.
    friend bool operator==(const KyxTime&, const KyxTime&) = default;
    friend std::strong_ordering operator<=>(const KyxTime& left, const KyxTime& right);

    // Calendar parts in UTC. A value without a date (undefined, or with its
    // high bit set, which no file time has) gives 0 and an empty month name.
    int getYear() const;
    int getMonth() const;
    int getDay() const;
    void getDate(int& day, int& month, int& year) const;
    std::string getMonthName() const;

    // "2009/07/08 19:12:13", or "----/--/-- --:--:--" without a date.
    std::string toString() const;

  private:
    // Seconds from 1601-01-01 to 1970-01-01, and file-time units a second.
    static constexpr std::int64_t kEpochDifference = 11644473600;
    static constexpr std::uint64_t kUnitsPerSecond = 10000000;

    static constexpr std::uint64_t unitStart(std::int32_t value) {
        return static_cast<std::uint64_t>(value) << 32;
    }

    friend std::ostream& operator<<(std::ostream& os, const KyxTime& time);

    // False for a value without a date.
    bool toCalendar(struct tm& time) const;

    KyxTime(std::int32_t value, std::int64_t seconds, std::int32_t nanoseconds)
        : value_(value), nanoseconds_(nanoseconds), seconds_(seconds) {}

    std::int32_t value_ = kUndefined;
    // The instant, in seconds since 1601 and nanoseconds; 0 for a value
    // without a date. The time 0 is all zero bytes, as a free record is.
    std::int32_t nanoseconds_ = 0;
    std::int64_t seconds_ = 0;
};

// Leaves the fill character '0' set on the stream.
std::ostream& operator<<(std::ostream& os, const KyxTime& time);
VwOstream& operator<<(VwOstream& os, const KyxTime& time);
