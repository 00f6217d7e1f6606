#pragma once

#include "base/new_file.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Many files replaced together at the cost of one disk sync, not one per
// file. Each file's content goes to a new file beside it; commit() makes them
// all durable with one sync of each file system they lie on, then renames each
// over its path and syncs the folders. A crash leaves each file old or new, a
// failure before the renames leaves every old file, and a batch that ends
// without committing leaves no new file behind. What killed saves of a path
// left is removed when the path is written. Failures are reported to the
// user-message sink once; after one, nothing more is written and commit()
// answers false.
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
    void removeLeftoversOf(const std::string& path);
    std::set<std::string> folders() const;
    bool syncFileSystems();
    bool renameAll();
    bool syncFolders();

    std::unordered_map<std::string, std::unique_ptr<VwNewFile>> pending_;
    // Read once a folder, when the first of its files is written.
    std::map<std::string, VwSaveLeftovers> leftovers_;
    bool good_ = true;
};
