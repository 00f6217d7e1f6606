#pragma once

#include "base/new_file.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Many files replaced together at the cost of one disk sync, not one per
// file. Each file's content goes to a new file beside it; commit() makes them
// all durable with one sync of each file system they lie on, then renames each
// over its path and syncs the folders. A crash leaves each file old or new, a
// failure before the renames leaves every old file, and a batch that ends
// without committing leaves no new file behind. The new files wait closed
// until the commit, under the shared lock of their folder, which keeps every
// cleanup of killed saves out of the folder. What killed saves of the paths
// left is removed once the batch has committed and let its folders go.
// Failures are reported to the user-message sink once; after one, nothing
// more is written and commit() answers false.
class VwSafeFileBatch {
  public:
    VwSafeFileBatch();
    ~VwSafeFileBatch();
    VwSafeFileBatch(const VwSafeFileBatch&) = delete;
    VwSafeFileBatch& operator=(const VwSafeFileBatch&) = delete;

    bool isGood() const { return good_; }
    // Writes the path's new content; a path written again keeps the last.
    bool write(const std::string& path, std::string_view content);
    // The file that holds the path's new content until the commit: the path
    // itself when the batch holds none for it.
    const std::string& pendingFile(const std::string& path) const;
    bool commit();

  private:
    bool fail(const std::string& path, const char* step);
    bool giveUp();
    bool lockFolderOf(const std::string& path);
    bool syncFileSystems();
    bool renameAll();
    bool syncFolders();
    // The file names of the pending paths, by folder.
    std::map<std::string, std::vector<std::string>> namesByFolder() const;

    std::unordered_map<std::string, std::unique_ptr<VwNewFile>> pending_;
    // Every folder of a pending path, locked shared until the batch ends.
    std::map<std::string, VwFolderHandle> folders_;
    bool good_ = true;
};
