/*
 * Reads EXIF tags out of a JPEG through a chain of three readers over one shared stream. The JPEG
 * reader checks the start of image and walks the segments to the EXIF APP1 segment; a TIFF header
 * reader there sets the byte order and finds the first image directory; a directory reader then
 * decodes each entry into the target by tag name. Each reader measures the file when built and
 * keeps its own failure flag, and offsets become file positions by adding a base.
 */
#include "timeline/model/picture_stream_reader.h"

#include "timeline/model/exif_tags.h"
#include "timeline/model/picture_metadata.h"

#include <iostream>
#include <string>

namespace {

// Patterns are written in Motorola order; the JPEG and TIFF header readers start big-endian, so
// the start of image and the order marks compare front to back.
constexpr unsigned char kStartOfImage[] = {0xFF, 0xD8};
constexpr unsigned char kExifIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr unsigned char kIntelOrder[] = {'I', 'I'};
constexpr unsigned char kMotorolaOrder[] = {'M', 'M'};
constexpr unsigned char kTiffMagic[] = {0x00, 0x2A};

constexpr int kMarkerPrefix = 0xFF;
constexpr int kApp1 = 0xE1;
// Image data follows these: no metadata segment comes after them.
constexpr int kStartOfScan = 0xDA;
constexpr int kEndOfImage = 0xD9;
// In a segment: the marker, the length (which counts itself), the identifier.
constexpr int kSegmentHeader = 2;
// The identifier starts 4 bytes into the segment and the TIFF header 10 bytes in.
constexpr int kExifInSegment = kSegmentHeader + 2;
constexpr int kTiffHeaderInSegment = kExifInSegment + 6;
// Position 2 is the byte right after the start of image.
constexpr int kTiffHeaderWithoutApp1 = 2;
constexpr int kEntrySize = 12;

// Seeks to the end for the size and back to the start; a failed seek gives 0, after which every
// read of one or more bytes fails.
std::int64_t sizeOf(std::istream& stream) {
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.fail() ? 0 : static_cast<std::streamoff>(stream.tellg());
    stream.seekg(0, std::ios::beg);
    return size < 0 ? 0 : size;
}

}  // namespace

ZuvPictureStreamReader::ZuvPictureStreamReader(std::istream* stream, std::int64_t base,
                                               bool bigEndian)
    : base(base), stream(stream), buffer{}, bigEndian(bigEndian), fileSize(sizeOf(*stream)) {}

std::int64_t ZuvPictureStreamReader::getPosition(std::int64_t offset, std::int64_t base) const {
    // A base of -1 means the reader's own base.
    return offset + (base == -1 ? this->base : base);
}

void ZuvPictureStreamReader::seek(std::int64_t offset, std::int64_t base) {
    stream->seekg(getPosition(offset, base));
}

const char* ZuvPictureStreamReader::readBytes(std::int64_t offset, int count, std::int64_t base) {
    buffer[0] = 0;
    // This case does not mark the reader failed, so callers go on with an empty text.
    if (count >= kBufferSize) return buffer;
    const std::int64_t position = getPosition(offset, base);
    // The end test subtracts the count from the size rather than adding it to the position: with a
    // size of 100 and a count of 4, position 96 passes and 97 fails. A failure sticks, so every
    // later read fails too.
    if (failed || count < 0 || position < 0 || position > fileSize - count) {
        failed = true;
        return buffer;
    }
    seek(offset, base);
    stream->read(buffer, count);
    if (stream->gcount() != count) {
        failed = true;
        buffer[0] = 0;
        return buffer;
    }
    // count is below kBufferSize here, so the end byte fits.
    buffer[count] = 0;
    return buffer;
}

int ZuvPictureStreamReader::readInt(std::int64_t offset, int count, std::int64_t base) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(readBytes(offset, count, base));
    if (failed) return 0;
    std::uint32_t value = 0;
    // Bytes past the fourth are not used. Bytes 01 02 give 258 in Motorola order and 513 in Intel
    // order.
    for (int i = 0; i < count && i < 4; ++i) {
        if (bigEndian) {
            value = value << 8 | bytes[i];
        } else {
            value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        }
    }
    // A 4-byte value with its top bit set comes out negative; callers cast offsets back to
    // unsigned.
    return static_cast<int>(value);
}

bool ZuvPictureStreamReader::matches(std::int64_t offset, int count, const unsigned char* bytes) {
    const auto* read = reinterpret_cast<const unsigned char*>(readBytes(offset, count));
    if (failed) return false;
    for (int i = 0; i < count; ++i) {
        if (read[i] != bytes[bigEndian ? i : count - 1 - i]) return false;
    }
    return true;
}

int ZuvJpegReader::read(ZuvExifReader* target) {
    // Not a JPEG: nothing is stored.
    if (!matches(0, 2, kStartOfImage)) return static_cast<int>(getBase());
    std::int64_t header = findExifHeader();
    if (header == 0) {
        std::cerr << "Not an APP1 marker." << std::endl;
        header = kTiffHeaderWithoutApp1;
    }
    return ZuvTiffHeaderReader(getStream(), header).read(target);
}

