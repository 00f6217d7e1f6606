#pragma once

#include <string>

#include <sys/stat.h>

// False, reported to the user-message sink, when the path names anything but a
// regular file: renaming over a device, a pipe or a folder would replace it,
// not write to it. Given what the path's own name holds, not followed (a
// link there is what the rename replaces, whatever it names): nullptr for
// nothing, which may be written.
bool VwCheckReplaceable(const std::string& path, const struct stat* found);

// Reports to the user-message sink that a step of writing the path failed,
// with errno's reason; answers false.
bool VwReportFailedWrite(const std::string& path, const char* step);

// Reports to the user-message sink why a write's links were not followed
// past the link where VwResolveLinks stopped, with errno as it left it;
// answers false.
bool VwReportUnfollowedLink(const std::string& link);
