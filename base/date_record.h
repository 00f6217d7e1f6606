#pragma once

#include <ctime>
#include <string>

class VwOstream;

// A calendar date and time of day, local or universal, taken from the clock or
// given field by field. The undefined date is 1970-01-01 00:00:00, local.
class VwDate {
  public:
    // True gives the undefined date, false the current local date and time.
    explicit VwDate(bool undefined = false);
    // A defined date of those fields, stored unchecked.
    VwDate(int year, int month, int day, int hour, int minute, int second, bool utc);

    void setUndefined();
    void setNow(bool utc);
    // Fills the date from a broken-down time; a null pointer changes nothing.
    void setFromTm(const std::tm* time, bool utc);

    int getYear() const { return year_; }
    int getMonth() const { return month_; }
    int getDay() const { return day_; }
    int getHour() const { return hour_; }
    int getMinute() const { return minute_; }
    int getSecond() const { return second_; }
    bool isDefined() const { return defined_; }
    bool isUTC() const { return utc_; }

    // Two undefined dates are equal; otherwise every field and flag must match.
    bool operator==(const VwDate& other) const;
    bool operator!=(const VwDate& other) const { return !(*this == other); }
    // Later than; never true when either date is undefined.
    bool operator>(const VwDate& other) const;
    // Neither later than nor equal: an undefined and a defined date are each
    // earlier than the other.
    bool operator<(const VwDate& other) const;

    // "YYYY.MM.DD hh:mm:ss.ffff", or "<undef>".
    std::string toString() const;

    // This date minus the other in seconds, logged on vwout; 0 (reported on
    // vwerr) when either is undefined.
    long secondsSince(const VwDate& other) const;

    // The same instant in universal or local time; undefined stays undefined.
    VwDate toUTC() const;
    VwDate toLocal() const;

  private:
    int year_;
    int month_;
    int day_;
    int hour_;
    int minute_;
    int second_;
    int subSecond_;
    bool defined_;
    bool utc_;
};

VwOstream& operator<<(VwOstream& stream, const VwDate& date);

// The universal date whose seconds since 1970 are the sum (the difference) of
// those of the two dates; undefined when either is.
VwDate operator+(const VwDate& left, const VwDate& right);
VwDate operator-(const VwDate& left, const VwDate& right);
