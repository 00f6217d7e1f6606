#include "base/safe_file.h"

#include "base/message_sink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int descriptor, const std::string& content) {
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t count =
            ::write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

// The new file keeps the permissions of the file that it replaces.
mode_t modeFor(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0644;
}

bool fail(const std::string& path, const char* step, const std::string& temporary) {
    const std::string reason = std::strerror(errno);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    VwGetMessageSink()->error("Cannot write \"" + path + "\" (" + step + "): " + reason, 0);
    return false;
}

}  // namespace

bool VwWriteFileSafely(const std::string& path, const std::string& content) {
    // Renaming over a device, a pipe or a folder would replace it, not write to it.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        VwGetMessageSink()->error("Cannot write \"" + path + "\": it is not a regular file", 0);
        return false;
    }
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return fail(path, "create", {});
    const std::string temporary(name.data());
    const bool written = ::fchmod(descriptor, modeFor(path)) == 0 &&
                         writeAll(descriptor, content) && ::fsync(descriptor) == 0;
    if (!written) {
        const int reason = errno;
        ::close(descriptor);
        errno = reason;
        return fail(path, "write", temporary);
    }
    if (::close(descriptor) != 0) return fail(path, "close", temporary);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return fail(path, "rename", temporary);
    return true;
}
