/*
 * Tests the EXIF reader by writing small JPEG files built in memory to a temporary folder and
 * checking which keys and texts the reader reports. JpegBuilder gathers directory entries and a
 * separate data area for texts and fractions. build lays out the TIFF header, then the directory,
 * then the data area, and relocate rewrites each text or fraction offset so it counts from the
 * TIFF header. Each test gets its own folder, named from the run's random seed and the test name.
 * TearDown frees the tag dictionary after every test, because one test loads it.
 */
#include "timeline/model/picture_metadata.h"

#include "timeline/model/exif_tags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a small JPEG file: SOI, an APP1 segment holding a TIFF header and one
// image directory, then the data area that texts and fractions point into.
class JpegBuilder {
  public:
    // bigEndian picks the "MM" layout over "II" and decides the byte order of every number that
    // word writes, including the offsets that relocate reads back.
    explicit JpegBuilder(bool bigEndian) : bigEndian_(bigEndian) {}

    // The value field as given (four bytes, in file order).
    JpegBuilder& entry(int tag, int type, std::uint32_t count, Bytes field) {
        // Entries are written in the order they are added, and pending_ relies on that order to
        // find the value fields that hold data offsets.
        entries_.push_back({tag, type, count, field});
        return *this;
    }
    // The number goes at the front of the four-byte field and the rest is zero, so SHORT 6 is 06
    // 00 00 00 for Intel and 00 06 00 00 for Motorola.
    JpegBuilder& number(int tag, int type, std::uint32_t value) {
        return entry(tag, type, 1, numberField(type, value));
    }
    JpegBuilder& text(int tag, const std::string& text) {
        // The count includes the terminating zero that addData adds, so "Maker" gets count 6. The
        // field holds an offset into the data area until build relocates it.
        const std::uint32_t at = addData(Bytes(text.begin(), text.end()), true);
        return entry(tag, 2, static_cast<std::uint32_t>(text.size() + 1), word(at, 4));
    }
    // Numerator and denominator take four bytes each, eight in all, with no terminator. The field
    // then holds their offset in the data area.
    JpegBuilder& fraction(int tag, std::uint32_t numerator, std::uint32_t denominator) {
        Bytes data = word(numerator, 4);
        const Bytes low = word(denominator, 4);
        data.insert(data.end(), low.begin(), low.end());
        return entry(tag, 5, 1, word(addData(data, false), 4));
    }
    JpegBuilder& firstMarker(std::uint8_t marker) {
        // Replaces the second byte of the EXIF segment's own marker, which is 0xE1 (APP1) unless
        // changed.
        marker_ = marker;
        return *this;
    }
    // Bytes put between the start of image and the EXIF segment.
    JpegBuilder& before(const Bytes& segments) {
        // Calls add up in order, and the bytes go right after FF D8.
        append(before_, segments);
        return *this;
    }

