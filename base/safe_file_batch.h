#pragma once

#include "base/file_utils.h"
#include "base/folder_handle.h"
#include "base/new_file.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/types.h>

// Many files replaced together at the cost of one disk sync, not one per
// file. Each file's content goes to a new file beside it; commit() makes them
// all durable with one sync of each file system they lie on, then renames each
// over its path and syncs the folders. A crash leaves each file old or new, a
// failure before the renames leaves every old file, and a batch that ends
// without committing leaves no new file behind. The new files wait closed
// until the commit, under the shared lock of their folder, which keeps every
// cleanup of killed saves out of the folder. What killed saves of the paths
// left is removed once the batch has committed and let its folders go. A
// file that a save writes into in place (see VwInPlaceFile) has its content
// wait in a new file private to the process, and is written into at the
// commit, where the others are renamed; one that the process may not write
// refuses the batch as it is written.
// Failures are reported to the user-message sink once; after one, nothing
// more is written and commit() answers false.
class VwSafeFileBatch {
  public:
    VwSafeFileBatch();
    ~VwSafeFileBatch();
    VwSafeFileBatch(const VwSafeFileBatch&) = delete;
    VwSafeFileBatch& operator=(const VwSafeFileBatch&) = delete;

    bool isGood() const { return good_; }
    // Writes the path's new content, for the file that it names through its
    // links (see VwWriteTarget::followed): a file written again, by whatever
    // name, keeps the last.
    bool write(const std::string& path, std::string_view content);
    // The file that holds the path's new content until the commit: the path
    // itself when the batch holds none for it.
    const std::string& pendingFile(const std::string& path) const;
    bool commit();

  private:
    // A file known by what it is, whatever names lead to it: its folder's
    // device and inode, and its name there.
    using FileKey = std::tuple<dev_t, ino_t, std::string>;
    // False, with errno set, when the folder cannot be looked at.
    static bool keyOf(const VwPathParts& file, FileKey& key);

    bool fail(const std::string& path, const char* step);
    bool giveUp();
    bool lockFolderOf(const std::string& folder, const FileKey& key);
    bool syncFileSystems();
    bool renameAll();
    // Writes the file in place from the new file that holds its content.
    static bool writeInPlace(const VwNewFile& pending);
    bool syncFolders();
    // The file names of the pending files, by folder.
    std::map<std::string, std::vector<std::string>> namesByFolder() const;

    // By the file that each replaces.
    std::map<FileKey, std::unique_ptr<VwNewFile>> pending_;
    // Those of them that are written in place.
    std::set<FileKey> inPlace_;
    // Every folder of a pending file, by its device and inode, opened under
    // the first name that it was given and locked shared until the batch ends.
    struct Folder {
        explicit Folder(const std::string& name) : path(name), handle(name) {}
        std::string path;
        VwFolderHandle handle;
    };
    std::map<std::pair<dev_t, ino_t>, Folder> folders_;
    bool good_ = true;
};
