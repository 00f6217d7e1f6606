#pragma once

#include <cstdint>
#include <istream>

class ZuvExifReader;

// One reader of a picture file's structure over a shared, open stream. Offsets
// are relative to a base: the reader's own (base -1) or one given. The file is
// untrusted: a read outside the file, of a negative count or on a failed
// stream marks the reader failed, and the readers stop at the first failure
// with the values stored so far.
class ZuvPictureStreamReader {
  public:
    static constexpr int kBufferSize = 1024;

    ZuvPictureStreamReader(std::istream* stream, std::int64_t base, bool bigEndian);
    ZuvPictureStreamReader(const ZuvPictureStreamReader&) = delete;
    ZuvPictureStreamReader& operator=(const ZuvPictureStreamReader&) = delete;

    // Reads into the target; answers the reader's next offset (0 when none).
    virtual int read(ZuvExifReader* target) = 0;

    std::int64_t getPosition(std::int64_t offset, std::int64_t base = -1) const;
    void seek(std::int64_t offset, std::int64_t base = -1);
    // Up to count bytes, ended by a 0 byte. A count of kBufferSize or more
    // reads nothing and answers an empty text.
    const char* readBytes(std::int64_t offset, int count, std::int64_t base = -1);
    // A number of 1 to 4 bytes in the reader's byte order; 0 after a failure.
    int readInt(std::int64_t offset, int count, std::int64_t base = -1);
    // The count bytes at the offset against the pattern, which is written in
    // Motorola order (so compared back to front in Intel order).
    bool matches(std::int64_t offset, int count, const unsigned char* bytes);

    bool isBigEndian() const { return bigEndian; }
    void setBigEndian(bool value) { bigEndian = value; }
    bool hasFailed() const { return failed; }
    std::istream* getStream() const { return stream; }
    std::int64_t getBase() const { return base; }
    std::int64_t getFileSize() const { return fileSize; }

  protected:
    ~ZuvPictureStreamReader() = default;

  private:
    std::int64_t base;
    std::istream* stream;
    char buffer[kBufferSize];
    bool bigEndian;
    std::int64_t fileSize = 0;
    bool failed = false;
};

// Checks the start of image and finds the EXIF segment among the segments
// before the image data. Without one, it reports "Not an APP1 marker." and
// looks for a TIFF header right after the start of image.
class ZuvJpegReader final : public ZuvPictureStreamReader {
  public:
    explicit ZuvJpegReader(std::istream* stream) : ZuvPictureStreamReader(stream, 0, true) {}
    int read(ZuvExifReader* target) override;

  private:
    // The file position of the TIFF header in the first EXIF APP1 segment; 0 for none.
    std::int64_t findExifHeader();
};

// Finds the byte order and the first image directory.
class ZuvTiffHeaderReader final : public ZuvPictureStreamReader {
  public:
    ZuvTiffHeaderReader(std::istream* stream, std::int64_t base)
        : ZuvPictureStreamReader(stream, base, true) {}
    int read(ZuvExifReader* target) override;
};

// Turns the entries of one image directory into tag values. Texts and
// fractions lie at the value base (the TIFF header's position) plus their offset.
class ZuvIfdReader final : public ZuvPictureStreamReader {
  public:
    ZuvIfdReader(std::int64_t valueBase, std::istream* stream, std::int64_t base, bool bigEndian)
        : ZuvPictureStreamReader(stream, base, bigEndian), valueBase(valueBase) {}
    int read(ZuvExifReader* target) override;

  private:
    struct Entry {
        int tag;
        int type;
        int count;
        std::int64_t offset;  // of the entry's value field, relative to the directory
    };

    // False when the read must stop.
    bool readEntry(const Entry& entry, ZuvExifReader* target);
    bool readText(const Entry& entry, const std::string& key, ZuvExifReader* target);
    bool readFraction(const Entry& entry, const std::string& key, const std::string& unit,
                      ZuvExifReader* target);

    std::int64_t valueBase;
};