    // The number in the file's byte order, in size bytes.
    Bytes word(std::uint32_t value, int size) const {
        Bytes bytes;
        for (int i = 0; i < size; ++i) {
            // The shift runs from high to low for Motorola and from low to high for Intel. For
            // example, 42 in two bytes is 00 2A for Motorola and 2A 00 for Intel.
            const int shift = 8 * (bigEndian_ ? size - 1 - i : i);
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        return bytes;
    }

    Bytes build() const {
        // The byte-order mark is followed by the magic number 42 and the offset 8 of the first
        // directory, which starts right after this eight-byte header.
        Bytes tiff = {bigEndian_ ? std::uint8_t('M') : std::uint8_t('I'),
                      bigEndian_ ? std::uint8_t('M') : std::uint8_t('I')};
        append(tiff, word(42, 2));
        append(tiff, word(8, 4));
        append(tiff, word(static_cast<std::uint32_t>(entries_.size()), 2));
        for (const Entry& e : entries_) {
            append(tiff, word(e.tag, 2));
            append(tiff, word(e.type, 2));
            append(tiff, word(e.count, 4));
            append(tiff, e.field);
        }
        // A next-directory offset of zero ends the chain after this one directory.
        append(tiff, word(0, 4));
        // This is the size of the header plus the directory, 8 + 2 + 12 per entry + 4. Ten entries
        // give 134, and each data offset moves by that much.
        const std::size_t shift = tiff.size();
        // Data offsets were counted from the start of the data area.
        for (std::uint8_t byte : data_) tiff.push_back(byte);
        Bytes file = {0xFF, 0xD8};
        append(file, before_);
        append(file, Bytes{0xFF, marker_});
        // The JPEG length counts its own two bytes and the six bytes of "Exif\0\0" as well as the
        // TIFF data. It is always written high byte first, whatever order the TIFF data uses.
        const std::size_t length = tiff.size() + 8;
        file.push_back(static_cast<std::uint8_t>(length >> 8));
        file.push_back(static_cast<std::uint8_t>(length));
        append(file, Bytes{'E', 'x', 'i', 'f', 0, 0});
        // Offsets are relocated only now, once the size of the directory is known.
        append(file, relocate(tiff, shift));
        append(file, Bytes{0xFF, 0xD9});
        return file;
    }

  private:
    struct Entry {
        int tag;
        int type;
        std::uint32_t count;
        Bytes field;
    };

    static void append(Bytes& to, const Bytes& from) {
        to.insert(to.end(), from.begin(), from.end());
    }

    // BYTE takes one byte, SHORT takes two, and every other type takes four. The result is padded
    // with zeros to the four-byte field.
    Bytes numberField(int type, std::uint32_t value) const {
        Bytes field = word(value, type == 1 ? 1 : type == 3 ? 2 : 4);
        field.resize(4, 0);
        return field;
    }

    // Returns the offset where the data starts within the data area. It records entries_.size(),
    // which is the index the caller's next entry will get, because text and fraction call this
    // before entry.
    std::uint32_t addData(const Bytes& data, bool zeroEnded) {
        const auto at = static_cast<std::uint32_t>(data_.size());
        append(data_, data);
        if (zeroEnded) data_.push_back(0);
        pending_.push_back(entries_.size());
        return at;
    }

    // Moves the data offsets of texts and fractions past the directory.
    Bytes relocate(Bytes tiff, std::size_t shift) const {
        for (std::size_t index : pending_) {
            // Ten bytes of header and entry count come first, then 12 bytes per entry, and the
            // value field sits 8 bytes into its entry. So index 3 gives 10 + 36 + 8 = 54.
            const std::size_t at = 10 + 12 * index + 8;
            std::uint32_t offset = 0;
            // Reads back the offset that was written in file order, then adds shift to it.
            for (int i = 0; i < 4; ++i) {
                const int byte = bigEndian_ ? i : 3 - i;
                offset = offset << 8 | tiff[at + byte];
            }
            const Bytes moved = word(static_cast<std::uint32_t>(offset + shift), 4);
            std::copy(moved.begin(), moved.end(), tiff.begin() + static_cast<long>(at));
        }
        return tiff;
    }

    bool bigEndian_;
    std::uint8_t marker_ = 0xE1;
    Bytes before_;
    std::vector<Entry> entries_;
    Bytes data_;
    // Holds the directory indexes whose value fields are data offsets, in the order they were
    // added.
    std::vector<std::size_t> pending_;
};

class PictureMetadataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The seed and the test name keep each test's folder apart from the others.
        folder_ =
            std::filesystem::temp_directory_path() /
            ("urdal_exif_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        ZuvExifFreeTagDictionary();
        std::filesystem::remove_all(folder_);
    }

    std::string write(const Bytes& bytes, const std::string& name = "picture.jpg") {
        const std::filesystem::path path = folder_ / name;
        // Opens the file in binary mode so no byte of the JPEG is changed on the way out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path.string();
    }
    std::string writeText(const std::string& text, const std::string& name) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

    std::filesystem::path folder_;
};

// With no dictionary loaded, each value is reported under the key "code " followed by its tag
// number.
TEST_F(PictureMetadataTest, ReadsNumbersTextsAndFractionsInBothByteOrders) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "Motorola" : "Intel");
        JpegBuilder jpeg(bigEndian);
        jpeg.number(274, 3, 6)
            .number(258, 1, 7)
            .number(256, 4, 4000)
            .text(271, "Maker")
            .text(272, "ab")
            .fraction(282, 72, 1)
            .fraction(283, 1, 3)
            .fraction(296, 5, 0)
            .number(34665, 4, 26)
            .number(513, 4, 100);
        const ZuvExifReader reader(write(jpeg.build()));
        EXPECT_EQ(reader.getValue("code 274").asString(), "6");
        EXPECT_EQ(reader.getValue("code 258").asString(), "7");
        EXPECT_EQ(reader.getValue("code 256").asString(), "4000");
        EXPECT_EQ(reader.getValue("code 271").asString(), "Maker");
        EXPECT_EQ(reader.getValue("code 272").asString(), "ab");
        EXPECT_EQ(reader.getValue("code 282").asString(), "72");
        // The fraction 1/3 is reported as "0".
        EXPECT_EQ(reader.getValue("code 283").asString(), "0");
        // Seven keys are reported. The fraction 5/0 and tags 34665 and 513 are left out, even
        // though the last two are plain LONG numbers.
        EXPECT_EQ(reader.getValues().size(), 7u);  // not 296 (5/0), 34665 nor 513
        // A key that was never stored gives an empty value, not a failure.
        EXPECT_TRUE(reader.getValue("never stored").isEmpty());
    }
}

