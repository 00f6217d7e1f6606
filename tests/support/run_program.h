#pragma once

#include "support/acting_user.h"

#include <filesystem>
#include <string>
#include <vector>

namespace urdal::test {

struct ProgramResult {
    std::string out;
    std::string err;
    int status = -1;
};

// Runs a program with an argument vector (no shell), feeding `input` to its
// standard input, and collects both output streams and the exit status.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {},
                         const std::filesystem::path& workingDirectory = {});

// The same, run as the user (by root only), with nothing on its standard
// input.
ProgramResult runProgramAs(const FileUser& user, const std::string& program,
                           const std::vector<std::string>& args);

// The built converter, and a file of the source tree by its path from the root.
std::string converterPath();
std::string sourcePath(const std::string& relative);

// Runs the built converter as a user does.
ProgramResult runConverter(const std::vector<std::string>& args,
                           const std::filesystem::path& workingDirectory = {});

// A fresh directory under the system's temporary folder, removed with its content.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

}  // namespace urdal::test
