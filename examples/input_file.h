#pragma once

#include "base/file_identity.h"
#include "timeline/storage/database_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

// The file that an example reads, named by its path or a "file" URL, which
// none of its outputs may be: written over, it would lose what the example
// did not take from it.
class InputFile {
  public:
    explicit InputFile(std::string named)
        : named_(std::move(named)), path_(ZuvLocalFileOf(named_)) {}

    // The file's path; empty for a URL of no file of this machine.
    const std::filesystem::path& path() const { return path_; }

    // False, having said so on standard error, for a URL of no local file
    // (http://, or file:// of another host): an example reads files of this
    // machine only, and says so before it makes anything.
    bool isLocal() const {
        if (!path_.empty()) return true;
        std::fprintf(stderr, "Cannot read %s: %s\n", named_.c_str(),
                     ZuvWhyNoLocalFile(named_).c_str());
        return false;
    }

    // False, having said so on standard error, when the output is this file,
    // however the two are named: the files are compared, not the names.
    bool isNot(const std::filesystem::path& output) const {
        if (!VwIsSameFile(path_.string(), output.string())) return true;
        std::fprintf(stderr, "Input file %s is also the output file %s.\n", named_.c_str(),
                     output.c_str());
        return false;
    }

  private:
    std::string named_;
    std::filesystem::path path_;
};
