#pragma once

#include <istream>
#include <ostream>
#include <string>

class VwKey;
class VwOstream;

// A value held as text, built from and read back as numbers, booleans, texts
// and keys. Conversions never fail loudly: what is not a number reads as 0.
class VwValue {
  public:
    VwValue() = default;
    VwValue(int number);
    VwValue(long number);
    // That one character; a blank, a tab or a line end gives the empty value.
    VwValue(unsigned char character);
    // Up to six significant digits, as a standard stream writes it.
    VwValue(double number);
    VwValue(bool flag);
    VwValue(const std::string& text) : text_(text) {}
    VwValue(const char* text) : text_(text ? text : "") {}
    // The key's id.
    VwValue(const VwKey& key);

    int toInt() const;
    long toLong() const;
    double toDouble() const;
    // True when the text holds anything but blanks, tabs and line ends.
    bool toBool() const;
    VwKey toKey() const;
    std::string toString() const { return text_; }
    const std::string& asString() const { return text_; }
    // The text with its backslash escapes resolved.
    std::string unescaped() const;

    // True exactly for "true" and "TRUE".
    bool isTrue() const { return text_ == "true" || text_ == "TRUE"; }
    bool isEmpty() const { return text_.empty(); }
    bool operator==(const VwValue& other) const { return text_ == other.text_; }
    bool operator!=(const VwValue& other) const { return text_ != other.text_; }
    void clear() { text_.clear(); }

  private:
    std::string text_;
};

VwOstream& operator<<(VwOstream& os, const VwValue& value);
// Writes the text up to its first zero character.
std::ostream& operator<<(std::ostream& os, const VwValue& value);

// Reads one token: a double-quoted text (quotes removed, escapes kept as
// written) or a blank-delimited word. The stream must be able to seek back.
std::istream& operator>>(std::istream& is, VwValue& value);

// Every line feed written as backslash and "n".
std::string VwEscapeNewlines(const std::string& text);
// Backslash escapes resolved: "\n" line feed, "\t" tab, "\b" backspace, and
// any other escaped character for itself; a final lone backslash stays.
std::string VwUnescape(const std::string& text);
