/*
 * Reads a file by offset while checking that it stays as opened. VwOpenedFile keeps its stat from
 * open, reads with pread and fails once the size or modification time differs, keeping the first
 * cause. VwOpenedFileBuffer is an input stream buffer over it that tracks its own file offset and
 * refills a 64 KiB buffer.
 */
#include "base/opened_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// As much as a reader of lines asks for at once.
constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

VwOpenedFile::VwOpenedFile(const std::string& path)
    : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    if (!isOpen()) {
        fail(std::strerror(errno));
    } else if (::fstat(descriptor_, &measured_) != 0) {
        fail(std::strerror(errno));
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

VwOpenedFile::~VwOpenedFile() {
    if (isOpen()) ::close(descriptor_);
}

VwFileIdentity VwOpenedFile::identity() const { return VwFileIdentity::ofRead(path_, measured_); }

ssize_t VwOpenedFile::read(off_t offset, void* into, std::size_t size) {
    // A failure sticks: every later read answers -1 at once.
    if (!failure_.empty()) return -1;
    ssize_t count = 0;
    do {
        count = ::pread(descriptor_, into, size, offset);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        fail(std::strerror(errno));
    } else if (hasChanged()) {
        fail(kVwFileChangedWhileRead);
    } else {
        return count;
    }
    return -1;
}

void VwOpenedFile::fail(const std::string& cause) {
    if (failure_.empty()) failure_ = cause;
}

bool VwOpenedFile::hasChanged() const {
    struct stat now {};
    // A file that can no longer be looked at counts as changed.
    if (::fstat(descriptor_, &now) != 0) return true;
    return now.st_size != measured_.st_size || now.st_mtim.tv_sec != measured_.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != measured_.st_mtim.tv_nsec;
}

VwOpenedFileBuffer::VwOpenedFileBuffer(VwOpenedFile& file) : file_(file), buffer_(kBufferBytes) {
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

std::streamsize VwOpenedFileBuffer::readNext(char_type* into, std::size_t count) {
    const ssize_t read = file_.read(next_, into, count);
    // A failed read shows to the stream as end of file; the file keeps the cause.
    if (read < 0) return 0;
    next_ += read;
    return read;
}

VwOpenedFileBuffer::int_type VwOpenedFileBuffer::underflow() {
    if (gptr() == egptr()) {
        const std::streamsize read = readNext(buffer_.data(), buffer_.size());
        setg(buffer_.data(), buffer_.data(), buffer_.data() + read);
        if (read == 0) return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

std::streamsize VwOpenedFileBuffer::xsgetn(char_type* into, std::streamsize count) {
    const std::streamsize buffered = std::min<std::streamsize>(count, egptr() - gptr());
    std::copy_n(gptr(), buffered, into);
    gbump(static_cast<int>(buffered));
    if (buffered == count) return count;
    // The buffer holds no byte near the offset read to any more.
    setg(buffer_.data(), buffer_.data(), buffer_.data());
    return buffered + readNext(into + buffered, static_cast<std::size_t>(count - buffered));
}

VwOpenedFileBuffer::pos_type VwOpenedFileBuffer::seekoff(off_type offset,
                                                         std::ios_base::seekdir from,
                                                         std::ios_base::openmode which) {
    if (from == std::ios_base::cur) {
        // The stream's position is next_ less the unread buffered bytes: next_ 65536 with 100
        // unread gives 65436.
        offset += next_ - (egptr() - gptr());
    } else if (from != std::ios_base::beg) {
        // Seeks from the end are refused.
        return pos_type(off_type(-1));
    }
    return seekpos(pos_type(offset), which);
}

VwOpenedFileBuffer::pos_type VwOpenedFileBuffer::seekpos(pos_type position,
                                                         std::ios_base::openmode which) {
    const off_type offset = position;
    if (!(which & std::ios_base::in) || offset < 0) return pos_type(off_type(-1));
    // Within the bytes buffered, as when the position is only asked, the
    // buffer stays.
    const off_type bufferStart = next_ - (egptr() - eback());
    // With bytes 0 to 65536 buffered, a seek to 1000 only moves the read pointer; anything else
    // empties the buffer and the next read starts at the offset.
    if (offset >= bufferStart && offset <= next_) {
        setg(eback(), eback() + (offset - bufferStart), egptr());
    } else {
        setg(buffer_.data(), buffer_.data(), buffer_.data());
        next_ = offset;
    }
    return position;
}