std::int64_t ZuvJpegReader::findExifHeader() {
    // Cameras and editors put a JFIF APP0, or XMP in another APP1, before the
    // EXIF segment: every segment up to the image data is walked, and a length
    // that runs past the file ends the walk.
    std::int64_t at = 2;
    // The walk needs room for a marker and a length, and stops at any byte other than the marker
    // prefix.
    while (at <= getFileSize() - kExifInSegment && readInt(at, 1) == kMarkerPrefix) {
        const int marker = readInt(at + 1, 1);
        if (marker == kMarkerPrefix) {  // a fill byte before the marker
            ++at;
            continue;
        }
        if (marker == kStartOfScan || marker == kEndOfImage) return 0;
        // The length counts its own 2 bytes but not the marker's.
        const int length = readInt(at + 2, 2);
        if (hasFailed() || length < 2) return 0;
        // The EXIF segment itself is read as far as the file goes: a cut
        // file keeps the values read before the cut.
        if (marker == kApp1 && length >= kTiffHeaderInSegment - kSegmentHeader &&
            matches(at + kExifInSegment, 6, kExifIdentifier)) {
            // A length of at least 8 covers the length field and the identifier. An APP1 at
            // position 2 gives a header at 12.
            return at + kTiffHeaderInSegment;
        }
        // A segment running past the end ends the walk without an EXIF header.
        if (length > getFileSize() - at - kSegmentHeader) return 0;
        // An APP0 at 2 with length 16 puts the next marker at 20.
        at += kSegmentHeader + length;
    }
    return 0;
}

int ZuvTiffHeaderReader::read(ZuvExifReader* target) {
    if (matches(0, 2, kIntelOrder)) {
        setBigEndian(false);
    } else if (matches(0, 2, kMotorolaOrder)) {
        setBigEndian(true);
    } else {
        return 0;
    }
    // Checked after the order is set: in Intel order the stored bytes 2A 00 are compared back to
    // front against the pattern.
    if (!matches(2, 2, kTiffMagic)) return 0;
    const std::uint32_t ifdOffset = static_cast<std::uint32_t>(readInt(4, 4));
    if (hasFailed()) return 0;
    // Texts and fractions lie at offsets from the header, wherever it stands.
    return ZuvIfdReader(getBase(), getStream(), getPosition(ifdOffset), isBigEndian()).read(target);
}

int ZuvIfdReader::read(ZuvExifReader* target) {
    int count = readInt(0, 2);
    if (hasFailed()) return 0;
    // A count larger than the file can hold is damage: read what is there.
    const std::int64_t room = (getFileSize() - getBase() - 2) / kEntrySize;
    if (count > room) count = static_cast<int>(room < 0 ? 0 : room);
    for (int i = 0; i < count; ++i) {
        const std::int64_t at = 2 + std::int64_t{kEntrySize} * i;
        // Tag and type take 2 bytes each and the count 4; the value field starts 8 bytes into the
        // entry.
        const Entry entry{readInt(at, 2), readInt(at + 2, 2), readInt(at + 4, 4), at + 8};
        if (hasFailed() || !readEntry(entry, target)) return 0;
    }
    // The next directory's offset follows the last entry read.
    return readInt(2 + std::int64_t{kEntrySize} * count, 4);
}

bool ZuvIfdReader::readEntry(const Entry& entry, ZuvExifReader* target) {
    std::string unit = ZuvExifTagUnit(entry.tag);
    // The unit is joined to the value with a space.
    if (!unit.empty()) unit = " " + unit;
    const std::string key = ZuvExifTagName(entry.tag);
    // Types follow TIFF: 2 is ASCII text, 5 unsigned rational, and 1, 3 and 4 byte, short and
    // long.
    switch (entry.type) {
        case 2:
            return readText(entry, key, target);
        case 5:
            return readFraction(entry, key, unit, target);
        case 1:
        case 3:
        case 4: {
            if (ZuvExifIsSkippedTag(entry.tag)) return true;
            // Only the first value counts, and it sits in the value field itself.
            const int number = readInt(entry.offset, ZuvExifTypeSize(entry.type));
            if (hasFailed()) return false;
            target->setValue(key, ZuvExifValueLabel(entry.tag, number).asString() + unit);
            return true;
        }
        default:
            // Other types store nothing, and the directory goes on.
            return true;
    }
}

bool ZuvIfdReader::readText(const Entry& entry, const std::string& key, ZuvExifReader* target) {
    // Texts always lie at an offset, however short they are.
    const std::uint32_t at = static_cast<std::uint32_t>(readInt(entry.offset, 4));
    const char* text = readBytes(at, entry.count, valueBase);
    if (hasFailed()) return false;
    target->setValue(key, VwValue(text));
    return true;
}

bool ZuvIfdReader::readFraction(const Entry& entry, const std::string& key, const std::string& unit,
                                ZuvExifReader* target) {
    const std::uint32_t at = static_cast<std::uint32_t>(readInt(entry.offset, 4));
    // The fraction is stored as a whole number, truncated: 72/1 gives 72, 28/10 gives 2.
    const std::int64_t numerator = readInt(at, 4, valueBase);
    const std::int64_t denominator = readInt(std::int64_t{at} + 4, 4, valueBase);
    if (hasFailed()) return false;
    // A zero denominator stores nothing but lets the directory go on.
    if (denominator != 0) target->setValue(key, std::to_string(numerator / denominator) + unit);
    return true;
}
