#pragma once

#include <cstdio>
#include <filesystem>
#include <system_error>

// Creates the folder that an example writes into, with the folders above it.
// When it cannot (the path is empty or names a file, or lies under a folder
// the user may not write), says why on standard error and answers false.
inline bool makeOutputFolder(const std::filesystem::path& folder) {
    // An empty name would make the outputs' paths relative to nothing: "/x".
    if (folder.empty()) {
        std::fprintf(stderr, "cannot use an empty name as the output folder\n");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (!error) return true;
    std::fprintf(stderr, "cannot use %s as the output folder: %s\n", folder.c_str(),
                 error.message().c_str());
    return false;
}
