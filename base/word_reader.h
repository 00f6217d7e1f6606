#pragma once

#include <istream>
#include <string>

// Reads one blank-delimited word (leading blanks, tabs and line ends skipped),
// whole whatever its length. At the end of the input the word is empty and the
// stream fails.
std::istream& VwReadWord(std::istream& is, std::string& word);

// The read position, -1 only once the stream has failed: unlike tellg(), the
// position stays known after the last word of an input reached its end.
std::streamoff VwReadPosition(std::istream& is);
