#pragma once

#include <string>

// Renames the file to the name only where the name holds nothing: false, with
// errno EEXIST, where it holds a file, a link or a folder, which stays. A file
// system that cannot refuse in the rename itself is given a hard link, which
// it refuses as well; one without hard links either has the name looked at,
// then taken, and a file that another program renames there in between is
// replaced.
bool VwRenameNoReplace(const std::string& from, const std::string& to);

// Exchanges what the two names hold, in one step; false, with errno set, when
// either holds nothing (ENOENT) or the file system cannot (EINVAL).
bool VwExchangeNames(const std::string& first, const std::string& second);
