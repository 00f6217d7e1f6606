#include "filemanager/content_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kChunkSize = 64 * 1024;

// Closes the descriptor however the search ends.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

ssize_t readSome(int fd, char* buffer, size_t size) {
    ssize_t count;
    do {
        count = read(fd, buffer, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

void lowerAscii(char* begin, char* end) {
    std::transform(begin, end, begin, [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
}

}  // namespace

bool KyxFileHasLineWith(const std::string& path, std::string_view text, bool lowerCaseLines) {
    // A line never holds a line end, so such a text is found nowhere.
    if (text.find('\n') != std::string_view::npos) return false;
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // The last text-length-minus-one bytes of each read are kept in front of the
    // next one, so a match that straddles two reads is still seen whole. Since
    // the text holds no line end, a match never spans two lines.
    const size_t keep = text.empty() ? 0 : text.size() - 1;
    // One buffer a thread, kept between searches: a search allocates nothing
    // once the buffer has grown to the longest text searched.
    thread_local std::vector<char> buffer;
    if (buffer.size() < keep + kChunkSize) buffer.resize(keep + kChunkSize);
    size_t kept = 0;
    for (;;) {
        const ssize_t count = readSome(file.get(), buffer.data() + kept, kChunkSize);
        if (count <= 0) return false;
        if (lowerCaseLines) lowerAscii(buffer.data() + kept, buffer.data() + kept + count);
        const size_t filled = kept + static_cast<size_t>(count);
        if (std::string_view(buffer.data(), filled).find(text) != std::string_view::npos) {
            return true;
        }
        kept = std::min(keep, filled);
        std::memmove(buffer.data(), buffer.data() + filled - kept, kept);
    }
}
