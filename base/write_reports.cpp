/*
 * Reports failed writes to the user-message sink. Each function answers false, so a caller can
 * return its result directly as the outcome of the write.
 */
#include "base/write_reports.h"

#include "base/message_sink.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

bool VwCheckReplaceable(const std::string& path, const struct stat* found) {
    // Nothing there, a regular file and a link are all accepted; only other kinds are reported.
    if (found == nullptr || S_ISREG(found->st_mode) || S_ISLNK(found->st_mode)) return true;
    VwGetMessageSink()->error("Cannot write \"" + path + "\": it is not a regular file", 0);
    return false;
}

bool VwReportFailedWrite(const std::string& path, const char* step) {
    // errno is read first, before building the message can change it.
    const std::string reason = std::strerror(errno);
    VwGetMessageSink()->error("Cannot write \"" + path + "\" (" + step + "): " + reason, 0);
    return false;
}

bool VwReportUnfollowedLink(const std::string& link) {
    // Only EACCES gets the sticky-folder explanation; any other errno is reported as a failed
    // "link" step.
    if (errno != EACCES) return VwReportFailedWrite(link, "link");
    VwGetMessageSink()->error("Cannot write through \"" + link +
                                  "\": a link in a sticky folder that every user may write into, "
                                  "owned by neither this user nor the folder's owner, is not "
                                  "followed",
                              0);
    return false;
}
