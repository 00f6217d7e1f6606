#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

class VwNewFile;

// A file that a save writes into itself, where a new file could not take its
// place with its owner, its group and its ACL (see
// VwFileAccess::keepsOnlyInPlace; a folder that refuses another user's file
// the rename is one case of it): the file keeps them, its other attributes
// and its links, and everyone it let in still reads it. Before the first
// byte, its whole content is copied, synced, to a name beside it that only
// this write gives, the file's followed by ".old-" and twelve random letters
// and digits, with the file's access. The new content is then written over
// the old bytes from the start, and the file is cut to it only at the end,
// so that putting the old content back never needs a block that the file
// did not have: a full disk does not stop it. A write that fails, or that
// ends unfinished, puts the old content back; a write killed leaves the copy
// whole, which the next read names (VwReportOldCopies). Failures are
// reported to the user-message sink, naming the file.
class VwInPlaceFile {
  public:
    // Whether a save of the file, a regular file, writes into it.
    static bool isNeeded(const std::string& file);

    // Opens the file, through no link, and copies it. Check isOpen(): a
    // process that may not write the file is refused there, by the file's
    // name, before anything is written, as is a copy that could not be made.
    explicit VwInPlaceFile(const std::string& file);
    // Puts the old content back where the file was not finished.
    ~VwInPlaceFile();
    VwInPlaceFile(const VwInPlaceFile&) = delete;
    VwInPlaceFile& operator=(const VwInPlaceFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // Each answers false, with errno set, when the step fails.
    bool write(std::string_view content);
    // Writes the whole content of the file open as `source`.
    bool writeFrom(int source);
    // Cuts the file to what was written and syncs it: it is whole from then.
    bool finish();
    // The copy goes, once the file is finished; or, named, it becomes that
    // file (the own save's backup), by a rename, or written into that file
    // in its turn where a save writes into that one. A copy that stays is
    // reported, as an error where it should have become `keptAs`; false then.
    bool settleCopy(const std::string& keptAs = "");
    // Hands the descriptor of the finished file over: see VwNewFile::heldOpen.
    int release();
    // Reports that the step failed, puts the old content back and says
    // whether it could; answers false.
    bool fail(const char* step);

  private:
    struct ReadCopy {
        explicit ReadCopy(const VwInPlaceFile& file);
        ~ReadCopy();
        ReadCopy(const ReadCopy&) = delete;
        ReadCopy& operator=(const ReadCopy&) = delete;
        bool isOpen() const { return descriptor >= 0; }
        int descriptor;
    };

    bool makeCopy();
    bool restore();
    bool keepCopyAs(const std::string& name);
    void reportCopyStays(const std::string& keptAs) const;

    std::string file_;
    std::unique_ptr<VwNewFile> copy_;
    std::string copyName_;
    int descriptor_ = -1;
    off_t written_ = 0;
    bool settled_ = false;
};

// Warns, through the user-message sink, of each whole copy that a write into
// the file left beside it (see VwInPlaceFile): a save stopped while it wrote,
// and the copy holds the file's previous content.
void VwReportOldCopies(const std::string& file);

// Copies the file whole, synced, to a new file `to`, made exclusively (EEXIST
// where the name holds anything, which stays) with the access of `from` (see
// VwFileAccess), told as a save of `from`. False, errno set, where a step
// fails: what it made is removed.
bool VwCopyWithAccess(const std::string& from, const std::string& to);
