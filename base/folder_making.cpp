#include "base/folder_making.h"

#include "base/file_links.h"
#include "base/write_reports.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

bool VwMakeFoldersToWrite(const std::string& folder) {
    std::string target;
    if (!VwResolveLinks(folder, target)) {
        const int reason = errno;
        VwReportUnfollowedLink(target);
        errno = reason;
        return false;
    }
    // What the walk found has no link left: each folder made is a new one.
    std::error_code error;
    std::filesystem::create_directories(target, error);
    if (!error && !std::filesystem::is_directory(target, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    errno = error.value();
    return !error;
}
