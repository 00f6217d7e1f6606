#pragma once

#include <string>
#include <string_view>

// True when `path` names a regular file one of whose lines holds `text`.
// Other kinds of file (folders, pipes, devices) are never read, so a search
// cannot block or run on for ever. With `lowerCaseLines`, the ASCII capitals
// of the file are read as small letters (give the text in lower case).
bool KyxFileHasLineWith(const std::string& path, std::string_view text, bool lowerCaseLines);
