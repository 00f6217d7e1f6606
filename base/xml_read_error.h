#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Thrown by a reader that cannot take a document any further. The parse
// driver ends the read as a failure and reports the cause after the place in
// the document where the reader stood.
class VwXmlReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A place in a document as reports give it, "file, line L, column C"; a line
// or a column of 0 is unknown and left out.
std::string VwXmlPlace(const std::string& file, std::uint64_t line, std::uint64_t column);

// The report of a read error: the place, then what went wrong.
std::string VwXmlReadReport(const std::string& place, const std::string& cause);
