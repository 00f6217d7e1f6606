#pragma once

#include "base/file_utils.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

// The file that an example reads, which none of its outputs may be: written
// over, it would lose what the example did not take from it.
class InputFile {
  public:
    explicit InputFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // False, having said so on standard error, when the output is this file,
    // however the two are named: the files are compared, not the names.
    bool isNot(const std::filesystem::path& output) const {
        if (!VwIsSameFile(path_.string(), output.string())) return true;
        std::fprintf(stderr, "Input file %s is also the output file %s.\n", path_.c_str(),
                     output.c_str());
        return false;
    }

  private:
    std::filesystem::path path_;
};
