#pragma once

#include "base/file_identity.h"

#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// What a read that saw its file change reports as the cause of its refusal.
inline constexpr const char* kVwFileChangedWhileRead = "the file changed while it was read";

// A file opened once, for reading, and measured as it was opened: a read that
// goes through its one descriptor reads that file whatever is renamed over its
// name or removes it meanwhile. Every read looks at the file after it, so
// that a file written to since it was opened gives no byte that the writer
// may have changed: the read fails instead, and once a read has failed, for
// that or for the system's cause, so does every later one. A FIFO is opened
// without waiting for a writer.
class VwOpenedFile {
  public:
    // Check isOpen(); failure() tells why it is not.
    explicit VwOpenedFile(const std::string& path);
    ~VwOpenedFile();
    VwOpenedFile(const VwOpenedFile&) = delete;
    VwOpenedFile& operator=(const VwOpenedFile&) = delete;

    // The path as the caller gave it, to name the file in reports.
    const std::string& path() const { return path_; }
    bool isOpen() const { return descriptor_ >= 0; }
    bool isRegular() const { return S_ISREG(measured_.st_mode); }
    // The size as the file was opened.
    off_t size() const { return measured_.st_size; }
    // The file opened, known by its descriptor, at the place that its path
    // leads to: the file that every read reads, whatever the path names by
    // the time it is looked at again.
    VwFileIdentity identity() const;

    // Up to `size` bytes from the offset into `into`: how many, 0 at the end,
    // -1 once a read has failed (see failure()).
    ssize_t read(off_t offset, void* into, std::size_t size);
    // Why the file gives no bytes: the system's cause of a failed open or
    // read, or kVwFileChangedWhileRead; empty while it gives them.
    const std::string& failure() const { return failure_; }

    // Whether the file is not as it was opened: its size or its modification
    // time differs. A write sets the time before it changes the bytes, so that
    // a look after a read sees every write whose bytes the read may have
    // taken. Renaming or removing the file changes neither, where it changes
    // the time of its last status change; the identity of a file opened does
    // not change at all.
    bool hasChanged() const;

  private:
    void fail(const std::string& cause);

    std::string path_;
    int descriptor_;
    struct stat measured_ {};
    std::string failure_;
};

// The opened file read as a stream, from its start, seeking to a position of
// the file or asking it included. A failed read of the file ends the stream
// there, and the file keeps its cause (VwOpenedFile::failure), so that the
// reader at its end can tell a failure from the file's end.
class VwOpenedFileBuffer : public std::streambuf {
  public:
    explicit VwOpenedFileBuffer(VwOpenedFile& file);

  protected:
    int_type underflow() override;
    // What the buffer holds, then straight from the file into `into`.
    std::streamsize xsgetn(char_type* into, std::streamsize count) override;
    // From the start or from the current position; not from the end.
    pos_type seekoff(off_type offset, std::ios_base::seekdir from,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

  private:
    // Up to `count` bytes at the file offset that follows the buffer's bytes.
    std::streamsize readNext(char_type* into, std::size_t count);

    VwOpenedFile& file_;
    std::vector<char_type> buffer_;
    off_t next_ = 0;  // the file offset of the byte after those in the buffer
};
