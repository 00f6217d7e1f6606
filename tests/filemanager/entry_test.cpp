/*
 * Tests of a single file entry: its name and directory as text numbers in a repository, its
 * built-in properties by name and by number, refresh reading size and modification time from the
 * disk, its 32-byte record form, its printed form and the global type source. Entries are made in
 * a repository named "" that lives with each test, with the test's own temporary folder as their
 * directory, so their full names are real paths that refresh can open. setModificationTime pins a
 * file's time so that the time unit an entry stores is known in advance.
 */
#include "filemanager/entry.h"

#include "base/path.h"
#include "filemanager/entry_repository.h"
#include "support/log_capture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using urdal::test::LogCapture;
using urdal::test::TempDir;

// 0x01CA0000 begins at 2009-07-08 19:12:13.3480448 UTC; a unit lasts 429.4967296 s.
constexpr time_t kUnitStart = 1247080334;

// Both the access time and the modification time are set, to whole seconds.
void setModificationTime(const std::filesystem::path& file, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class KyxEntryTest : public ::testing::Test {
  protected:
    // Not recursive; the directory text is the temporary folder's path.
    KyxEntry* entryOf(const std::string& name) {
        return repository.createEntry(name, dir.path().string(), false);
    }

    TempDir dir;
    KyxEntryRepository repository{""};
};

// The split is at the last dot: a leading dot gives ".bashrc" as its short name and "bashrc" as
// its extension, and a trailing dot gives no extension and a short name without the dot. The "Ext"
// property is the same text as getExtension.
TEST_F(KyxEntryTest, ExtensionAndShortNameSplitAtTheLastDot) {
    struct Case {
        const char* name;
        const char* extension;
        const char* shortName;
    };
    const Case cases[] = {
        {"archive.tar.gz", "gz", "archive.tar"},
        {"Makefile", "", "Makefile"},
        {".bashrc", "bashrc", ".bashrc"},
        {"trailing.", "", "trailing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KyxEntry* entry = entryOf(c.name);
        EXPECT_EQ(entry->getName(), c.name);
        EXPECT_EQ(entry->getExtension(), c.extension);
        EXPECT_EQ(entry->getProperty("Ext"), c.extension);
        EXPECT_EQ(entry->getShortName(), c.shortName);
    }
}

// Names and numbers run 1 to 13 in one order. A name is matched with its case, so "name" and "Foo"
// are 0, and 0 or 14 give no name. An entry never refreshed shows empty size, owner, group, flags
// and times but MTime, which shows the zero time. Location and Content are the full path, and Type
// is "<no-type>" with no type source. Each case is read by name and by number; "Foo" goes through
// number 0.
TEST_F(KyxEntryTest, BuiltInPropertiesByNameAndId) {
    std::list<std::string> names;
    KyxEntry::getAllPropertyNames(names);
    EXPECT_EQ(names,
              (std::list<std::string>{"Name", "Ext", "Location", "Size", "CTime", "MTime", "ATime",
                                      "Owner", "Group", "Flags", "Type", "Content", "Status"}));
    std::list<int> ids;
    KyxEntry::getAllPropertyIds(ids);
    EXPECT_EQ(ids, (std::list<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(KyxEntry::getPropertyId("Type"), 11);
    EXPECT_EQ(KyxEntry::getPropertyId("Foo"), 0);
    EXPECT_EQ(KyxEntry::getPropertyId("name"), 0);
    EXPECT_EQ(KyxEntry::getPropertyName(0), "");
    EXPECT_EQ(KyxEntry::getPropertyName(14), "");
    EXPECT_EQ(KyxEntry::getPropertyName(13), "Status");

    const KyxEntry* entry = entryOf("a.txt");
    const std::string location = dir.path().string() + "/a.txt";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"Name", "a.txt"}, {"Location", location}, {"Content", location},
        {"Size", ""},      {"CTime", ""},          {"MTime", "1601/01/01 00:00:00"},
        {"ATime", ""},     {"Owner", ""},          {"Group", ""},
        {"Flags", ""},     {"Type", "<no-type>"},  {"Status", "Normal"},
        {"Foo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry->getProperty(c.name), c.text);
        EXPECT_EQ(entry->getProperty(KyxEntry::getPropertyId(c.name)), c.text);
    }
}

// Directory number 0 means no directory, and an empty directory text gives the bare name without a
// slash. Number 999 was never given, so its text is "<null>" and the full name starts with it. A
// relative directory is kept as written.
TEST_F(KyxEntryTest, FullNameAndDirectoryFollowTheOwnerAndParent) {
    const KyxEntry orphan;
    EXPECT_EQ(orphan.getName(), "");
    EXPECT_EQ(orphan.getFullName(), "");
    EXPECT_TRUE(orphan.getDirectory().isEmpty());

    const KyxEntry withoutDirectory("a.txt", 0, &repository);
    EXPECT_EQ(withoutDirectory.getFullName(), "a.txt");
    EXPECT_TRUE(withoutDirectory.getDirectory().isEmpty());

    const KyxEntry emptyDirectory("b.txt", repository.intern(""), &repository);
    EXPECT_EQ(emptyDirectory.getFullName(), "b.txt");

    const KyxEntry unknownDirectory("c.txt", 999, &repository);
    EXPECT_EQ(unknownDirectory.getFullName(), "<null>/c.txt");

    const KyxEntry relative("d.txt", repository.intern("./d"), &repository);
    EXPECT_EQ(relative.getFullName(), "./d/d.txt");
    EXPECT_EQ(relative.getDirectory().toString(), "./d");
}

// The first refresh finds 5 bytes and a time at the start of the unit, and a second one finds
// nothing new. kUnitStart + 300 is still before the unit's 429.5 s run out, so the stored value
// stays the same while refresh still reports a change. At + 500 the time is past the unit, and the
// value is one more.
TEST_F(KyxEntryTest, RefreshCountsEveryChangeOfTheTime) {
    const auto file = dir.write("a.txt", "12345");
    setModificationTime(file, kUnitStart + 100);
    KyxEntry* entry = entryOf("a.txt");
    EXPECT_TRUE(entry->refresh());
    EXPECT_EQ(entry->getSize(), 5u);
    EXPECT_EQ(entry->getMTime().getValue(), 0x01CA0000);
    EXPECT_EQ(entry->getMTimeText(), "2009/07/08 19:12:13");
    EXPECT_FALSE(entry->refresh());

    // Rewritten within the same unit: a change all the same.
    dir.write("a.txt", "123456789");
    setModificationTime(file, kUnitStart + 300);
    EXPECT_TRUE(entry->refresh());
    EXPECT_EQ(entry->getSize(), 9u);
    EXPECT_EQ(entry->getMTime().getValue(), 0x01CA0000);
    EXPECT_FALSE(entry->refresh());

    dir.write("a.txt", "1");
    setModificationTime(file, kUnitStart + 500);
    EXPECT_TRUE(entry->refresh());
    EXPECT_EQ(entry->getSize(), 1u);
    EXPECT_EQ(entry->getMTime().getValue(), 0x01CA0001);
    EXPECT_EQ(entry->getStatusText(), "Normal");
}

// After each change the time is set back to the same second, so only the file itself differs.
// Appending gives 5 + 5 = 10 bytes, and the first rename brings the 11 bytes of "b.txt". The last
// case keeps both size and time the same, and refresh still counts the other file that the rename
// put under the name.
TEST_F(KyxEntryTest, RefreshCountsANewSizeOrANewFileAtTheSameTime) {
    struct Case {
        const char* change;
        void (*make)(const std::filesystem::path& file, const std::filesystem::path& other);
        std::uint32_t size;
    };
    const Case cases[] = {
        // A write that lands after the kernel set the time.
        {"appended",
         [](const std::filesystem::path& file, const std::filesystem::path&) {
             std::ofstream(file, std::ios::app) << "67890";
         },
         10},
        {"replaced by a longer file",
         [](const std::filesystem::path& file, const std::filesystem::path& other) {
             std::filesystem::rename(other, file);
         },
         11},
        {"replaced by a file of the same size",
         [](const std::filesystem::path& file, const std::filesystem::path& other) {
             std::filesystem::resize_file(other, 5);
             std::filesystem::rename(other, file);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const auto file = dir.write("a.txt", "12345");
        const auto other = dir.write("b.txt", "12345678901");
        setModificationTime(file, kUnitStart + 100);
        KyxEntry* entry = entryOf("a.txt");
        ASSERT_TRUE(entry->refresh());
        const KyxTime time = entry->getMTime();

        c.make(file, other);
        setModificationTime(file, kUnitStart + 100);
        EXPECT_TRUE(entry->refresh());
        EXPECT_EQ(entry->getSize(), c.size);
        EXPECT_EQ(entry->getMTime(), time);
        EXPECT_FALSE(entry->refresh());
    }
}

// A file that is gone makes refresh return false, mark the entry as an I/O error, log the path,
// and keep the time and the 3 bytes of the last read. A folder cannot be refreshed either and gets
// the same status.
TEST_F(KyxEntryTest, RefreshOfWhatCannotBeOpenedKeepsTimeAndSize) {
    const auto file = dir.write("gone.txt", "abc");
    KyxEntry* gone = entryOf("gone.txt");
    ASSERT_TRUE(gone->refresh());
    const KyxTime time = gone->getMTime();
    std::filesystem::remove(file);

    LogCapture log;
    EXPECT_FALSE(gone->refresh());
    EXPECT_EQ(gone->getStatus(), KyxEntry::IOError);
    EXPECT_EQ(gone->getStatusText(), "I/O Error");
    EXPECT_EQ(gone->getMTime(), time);
    EXPECT_EQ(gone->getSize(), 3u);
    EXPECT_NE(log.text().find("Cannot open file: " + dir.path().string() + "/gone.txt"),
              std::string::npos);

    std::filesystem::create_directory(dir.path() / "sub");
    KyxEntry* directory = entryOf("sub");
    EXPECT_FALSE(directory->refresh());
    EXPECT_EQ(directory->getStatusText(), "I/O Error");
}

// Opening a FIFO for reading would wait for a writer, so this test would hang if refresh did; it
// returns with Normal and size 0. KyxStat on it succeeds and reports the FIFO's type.
TEST_F(KyxEntryTest, RefreshOfAFifoDoesNotWaitForAWriter) {
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    KyxEntry* pipe = entryOf("pipe");
    EXPECT_TRUE(pipe->refresh());
    EXPECT_EQ(pipe->getStatusText(), "Normal");
    EXPECT_EQ(pipe->getSize(), 0u);

    struct stat record {};
    EXPECT_EQ(KyxStat((dir.path() / "pipe").string(), record), 0);
    EXPECT_TRUE(S_ISFIFO(record.st_mode));
}

// On success KyxStat returns 0 and fills the record. On failure it returns -1, zeroes size and
// mode, sets all three times to -1, and logs a message naming the path.
TEST(KyxStatTest, FillsTheRecordOrZeroesItWithUndefinedTimes) {
    TempDir dir;
    struct stat record {};
    EXPECT_EQ(KyxStat(dir.write("a.txt", "1234").string(), record), 0);
    EXPECT_EQ(record.st_size, 4);

    LogCapture log;
    const std::string missing = (dir.path() / "missing").string();
    EXPECT_EQ(KyxStat(missing, record), -1);
    EXPECT_EQ(record.st_size, 0);
    EXPECT_EQ(record.st_mode, 0u);
    EXPECT_EQ(record.st_atim.tv_sec, -1);
    EXPECT_EQ(record.st_mtim.tv_sec, -1);
    EXPECT_EQ(record.st_ctim.tv_sec, -1);
    EXPECT_NE(log.text().find("Cannot open: " + missing + " permission denied."),
              std::string::npos);
}

// The bytes run 0xA0, 0xA1 and so on, so each word read little-endian shows where it comes from:
// name 0-3, parent 4-7, time 12-15, size 16-19, status 24-27. Status 7 has no text of its own and
// shows as "Unknown", and the name is "<null>" because the repository has no text with that
// number.
TEST_F(KyxEntryTest, RecordBytesAreLittleEndianAndReadBackForTheirNewOwner) {
    std::array<unsigned char, KyxEntry::kRecordSize> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(0xA0 + i);
    // Status 7, an unknown code.
    bytes[24] = 7;
    bytes[25] = bytes[26] = bytes[27] = 0;
    KyxEntry entry;
    entry.fromRecord(bytes.data(), &repository);
    EXPECT_EQ(entry.getNameId(), 0xA3A2A1A0u);
    EXPECT_EQ(entry.getParentId(), 0xA7A6A5A4u);
    EXPECT_EQ(static_cast<std::uint32_t>(entry.getMTime().getValue()), 0xAFAEADACu);
    EXPECT_EQ(entry.getSize(), 0xB3B2B1B0u);
    EXPECT_EQ(entry.getStatusText(), "Unknown");
    EXPECT_EQ(entry.getName(), "<null>");

    std::array<unsigned char, KyxEntry::kRecordSize> written{};
    written.fill(0xFF);
    entry.toRecord(written.data());
    // The reserved words and the owner are written 0.
    std::array<unsigned char, KyxEntry::kRecordSize> expected = bytes;
    // The words at bytes 8-11, 20-23 and 28-31 do not come back from the entry, so toRecord writes
    // them as 0 even over 0xFF.
    for (size_t i : {8, 9, 10, 11, 20, 21, 22, 23, 28, 29, 30, 31}) expected[i] = 0;
    EXPECT_EQ(written, expected);
}

// The record is written, the time and size bytes are changed, and it is read back, which sets
// fields no file is needed for. The printed id=2 and pid=1 are the text numbers, since "./d" was
// met first and "a.txt" second. Dump puts the printed text between two rule lines.
TEST_F(KyxEntryTest, DebugTextsShowEveryField) {
    KyxEntryRepository local("");
    KyxEntry* entry = local.createEntry("a.txt", "./d", false);
    std::array<unsigned char, KyxEntry::kRecordSize> bytes{};
    entry->toRecord(bytes.data());
    bytes[12] = 0x00, bytes[13] = 0x00, bytes[14] = 0xCA, bytes[15] = 0x01;  // the time
    bytes[16] = 5;                                                           // the size
    entry->fromRecord(bytes.data(), &local);

    std::ostringstream os;
    os << *entry;
    EXPECT_EQ(os.str(),
              "[name=a.txt,status=Normal,short_name=a,full_name=./d/a.txt,ext=txt,dir=./d,"
              "size=5,mtime=2009/07/08 19:12:13,uname=,gname=,type=<no-type>]\n[id=2,pid=1]");
    std::ostringstream dumped;
    entry->dump(dumped);
    EXPECT_EQ(dumped.str(), "------------------ entry ---------------------------\n" + os.str() +
                                "\n----------------------------------------------------\n");
}

// A type source whose type is built from the name and whose list is always the same two types.
class FixedTypes : public KyxEntryTypeSource {
  public:
    std::string getType(const KyxEntry& entry) override { return "text:" + entry.getName(); }
    void getTypes(const KyxEntry&, std::list<std::string>& types) override {
        types = {"text.plain", "doc"};
    }
};

// With no source, getTypes empties the list and the type is "<no-type>". Once a source is set for
// all entries, the Type property and getTypes come from it, and setting null brings back the
// default, so no later test sees this source.
TEST_F(KyxEntryTest, TypesComeFromTheTypeSource) {
    const KyxEntry* entry = entryOf("a.txt");
    std::list<std::string> types = {"stale"};
    entry->getTypes(types);
    EXPECT_TRUE(types.empty());

    FixedTypes source;
    KyxSetEntryTypeSource(&source);
    EXPECT_EQ(entry->getProperty("Type"), "text:a.txt");
    entry->getTypes(types);
    EXPECT_EQ(types, (std::list<std::string>{"text.plain", "doc"}));
    KyxSetEntryTypeSource(nullptr);
    EXPECT_EQ(entry->getType(), "<no-type>");
}

}  // namespace