// Type 7 and type 12 entries are not reported, and the second 274 entry replaces the first.
TEST_F(PictureMetadataTest, LaterEntryOfTheSameKeyWinsAndOtherTypesAreLeftOut) {
    JpegBuilder jpeg(false);
    jpeg.number(274, 3, 1)
        .number(274, 3, 8)
        .entry(300, 7, 4, {1, 2, 3, 4})
        .entry(301, 12, 1, {0, 0, 0, 0});
    const ZuvExifReader reader(write(jpeg.build()));
    EXPECT_EQ(reader.getValue("code 274").asString(), "8");
    EXPECT_EQ(reader.getValues().size(), 1u);
}

TEST_F(PictureMetadataTest, DictionaryNamesTagsUnitsAndValues) {
    // Each line gives a tag, a code and a text. Code -1 names the tag, -2 gives its unit (quoted
    // when it has spaces), and any other code names that value of the tag.
    const std::string dictionary = writeText(
        "271 -1 Make\n274 -1 Orientation\n274 1 top-left\n282 -1 XResolution\n"
        "282 -2 \"dots per inch\"\n",
        "tags.txt");
    ZuvExifLoadTagDictionary(dictionary);
    JpegBuilder jpeg(true);
    jpeg.text(271, "Maker").number(274, 3, 1).fraction(282, 72, 1).number(275, 3, 2);
    const ZuvExifReader reader(write(jpeg.build()));
    EXPECT_EQ(reader.getValue("Make").asString(), "Maker");
    // The stored value 1 of tag 274 is shown through its value name.
    EXPECT_EQ(reader.getValue("Orientation").asString(), "top-left");
    // The unit is added after the number, separated by a space.
    EXPECT_EQ(reader.getValue("XResolution").asString(), "72 dots per inch");
    // Tag 275 is not in the dictionary, so it keeps its "code" key and its plain number.
    EXPECT_EQ(reader.getValue("code 275").asString(), "2");
    EXPECT_EQ(ZuvExifTagUnit(275), "");
    EXPECT_EQ(ZuvExifTypeName(5), "RATIONAL");
    EXPECT_EQ(ZuvExifTypeName(13), "NONE");
    EXPECT_EQ(ZuvExifTypeSize(3), 2);
}

TEST_F(PictureMetadataTest, App0FirstIsReportedAndGivesNoValues) {
    JpegBuilder jpeg(false);
    // With the EXIF segment marked APP0, the file has no APP1 segment at all.
    jpeg.number(274, 3, 6).firstMarker(0xE0);
    ::testing::internal::CaptureStderr();
    const ZuvExifReader reader(write(jpeg.build()));
    // The reader writes this line to stderr and then gives no values.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Not an APP1 marker.\n");
    EXPECT_TRUE(reader.getValues().empty());
}

// A JFIF APP0 segment, as cameras and editors write it before the EXIF one.
const Bytes kJfif = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
// An APP1 segment that holds no EXIF data.
const Bytes kXmp = {0xFF, 0xE1, 0, 10, 'h', 't', 't', 'p', ':', '/', '/', 'x'};

TEST_F(PictureMetadataTest, SegmentsBeforeTheExifSegmentAreWalkedPast) {
    struct Case {
        const char* name;
        Bytes before;
    };
    const Case cases[] = {
        {"JFIF first", kJfif},
        {"JFIF, then another APP1, then fill bytes",
         [] {
             Bytes bytes = kJfif;
             bytes.insert(bytes.end(), kXmp.begin(), kXmp.end());
             // Two 0xFF fill bytes stand before the next marker, so the reader sees FF FF FF E1.
             bytes.insert(bytes.end(), {0xFF, 0xFF});
             return bytes;
         }()},
    };
    for (const Case& c : cases) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", Motorola" : ", Intel"));
            JpegBuilder jpeg(bigEndian);
            jpeg.before(c.before).number(274, 3, 6).text(271, "Maker").fraction(282, 72, 1);
            ::testing::internal::CaptureStderr();
            const ZuvExifReader reader(write(jpeg.build()));
            // Empty stderr shows that the walk reached the EXIF segment without a complaint.
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            EXPECT_EQ(reader.getValue("code 274").asString(), "6");
            EXPECT_EQ(reader.getValue("code 271").asString(), "Maker");
            EXPECT_EQ(reader.getValue("code 282").asString(), "72");
        }
    }
}

