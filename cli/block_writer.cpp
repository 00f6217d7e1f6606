/*
 * Gathers output in one block of a mebibyte and hands it to write() when the block fills, on flush
 * and on close. A text larger than the block goes straight through, while room() grows the buffer
 * to fit instead. After one write error every later write is dropped, and flush and close report
 * it.
 */
#include "cli/block_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kWriteBlockSize = size_t{1} << 20;

}  // namespace

BlockWriter::BlockWriter(int descriptor, bool owned)
    : descriptor(descriptor),
      owned(owned),
      buffer(new char[kWriteBlockSize]),
      capacity(kWriteBlockSize) {}

BlockWriter::~BlockWriter() {
    if (owned && descriptor >= 0) {
        ::close(descriptor);
    }
}

void BlockWriter::write(std::string_view text) {
    // With 3 bytes free and a 5-byte text, the buffer is flushed first; only a text larger than
    // the whole block skips the buffer.
    if (text.size() > capacity - used) {
        flush();
        if (text.size() > capacity) {
            writeThrough(text.data(), text.size());
            return;
        }
    }
    std::memcpy(buffer.get() + used, text.data(), text.size());
    used += text.size();
}

char* BlockWriter::room(size_t size) {
    if (size > capacity - used) {
        flush();
        if (size > capacity) {
            // The old contents need no copy, as flush has just emptied the buffer.
            buffer.reset(new char[size]);
            capacity = size;
        }
    }
    return buffer.get() + used;
}

bool BlockWriter::flush() {
    writeThrough(buffer.get(), used);
    used = 0;
    return !failed;
}

bool BlockWriter::close() {
    flush();
    if (owned && descriptor >= 0) {
        // A failed close fails the writer even when every write went through.
        failed = ::close(descriptor) != 0 || failed;
        descriptor = -1;
    }
    return !failed;
}

void BlockWriter::writeThrough(const char* data, size_t size) {
    // A short write loops over the rest, an interrupted one is retried, and any other error stops
    // this and all later writing.
    while (size > 0 && !failed) {
        const ssize_t count = ::write(descriptor, data, size);
        if (count >= 0) {
            data += count;
            size -= static_cast<size_t>(count);
        } else if (errno != EINTR) {
            failed = true;
        }
    }
}
