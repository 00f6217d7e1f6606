#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// Writes to a file descriptor through one large buffer, in blocks. A failed
// write is remembered, so that the writer can be asked once at the end.
class BlockWriter {
  public:
    // With `owned`, the descriptor is closed with the writer.
    BlockWriter(int descriptor, bool owned);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void write(std::string_view text);
    void write(char character) {
        if (used == capacity) {
            flush();
        }
        buffer[used++] = character;
    }
    // Room for `size` characters at the end of the buffer, to be written
    // there and handed back with `commit`.
    char* room(size_t size);
    void commit(const char* end) { used = static_cast<size_t>(end - buffer.get()); }
    // Writes what is buffered; false once any write failed.
    bool flush();
    // Flushes and closes an owned descriptor; false once anything failed.
    bool close();
    bool hasFailed() const { return failed; }

  private:
    void writeThrough(const char* data, size_t size);

    int descriptor;
    bool owned;
    std::unique_ptr<char[]> buffer;
    size_t capacity;
    size_t used = 0;
    bool failed = false;
};
