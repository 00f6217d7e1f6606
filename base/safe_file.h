#pragma once

#include "base/file_identity.h"
#include "base/in_place_file.h"
#include "base/new_file.h"
#include "base/write_target.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

// The file that a safe write renamed into place, known by the descriptor that
// wrote it, held open as long as this lives: no other file takes its device
// and inode meanwhile, so that a later step that moves it by name can tell it
// from a file that another program renamed there. No file when the write did
// not get as far as its rename.
class VwPlacedFile {
  public:
    VwPlacedFile() = default;
    // The file, known as `identity`, that a rename gave the name.
    VwPlacedFile(const VwFileIdentity& identity, const std::string& name,
                 std::unique_ptr<VwNewFile> file);

    const VwFileIdentity& identity() const { return identity_; }
    // -1 for no file.
    int descriptor() const { return file_ ? file_->descriptor() : -1; }
    // Whether the path, its own name not followed, holds this file now.
    bool isAt(const std::string& path) const;
    // The name that the rename gave it, and whether that name still holds
    // it: another program may have renamed a file of its own there since.
    const std::string& name() const { return name_; }
    bool isInPlace() const { return isAt(name_); }
    // See VwNewFile::takeBackFromTarget, VwNewFile::returnToTarget and
    // VwNewFile::replace.
    bool takeBack(std::string& aside) { return file_ && file_->takeBackFromTarget(aside); }
    bool putBack() { return file_ && file_->returnToTarget(); }
    VwReplaced replace(const std::string& path, const struct stat* expected, std::string& aside) {
        return file_ ? file_->replace(path, expected, aside) : VwReplaced::failed;
    }
    // The same file, still held, where a rename to the path put it.
    VwPlacedFile movedTo(const std::string& path) &&;

  private:
    VwFileIdentity identity_;
    std::string name_;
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
// The file written is the target's (see VwWriteTarget): a path that is a
// symbolic link, or has one as a folder's name, is written where the links
// lead, and the new file, the leftovers and the folder's sync are those of
// that file. What killed saves of the file left beside it is removed first,
// unless a batch is pending in the folder (a later save removes it then). The
// new file has the access of the file that it replaces from its first byte
// (its mode, group, ACL and owner: see VwNewFile), or that of the file whose
// saves a save's own name serves. Where the new file could not be given the
// owner, the group or the ACL of the file at a name that a user gave, the
// file is written into itself instead (see VwInPlaceFile): commit() cuts and
// syncs it, and its whole copy goes, or becomes the file that the target
// keeps it as (VwWriteTarget::copyKeptAs).
// Failures are reported to the user-message sink once, and every later call
// then answers false.
class VwSafeFileWriter {
  public:
    // A name that a user gave (VwWriteTarget::followed).
    explicit VwSafeFileWriter(const std::string& path);
    // Writes nothing for a target that refused the write.
    explicit VwSafeFileWriter(VwWriteTarget target);
    // Removes the new file unless it was committed.
    ~VwSafeFileWriter();
    VwSafeFileWriter(const VwSafeFileWriter&) = delete;
    VwSafeFileWriter& operator=(const VwSafeFileWriter&) = delete;

    // False once a step has failed, and once the file is committed.
    bool isGood() const { return (file_ && file_->isOpen()) || (inPlace_ && inPlace_->isOpen()); }
    bool write(std::string_view content);
    // Flushes the new file and renames it over the path, then syncs the
    // folder; the file is let go, with its lock, only after the rename.
    bool commit();
    // The file that commit() renamed into place, whatever the path names by
    // then; no file until that rename has happened.
    VwPlacedFile takePlacedFile() { return std::move(placed_); }

  private:
    bool putInPlace();
    bool commitInPlace();
    bool fail(const char* step);

    VwWriteTarget target_;
    std::unique_ptr<VwNewFile> file_;
    std::unique_ptr<VwInPlaceFile> inPlace_;
    VwPlacedFile placed_;
};

// Reports to the user-message sink that another program renamed a file of its
// own to the path after a save put its file there; `after` tells what became
// of the file that the save replaced.
void VwReportRenamedOver(const std::string& path, const std::string& after = "");

// Writes the whole content through a VwSafeFileWriter; true on success.
bool VwWriteFileSafely(const std::string& path, const std::string& content);
