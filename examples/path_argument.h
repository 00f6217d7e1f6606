#pragma once

#include "base/file_identity.h"
#include "base/folder_making.h"
#include "timeline/storage/database_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

// The file that an example reads, or the folder that it writes into, named
// by its path or a "file" URL of this machine. The name is read once, into
// the place that every check and every write takes: the writers read a URL's
// text as the URL it is, so a check of that text as a path would look at
// another place than the write.
class PathArgument {
  public:
    explicit PathArgument(std::string named)
        : named_(std::move(named)), path_(ZuvLocalFileOf(named_)) {}

    // The path; empty for a URL of no file of this machine.
    const std::filesystem::path& path() const { return path_; }

    // False, having said "Cannot USE NAME: why" on standard error, for a URL
    // of no local file (http://, file:// of another host): an example takes
    // files of this machine only, and says so before it makes anything.
    bool isLocal(const char* use) const {
        if (!path_.empty()) return true;
        std::fprintf(stderr, "Cannot %s %s: %s\n", use, named_.c_str(),
                     ZuvWhyNoLocalFile(named_).c_str());
        return false;
    }

    // For an input: false, having said so on standard error, when the output
    // is this file, however the two are named: the files are compared, not
    // the names. Written over, the input would lose what the example did not
    // take from it.
    bool isNot(const std::filesystem::path& output) const {
        if (!VwIsSameFile(path_.string(), output.string())) return true;
        std::fprintf(stderr, "Input file %s is also the output file %s.\n", named_.c_str(),
                     output.c_str());
        return false;
    }

    // For an output folder: creates it, with the folders above it. When it
    // cannot (the name is empty or a URL of no local folder, or the path
    // names a file or lies under a folder the user may not write), says why
    // on standard error and answers false.
    bool makeFolder() const {
        // An empty name would make the outputs' paths relative to nothing: "/x".
        if (named_.empty()) {
            std::fprintf(stderr, "cannot use an empty name as the output folder\n");
            return false;
        }
        if (!isLocal("write into")) return false;
        if (VwMakeFoldersToWrite(path_.string())) return true;
        std::fprintf(stderr, "cannot use %s as the output folder: %s\n", path_.c_str(),
                     std::strerror(errno));
        return false;
    }

  private:
    std::string named_;
    std::filesystem::path path_;
};
