#pragma once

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
// name or removes it meanwhile, and can tell whether it was written to since.
// A FIFO is opened without waiting for a writer.
class VwOpenedFile {
  public:
    // Check isOpen(); errno tells why it is not.
    explicit VwOpenedFile(const std::string& path);
    ~VwOpenedFile();
    VwOpenedFile(const VwOpenedFile&) = delete;
    VwOpenedFile& operator=(const VwOpenedFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    bool isRegular() const { return S_ISREG(measured_.st_mode); }
    // The size as the file was opened.
    off_t size() const { return measured_.st_size; }

    // Up to `size` bytes from the offset into `into`: how many, 0 at the end,
    // -1 with errno after a failed read.
    ssize_t read(off_t offset, void* into, std::size_t size) const;

    // Whether the file is not as it was opened: its size or its modification
    // time differs. A write sets the time before it changes the bytes, so that
    // a check after a read sees every write whose bytes the read may have
    // taken. Renaming or removing the file changes neither, where it changes
    // the time of its last status change; the identity of a file opened does
    // not change at all.
    bool hasChanged() const;

  private:
    int descriptor_;
    struct stat measured_ {};
};

// The opened file read as a stream, from its start, seeking to a position of
// the file or asking it included. A failed read ends the stream there and is
// kept, so that the reader at its end can tell a failure from the file's end.
class VwOpenedFileBuffer : public std::streambuf {
  public:
    explicit VwOpenedFileBuffer(const VwOpenedFile& file);
    // The errno of the first read that failed; 0 while none did.
    int failure() const { return failure_; }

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

    const VwOpenedFile& file_;
    std::vector<char_type> buffer_;
    off_t next_ = 0;  // the file offset of the byte after those in the buffer
    int failure_ = 0;
};
