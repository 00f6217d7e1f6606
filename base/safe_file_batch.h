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
// file. Each folder's path is looked at once, as the batch first writes into
// it, and the folder is held open from then on: every file of it is made,
// looked at and renamed within that folder, whatever its path leads to once
// a folder on the way is swapped for a link, and at the same cost however
// deep it lies. Each file's content goes to a new file beside it; commit() makes them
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
    std::string pendingFile(const std::string& path) const;
    bool commit();

  private:
    // A folder known by what it is, whatever names lead to it: its device
    // and inode.
    using FolderKey = std::pair<dev_t, ino_t>;
    // A file known by its folder and its name there.
    using FileKey = std::tuple<dev_t, ino_t, std::string>;
    struct Folder;

    bool fail(const std::string& path, const char* step);
    bool giveUp();
    // The folder that the text names, its links followed, held open and
    // locked; nullptr, reported for the file to be written in it, when it
    // cannot be.
    const Folder* folderNamed(const std::string& text, const std::string& file);
    const Folder* openFolder(const std::string& text, const std::string& file);
    // The file that the path names: its folder, found as folderNamed finds
    // it, and its name there, a link there followed as any write follows it
    // (see VwWriteTarget::followed); nullptr, reported, for none.
    const Folder* placeOf(const std::string& path, std::string& name);
    bool syncFileSystems();
    bool renameAll();
    // Writes the file in place from the new file in the folder that holds its
    // content.
    static bool writeInPlace(const Folder& folder, const VwNewFile& pending);
    bool syncFolders();
    const Folder& folderOf(const FileKey& file) const;
    // The file that holds the new content of the path, itself not followed;
    // empty for none.
    std::string pendingAt(const std::string& path) const;
    // The file names of the pending files, by folder.
    std::map<std::string, std::vector<std::string>> namesByFolder() const;

    // Every folder of a pending file, by its device and inode, opened under
    // the first name that it was given, its links followed, and locked
    // shared until the batch ends; each outlives the new files made in it.
    struct Folder {
        FileKey keyOf(const std::string& name) const { return {key.first, key.second, name}; }
        // The name's path, for what is told.
        std::string pathOf(const std::string& name) const;
        std::string path;
        std::unique_ptr<VwFolderHandle> handle;
        FolderKey key;
    };
    std::map<FolderKey, Folder> folders_;
    // Each folder's key by the texts that named it.
    std::map<std::string, FolderKey> named_;
    // By the file that each replaces.
    std::map<FileKey, std::unique_ptr<VwNewFile>> pending_;
    // Those of them that are written in place.
    std::set<FileKey> inPlace_;
    bool good_ = true;
};
