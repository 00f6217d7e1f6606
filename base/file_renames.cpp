/*
 * Moves a file to a new name without replacing whatever already holds that name, and swaps what
 * two names hold in one step, falling back to weaker steps where the kernel or file system lacks
 * the flags.
 */
#include "base/file_renames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool VwRenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only a kernel or file system without RENAME_NOREPLACE goes on to the fallbacks; any other
    // failure keeps its errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), to.c_str()) == 0) {
        // The file has the name: the one it leaves is only a second.
        unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // Reached only where link failed for another reason, such as no hard links on this file
    // system.
    struct stat taken {};
    if (lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool VwExchangeNames(const std::string& first, const std::string& second) {
    return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
}
