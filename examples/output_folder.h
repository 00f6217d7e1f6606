#pragma once

#include "timeline/storage/database_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

// The folder that an example writes into, named by its path or a "file" URL
// of this machine, read as the input file is: the one place that every
// output is compared with the input at, made at and written to. The writers
// read a URL's text as the URL it is, so a check of that text as a path
// would look at another place than the write.
class OutputFolder {
  public:
    explicit OutputFolder(std::string named)
        : named_(std::move(named)), path_(ZuvLocalFileOf(named_)) {}

    // The folder's path; empty for a URL of no folder of this machine.
    const std::filesystem::path& path() const { return path_; }

    // Creates the folder, with the folders above it. When it cannot (the
    // name is empty or a URL of no local folder, or the path names a file or
    // lies under a folder the user may not write), says why on standard error
    // and answers false.
    bool make() const {
        // An empty name would make the outputs' paths relative to nothing: "/x".
        if (named_.empty()) {
            std::fprintf(stderr, "cannot use an empty name as the output folder\n");
            return false;
        }
        if (path_.empty()) {
            std::fprintf(stderr, "Cannot write into %s: %s\n", named_.c_str(),
                         ZuvWhyNoLocalFile(named_).c_str());
            return false;
        }
        std::error_code error;
        std::filesystem::create_directories(path_, error);
        if (!error && !std::filesystem::is_directory(path_, error)) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        if (!error) return true;
        std::fprintf(stderr, "cannot use %s as the output folder: %s\n", path_.c_str(),
                     error.message().c_str());
        return false;
    }

  private:
    std::string named_;
    std::filesystem::path path_;
};
