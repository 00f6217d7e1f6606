#pragma once

#include <string>

// Makes the folder, with every folder above it that is missing, where a write
// into it goes: its path's links followed under the rule of every write
// (VwResolveLinks). A link that a write may not follow makes no folder at
// all, and is reported to the user-message sink. False, with errno set, when
// the folder cannot be made, or the path names something else.
bool VwMakeFoldersToWrite(const std::string& folder);
