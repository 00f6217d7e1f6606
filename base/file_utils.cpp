/*
 * Small helpers for names, paths and files. They check a short file name, read a regular file
 * whole, test whether a path exists, split a path at its last slash, and find text line by line in
 * a file. VwFindInFile carries its line count across calls through `found`.
 */
#include "base/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string_view>

bool VwIsValidFileName(const std::string& name) {
    // Rejecting the dot also rules out "." and "..", so an accepted name is 1 to 30 characters and
    // always a single plain entry.
    constexpr size_t kLongestName = 30;
    return !name.empty() && name.size() <= kLongestName &&
           name.find_first_of(" \t/\\.*?><") == std::string::npos;
}

bool VwReadRegularFile(const std::string& path, std::string& content) {
    content.clear();
    // O_NONBLOCK keeps the open from hanging on a FIFO or device; fstat then refuses anything that
    // is not a regular file.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return false;
    struct stat status {};
    bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    char block[1 << 16];
    // The loop ends at end of file (read returns 0) or at an error that is not EINTR.
    for (ssize_t count = 0; read && (count = ::read(descriptor, block, sizeof block)) != 0;) {
        if (count < 0) {
            read = errno == EINTR;
        } else {
            content.append(block, static_cast<size_t>(count));
        }
    }
    close(descriptor);
    return read;
}

bool VwFileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// Split at the last slash by hand: every open and save splits a path or two,
// and parsing it into all its components costs as much as resolving it.
VwPathParts VwSplitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    // With no slash the name lies in the working folder: "a" gives ".", "a"; "/a" gives "/", "a";
    // "dir/" gives "dir" and an empty name.
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string VwFolderOf(const std::string& path) { return VwSplitPath(path).folder; }

long VwFindInFile(const std::string& text, const std::string& path, std::pair<long, int>& found,
                  long start) {
    constexpr std::streamsize kLineBuffer = 256;
    found.first = -1;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return -1;
    }
    // A start of -1 begins a new search and resets the line count; any other start resumes at that
    // offset and keeps counting.
    if (start == -1) {
        found.second = 0;
    } else {
        file.seekg(start);
    }
    char line[kLineBuffer];
    while (file) {
        const long lineOffset = static_cast<long>(file.tellg());
        file.getline(line, kLineBuffer);
        const std::streamsize consumed = file.gcount();
        if (consumed == 0 && !file) {
            break;
        }
        // A line that did not fit is read on in pieces and counted once.
        if (file.fail() && !file.eof()) {
            file.clear();
        } else {
            ++found.second;
        }
        const size_t position = std::string_view(line).find(text);
        if (position != std::string_view::npos) {
            found.first = lineOffset + static_cast<long>(position);
            return found.first;
        }
    }
    return -1;
}
