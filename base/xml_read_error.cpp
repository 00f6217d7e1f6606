#include "base/xml_read_error.h"

std::string VwXmlPlace(const std::string& file, std::uint64_t line, std::uint64_t column) {
    std::string place = file;
    if (line != 0) place += ", line " + std::to_string(line);
    if (line != 0 && column != 0) place += ", column " + std::to_string(column);
    return place;
}

std::string VwXmlReadReport(const std::string& place, const std::string& cause) {
    return place.empty() ? cause : place + ": " + cause;
}
