#include "base/safe_file.h"

#include "base/message_sink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The new file keeps the permissions of the file that it replaces.
mode_t modeFor(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0644;
}

}  // namespace

VwSafeFileWriter::VwSafeFileWriter(const std::string& path) : path_(path) {
    // Renaming over a device, a pipe or a folder would replace it, not write to it.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        VwGetMessageSink()->error("Cannot write \"" + path + "\": it is not a regular file", 0);
        return;
    }
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    descriptor_ = ::mkstemp(name.data());
    if (descriptor_ < 0) {
        fail("create");
        return;
    }
    temporary_ = name.data();
    if (::fchmod(descriptor_, modeFor(path)) != 0) fail("write");
}

VwSafeFileWriter::~VwSafeFileWriter() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool VwSafeFileWriter::write(std::string_view content) {
    if (descriptor_ < 0) return false;
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t count =
            ::write(descriptor_, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return fail("write");
        written += static_cast<size_t>(count);
    }
    return true;
}

bool VwSafeFileWriter::commit() {
    if (descriptor_ < 0) return false;
    if (::fsync(descriptor_) != 0) return fail("write");
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) return fail("close");
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return fail("rename");
    temporary_.clear();
    return true;
}

// Reports the step's failure and gives the new file up.
bool VwSafeFileWriter::fail(const char* step) {
    const std::string reason = std::strerror(errno);
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    VwGetMessageSink()->error("Cannot write \"" + path_ + "\" (" + step + "): " + reason, 0);
    return false;
}

bool VwWriteFileSafely(const std::string& path, const std::string& content) {
    VwSafeFileWriter file(path);
    return file.write(content) && file.commit();
}
