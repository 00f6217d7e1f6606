#pragma once

#include "base/file_utils.h"
#include "base/new_file.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

// How a write takes a path that is a symbolic link.
enum class VwLinkPath {
    // Writes the file that the link names, as editors do: the link stays.
    followed,
    // Replaces the link: for a name that only the program's own saves use.
    replaced,
};

// The file that a safe write renamed into place, known by the descriptor that
// wrote it, held open as long as this lives: no other file takes its device
// and inode meanwhile, so that a later step that moves it by name can tell it
// from a file that another program renamed there. No file when the write did
// not get as far as its rename.
class VwPlacedFile {
  public:
    VwPlacedFile() = default;
    VwPlacedFile(const VwFileIdentity& identity, std::unique_ptr<VwNewFile> file);

    const VwFileIdentity& identity() const { return identity_; }
    // -1 for no file.
    int descriptor() const { return file_ ? file_->descriptor() : -1; }
    // Whether the path, its own name not followed, holds this file now.
    bool isAt(const std::string& path) const;
    // The same file, still held, where a rename to the path put it.
    VwPlacedFile movedTo(const std::string& path) &&;

  private:
    VwFileIdentity identity_;
    std::unique_ptr<VwNewFile> file_;
};

// What a safe write answers: whether every step succeeded, and the file that
// it put in place, which a later step that failed (the folder's sync) leaves
// in place all the same.
struct VwWriteOutcome {
    bool written = false;
    VwPlacedFile placed;
};

// A file written to a new file beside the path, flushed to disk and only then
// renamed over the path by commit(), so that a failure at any step, or a
// writer that ends without committing, leaves the previous file as it was.
// A path that is a symbolic link is written where the link leads (see
// VwResolveLinks), unless told otherwise: the new file, the leftovers and the
// folder's sync are those of the file that the link names. A path that names
// anything but a regular file (a device, a pipe, a folder) is refused. What
// killed saves of the path left beside it is removed first, unless a batch is
// pending in the folder (a later save removes it then). Failures are reported
// to the user-message sink once, and every later call then answers false.
class VwSafeFileWriter {
  public:
    explicit VwSafeFileWriter(const std::string& path, VwLinkPath link = VwLinkPath::followed);
    // Removes the new file unless it was committed.
    ~VwSafeFileWriter();
    VwSafeFileWriter(const VwSafeFileWriter&) = delete;
    VwSafeFileWriter& operator=(const VwSafeFileWriter&) = delete;

    // False once a step has failed, and once the file is committed.
    bool isGood() const { return file_ && file_->isOpen(); }
    bool write(std::string_view content);
    // Flushes the new file and renames it over the path, then syncs the
    // folder; the file is let go, with its lock, only after the rename.
    bool commit();
    // The file that commit() renamed into place, whatever the path names by
    // then; no file until that rename has happened.
    VwPlacedFile takePlacedFile() { return std::move(placed_); }

  private:
    bool fail(const char* step);

    std::string path_;  // the file written, its links resolved
    std::unique_ptr<VwNewFile> file_;
    VwPlacedFile placed_;
};

// Writes the whole content through a VwSafeFileWriter; true on success.
bool VwWriteFileSafely(const std::string& path, const std::string& content);
