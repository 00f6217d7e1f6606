#include "cli/block_word_reader.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kBlockSize = size_t{1} << 20;

// The blanks of the C locale, which separate the words, by character code:
// every byte of the input is looked up here.
constexpr std::array<bool, 256> kBlanks = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        table[c] = true;
    }
    return table;
}();

bool isBlank(char c) { return kBlanks[static_cast<unsigned char>(c)]; }

// The first blank at or after `position`, or `end`. Every blank lies below
// 0x21, so eight bytes at once are passed over while none of them does.
size_t findBlank(const char* text, size_t position, size_t end) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighBits = 0x8080808080808080;
    while (position + sizeof(uint64_t) <= end) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, text + position, sizeof chunk);
        // A byte below 0x21 is one that subtracting 0x21 borrows from and
        // that had its high bit clear.
        if (((chunk - 0x21 * kOnes) & ~chunk & kHighBits) != 0) {
            break;
        }
        position += sizeof chunk;
    }
    while (position < end && !isBlank(text[position])) {
        ++position;
    }
    return position;
}

}  // namespace

BlockWordReader::BlockWordReader(int descriptor)
    : descriptor(descriptor), buffer(new char[kBlockSize]) {}

BlockWordReader::~BlockWordReader() { ::close(descriptor); }

BlockWordReader::Status BlockWordReader::next(std::string_view& word) {
    for (;;) {
        while (begin < end && isBlank(buffer[begin])) {
            ++begin;
        }
        if (begin < end) {
            break;
        }
        if (!refill()) {
            return failed ? Status::Failed : Status::End;
        }
    }
    size_t position = begin;
    for (;;) {
        position = findBlank(buffer.get(), position, end);
        if (position - begin > kMaxWordLength) {
            return Status::TooLong;
        }
        if (position < end) {
            break;
        }
        const size_t scanned = position - begin;
        if (!refill()) {
            if (failed) {
                return Status::Failed;
            }
            position = end;
            wordAtEnd = true;
            break;
        }
        position = begin + scanned;
    }
    word = std::string_view(buffer.get() + begin, position - begin);
    begin = position;
    return Status::Word;
}

bool BlockWordReader::refill() {
    std::memmove(buffer.get(), buffer.get() + begin, end - begin);
    end -= begin;
    begin = 0;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.get() + end, kBlockSize - end);
        if (count > 0) {
            end += static_cast<size_t>(count);
            return true;
        }
        if (count == 0) {
            return false;
        }
        if (errno != EINTR) {
            failed = true;
            return false;
        }
    }
}
