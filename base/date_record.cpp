/*
 * Converts between the stored calendar fields and seconds since the epoch through the C library:
 * toTm fills a broken-down time, timegm or mktime turns it into seconds, and gmtime_r or
 * localtime_r turns seconds back into a new date. Conversions to universal or local time,
 * differences and the + and - operators all go through those seconds. Comparisons go through them
 * only when the two dates differ in local or universal kind.
 */
#include "base/date_record.h"

#include "base/output_stream.h"

#include <cstdio>
#include <tuple>

namespace {

std::tm toTm(const VwDate& date) {
    std::tm time{};
    // The broken-down time counts years from 1900 and months from 0, so 2024-03-05 becomes tm_year
    // 124 and tm_mon 2.
    time.tm_year = date.getYear() - 1900;
    time.tm_mon = date.getMonth() - 1;
    time.tm_mday = date.getDay();
    time.tm_hour = date.getHour();
    time.tm_min = date.getMinute();
    time.tm_sec = date.getSecond();
    time.tm_isdst = -1;  // the C library decides whether daylight saving applies
    return time;
}

// Universal fields are read as universal time, local fields as local time.
std::time_t secondsSinceEpoch(const VwDate& date) {
    std::tm time = toTm(date);
    return date.isUTC() ? timegm(&time) : std::mktime(&time);
}

VwDate fromSecondsSinceEpoch(std::time_t seconds, bool utc) {
    std::tm time{};
    // The date starts undefined, so a time the C library cannot break down yields the undefined
    // date.
    VwDate date(true);
    if (utc ? gmtime_r(&seconds, &time) : localtime_r(&seconds, &time)) date.setFromTm(&time, utc);
    return date;
}

// The universal date of the left seconds plus `sign` times the right seconds.
VwDate combine(const VwDate& left, const VwDate& right, int sign) {
    if (!left.isDefined() || !right.isDefined()) return VwDate(true);
    // The sign picks sum or difference, and the result is universal whatever the kinds of the
    // operands.
    return fromSecondsSinceEpoch(secondsSinceEpoch(left) + sign * secondsSinceEpoch(right), true);
}

}  // namespace

VwDate::VwDate(bool undefined) {
    setUndefined();
    // setUndefined runs in both cases so that every field has a value before setNow may overwrite
    // them; setNow leaves the date undefined if localtime_r fails.
    if (!undefined) setNow(false);
}

VwDate::VwDate(int year, int month, int day, int hour, int minute, int second, bool utc)
    : year_(year),
      month_(month),
      day_(day),
      hour_(hour),
      minute_(minute),
      second_(second),
      subSecond_(0),
      defined_(true),
      utc_(utc) {}

void VwDate::setUndefined() {
    *this = VwDate(1970, 1, 1, 0, 0, 0, false);
    defined_ = false;
}

void VwDate::setNow(bool utc) { *this = fromSecondsSinceEpoch(std::time(nullptr), utc); }

void VwDate::setFromTm(const std::tm* time, bool utc) {
    if (!time) return;
    *this = VwDate(time->tm_year + 1900, time->tm_mon + 1, time->tm_mday, time->tm_hour,
                   time->tm_min, time->tm_sec, utc);
}

bool VwDate::operator==(const VwDate& other) const {
    // Two undefined dates are equal whatever their fields; a defined and an undefined date already
    // differ at defined_, the first compared element.
    if (!defined_ && !other.defined_) return true;
    return std::tie(defined_, year_, month_, day_, hour_, minute_, second_, subSecond_, utc_) ==
           std::tie(other.defined_, other.year_, other.month_, other.day_, other.hour_,
                    other.minute_, other.second_, other.subSecond_, other.utc_);
}

bool VwDate::operator>(const VwDate& other) const {
    if (!defined_ || !other.defined_) return false;
    // Dates of different kinds are compared as universal instants; dates of the same kind compare
    // field by field, year first.
    if (utc_ != other.utc_) return toUTC() > other.toUTC();
    return std::tie(year_, month_, day_, hour_, minute_, second_, subSecond_) >
           std::tie(other.year_, other.month_, other.day_, other.hour_, other.minute_,
                    other.second_, other.subSecond_);
}

// Two undefined dates are equal, so this is false for them.
bool VwDate::operator<(const VwDate& other) const { return !(*this > other) && *this != other; }

std::string VwDate::toString() const {
    if (!defined_) return "<undef>";
    char text[80];
    // The fields are zero-padded: 2024-3-5 9:07:00 gives "2024.03.05 09:07:00.0000".
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d.%04d", year_, month_, day_,
                  hour_, minute_, second_, subSecond_);
    return text;
}

long VwDate::secondsSince(const VwDate& other) const {
    if (!defined_ || !other.defined_) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "One of the operand is not defined. Returns 0." << vwendl;
        return 0;
    }
    // Both operands become universal, so the recursive call takes the universal branch on its
    // first step.
    if (!utc_ || !other.utc_) return toUTC().secondsSince(other.toUTC());
    const long mine = secondsSinceEpoch(*this);
    const long theirs = secondsSinceEpoch(other);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Action Date Time in sec since Epoch: " << mine << vwendl;
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Current Date Time in sec since Epoch: " << theirs << vwendl;
    VwFileLine(vwout(), __FILE__, __LINE__) << "Difference in nb sec : " << mine - theirs << vwendl;
    // Positive when this date is later: 12:00:30 minus 12:00:00, both universal, gives 30.
    return mine - theirs;
}

VwDate VwDate::toUTC() const {
    if (!defined_ || utc_) return *this;
    // The local fields are read as local time by mktime, then the seconds are broken down as
    // universal time.
    return fromSecondsSinceEpoch(secondsSinceEpoch(*this), true);
}

VwDate VwDate::toLocal() const {
    if (!defined_ || !utc_) return *this;
    return fromSecondsSinceEpoch(secondsSinceEpoch(*this), false);
}

// Log lines stamp every notification with the time: formatting it for an
// inactive stream would cost more than what the line reports.
VwOstream& operator<<(VwOstream& stream, const VwDate& date) {
    return stream.isActive() ? stream << date.toString() : stream;
}

VwDate operator+(const VwDate& left, const VwDate& right) { return combine(left, right, 1); }

VwDate operator-(const VwDate& left, const VwDate& right) { return combine(left, right, -1); }
