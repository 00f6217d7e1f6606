#pragma once

#include <string>

// Writes the whole content to a new file beside the path, flushes it to disk and
// only then renames it over the path, so that a failed write leaves the previous
// file as it was. A path that names anything but a regular file (a device, a
// pipe, a folder) is refused. Failures are reported to the user-message sink;
// true on success.
bool VwWriteFileSafely(const std::string& path, const std::string& content);
