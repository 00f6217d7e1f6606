#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// Reads the blank-separated words of a file through one block buffer, so that
// a file of any size costs the same memory: a word longer than any date text
// can be is reported, not gathered.
class BlockWordReader {
  public:
    enum class Status { Word, End, TooLong, Failed };

    // Words longer than this are no date texts.
    static constexpr size_t kMaxWordLength = 4096;

    // Takes over the open file descriptor and closes it.
    explicit BlockWordReader(int descriptor);
    ~BlockWordReader();
    BlockWordReader(const BlockWordReader&) = delete;
    BlockWordReader& operator=(const BlockWordReader&) = delete;

    // The next word, valid until the next call.
    Status next(std::string_view& word);
    // The last word ran to the end of the file, with no blank after it.
    bool endedAtWord() const { return wordAtEnd; }

  private:
    // Keeps the unread bytes and reads more after them; false at the end of
    // the file or on a read error.
    bool refill();

    int descriptor;
    std::unique_ptr<char[]> buffer;
    size_t begin = 0;
    size_t end = 0;
    bool failed = false;
    bool wordAtEnd = false;
};