TEST_F(PictureMetadataTest, SegmentLengthsThatRunPastTheEndEndTheWalk) {
    // Starting two bytes in skips the builder's FF D8, so the APP0 header can stand in front of
    // the rest.
    const Bytes exif = JpegBuilder(false).number(274, 3, 6).build();
    // An APP0 segment of the given length, in front of a whole EXIF segment.
    const auto app0 = [&exif](std::uint8_t high, std::uint8_t low) {
        // The APP0 segment has no body, so its length alone decides where the walk looks for the
        // next marker.
        Bytes bytes = {0xFF, 0xD8, 0xFF, 0xE0, high, low};
        bytes.insert(bytes.end(), exif.begin() + 2, exif.end());
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"length past the end", app0(0xFF, 0xFF)},
        {"length one past the end", app0(0, static_cast<std::uint8_t>(exif.size() + 1))},
        {"length zero", app0(0, 0)},
        {"length one", app0(0, 1)},
        {"cut inside the next marker", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF}},
        {"cut inside the next length", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xE1, 0}},
        {"image data before the EXIF segment",
         [&exif] {
             // FF DA (start of scan) ends the walk, even though an EXIF segment follows it.
             Bytes bytes = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
             bytes.insert(bytes.end(), exif.begin() + 2, exif.end());
             return bytes;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        const ZuvExifReader reader(write(c.bytes));
        // Every one of these cases ends with the same message and no values.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Not an APP1 marker.\n");
        EXPECT_TRUE(reader.getValues().empty());
    }
}

TEST_F(PictureMetadataTest, DamagedFilesKeepWhatWasReadBeforeTheDamage) {
    JpegBuilder intel(false);
    // This offset lies far past any file here, so that entry fails. Tag 275, which comes after it,
    // is never read.
    const std::uint32_t far = 0x7FFFFFF0;
    intel.number(274, 3, 6)
        .entry(271, 2, 5, intel.word(far, 4))  // text past the end: the read stops here
        .number(275, 3, 2);
    const Bytes past = intel.build();

    JpegBuilder negative(false);
    // The count 0x80000000 is negative when read as a signed 32-bit number.
    negative.number(274, 3, 6).entry(271, 2, 0x80000000u, negative.word(0, 4)).number(275, 3, 2);

    JpegBuilder longText(false);
    // Offset 0 is not relocated, because entry adds nothing to pending_. A count of 5000 still
    // leaves 271 as an empty value, and 274 after it is read.
    longText.entry(271, 2, 5000, longText.word(0, 4)).number(274, 3, 6);

    JpegBuilder fraction(true);
    // The offset is 4 below 2^32, so adding the fraction's eight bytes would wrap a 32-bit sum to
    // 4. The reader still treats it as past the end.
    fraction.number(274, 3, 6).entry(282, 5, 1, fraction.word(0xFFFFFFFC, 4)).number(275, 3, 2);

    Bytes truncated = JpegBuilder(false).number(274, 3, 6).number(275, 3, 2).build();
    // The 12 counts SOI, the APP1 marker, its length and "Exif\0\0". Then come 8 header bytes, 2
    // count bytes and the first entry, leaving 6 bytes of the second entry.
    truncated.resize(12 + 8 + 2 + 12 + 6);  // the second entry is cut short

    Bytes hugeCount = JpegBuilder(false).number(274, 3, 6).build();
    // Bytes 20 and 21 are the little-endian entry count, so it becomes 0xFFFF while only one entry
    // exists.
    hugeCount[12 + 8] = 0xFF;
    hugeCount[12 + 9] = 0xFF;

    Bytes ifdPastEnd = JpegBuilder(false).number(274, 3, 6).build();
    // Byte 19 is the high byte of the Intel first-directory offset, which turns 8 into 0x7F000008.
    ifdPastEnd[12 + 7] = 0x7F;

    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"text past the end", past, {"code 274"}},
        {"negative text count", negative.build(), {"code 274"}},
        {"text of 1024 bytes or more is empty", longText.build(), {"code 271", "code 274"}},
        {"fraction past the end", fraction.build(), {"code 274"}},
        {"truncated directory", truncated, {"code 274"}},
        {"entry count beyond the file", hugeCount, {"code 274"}},
        {"directory past the end", ifdPastEnd, {}},
        {"empty file", {}, {}},
        {"start of image only", {0xFF, 0xD8}, {}},
        {"not a JPEG file", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 'I', 'I'}, {}},
        {"TIFF header cut", {0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZuvExifReader reader(write(c.bytes));
        std::vector<std::string> keys;
        // Keys are compared in the order getValues gives them, and the expected lists are written
        // in that order.
        for (const auto& [key, value] : reader.getValues()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        // Wherever 271 is kept despite damage, its text must be empty.
        if (reader.getValues().count("code 271")) {
            EXPECT_TRUE(reader.getValue("code 271").isEmpty());
        }
    }
}

TEST_F(PictureMetadataTest, MissingFileGivesNoValues) {
    const ZuvExifReader reader((folder_ / "missing.jpg").string());
    EXPECT_TRUE(reader.getValues().empty());
    // The path is kept as given even when the file cannot be opened.
    EXPECT_EQ(reader.getPath(), (folder_ / "missing.jpg").string());
}

}  // namespace
