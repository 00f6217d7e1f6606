/*
 * Writes new content beside the target under a name unique to this process and call, then renames
 * it over the target. The descriptor is closed on every path, and the new file is removed whenever
 * any step fails.
 */
#include "base/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// A name beside the target that no other writer, in this process or another, uses.
std::string newFileName(const std::string& path) {
    // The pid keeps processes apart and the atomic counter keeps threads and successive calls
    // apart, giving names like "f.new4711-0", then "f.new4711-1".
    static std::atomic<unsigned> counter{0};
    return path + ".new" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool writeAll(int fd, const std::string& content) {
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = ::write(fd, content.data() + written, content.size() - written);
        // A write cut short by a signal is retried; a count of zero is treated as failure, so the
        // loop cannot spin forever.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

// A new file keeps the permissions of the one it replaces.
bool keepMode(int fd, const std::string& path) {
    struct stat old;
    // With no old file there are no permissions to copy, and the file keeps the 0666 that open
    // gave it, less the umask.
    if (::stat(path.c_str(), &old) != 0) return true;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

bool VwReplaceFileContent(const std::string& path, const std::string& content) {
    const std::string newName = newFileName(path);
    const int fd = ::open(newName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool replaced = writeAll(fd, content) && keepMode(fd, path) && ::fsync(fd) == 0;
    // Close runs even when an earlier step failed, so the descriptor is never leaked; a failing
    // close also fails the replace.
    replaced = ::close(fd) == 0 && replaced;
    replaced = replaced && std::rename(newName.c_str(), path.c_str()) == 0;
    if (!replaced) std::remove(newName.c_str());
    return replaced;
}
