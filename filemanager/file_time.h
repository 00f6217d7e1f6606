#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <time.h>

class VwOstream;

// A file's time stamp as the file manager compares it: the high half of a
// file time (100-nanosecond intervals since 1601-01-01 00:00 UTC), so one unit
// is 2^32 x 100 ns = 429.4967296 seconds. -1 means undefined.
class KyxTime {
  public:
    static constexpr std::int32_t kUndefined = -1;

    KyxTime() = default;
    explicit KyxTime(std::int32_t value) : value_(value) {}
    // The time stamp of a file time, and of a file-system time (a time before
    // 1601 is taken as 1601).
    static KyxTime fromFileTime(std::uint64_t fileTime);
    static KyxTime fromTimespec(const struct timespec& time);

    bool isDefined() const { return value_ != kUndefined; }
    std::int32_t getValue() const { return value_; }

    // Signed order: the undefined value comes before every file time.
    friend auto operator<=>(const KyxTime&, const KyxTime&) = default;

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
    friend std::ostream& operator<<(std::ostream& os, const KyxTime& time);

    // False for a value without a date.
    bool toCalendar(struct tm& time) const;

    std::int32_t value_ = kUndefined;
};

// Leaves the fill character '0' set on the stream.
std::ostream& operator<<(std::ostream& os, const KyxTime& time);
VwOstream& operator<<(VwOstream& os, const KyxTime& time);
