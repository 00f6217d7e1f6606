#pragma once

#include <map>
#include <ostream>
#include <string>

// The command line after the program name, keyed by position. A map rather
// than a vector: reading the value of an option that stands last inserts an
// empty entry, so such an option takes the empty text.
using ArgumentTable = std::map<int, std::string>;

// The three banner lines, without a final line feed.
extern const char* const kConverterBanner;

// Writes the usage text (ending with one extra line feed) in one piece.
void printUsage(const std::string& programName, const ArgumentTable& arguments, std::ostream& out);
