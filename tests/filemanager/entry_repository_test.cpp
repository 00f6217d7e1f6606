/*
 * Tests of a repository that keeps entries in a fixed number of slots, numbers each text it meets
 * (names and directories) densely from 1, and saves to two files under one base name. "<base>.txt"
 * holds the record count, the texts in number order, a ">" line, and one "number recursive" line
 * for each directory ending with "0 0"; "<base>.data" holds one 32-byte record a slot. Named
 * repositories come from a static registry through get, save, saveAll, remove and removeAll, while
 * a repository made directly with "" stays out of the tests' files. Loading a damaged pair of
 * files is refused and leaves the repository empty.
 */
#include "filemanager/entry_repository.h"

#include "support/capturing_sink.h"
#include "support/log_capture.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using urdal::test::CapturingSink;
using urdal::test::LogCapture;
using urdal::test::TempDir;

// A 32-byte record of a name and a parent number, the rest zero.
std::string record(int nameId, int parentId) {
    // Only the lowest byte of each little-endian word is set, so the numbers given must be below
    // 256; name at byte 0, parent at byte 4.
    std::string text(32, '\0');
    text[0] = static_cast<char>(nameId);
    text[4] = static_cast<char>(parentId);
    return text;
}

class KyxEntryRepositoryTest : public ::testing::Test {
  protected:
    // The registry is static, so it is cleared after each test, or a repository of one test would
    // be found by the next.
    ~KyxEntryRepositoryTest() override { KyxEntryRepository::removeAll(); }

    // The repository's name is also the base of its two files.
    std::string base(const std::string& name) const { return (dir.path() / name).string(); }
    KyxEntryRepository* repository(const std::string& name) {
        return KyxEntryRepository::get(base(name));
    }
    // The names of the slots below end, "-" for a free one.
    static std::vector<std::string> names(KyxEntryRepository& repository) {
        std::vector<std::string> result;
        // End is one past the highest slot used, so a freed slot below it shows as "-" rather than
        // being left out.
        for (std::uint32_t i = 0; i < repository.getEnd(); ++i) {
            const KyxEntry* entry = repository.getSlot(i);
            result.push_back(entry->isInUse() ? entry->getName() : "-");
        }
        return result;
    }

    TempDir dir;
};

// With no entries the text file still holds a count of 0, the ">" line and the closing "0 0", and
// the record file is made empty.
TEST_F(KyxEntryRepositoryTest, NewRepositorySavedAtOnce) {
    KyxEntryRepository* r = repository("r");
    EXPECT_TRUE(r->isEmpty());
    ASSERT_TRUE(r->save());
    EXPECT_EQ(dir.read("r.txt"), "0\n>\n0 0\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "r.data"));
    EXPECT_EQ(dir.read("r.data"), "");
}

// Texts are numbered as met: "./d"=1, "a"=2, "b"=3, "/e"=4, "c"=5. So the directory lines read "1
// 0" (not recursive) and "4 1" (recursive), and each record pairs a name number with its directory
// number, such as record(2, 1) for "a" in "./d".
TEST_F(KyxEntryRepositoryTest, FilesHoldTextsDirectoriesAndLittleEndianRecords) {
    KyxEntryRepository* r = repository("r");
    r->createEntry("a", "./d", false);
    r->createEntry("b", "./d", false);
    r->createEntry("c", "/e", true);
    KyxEntryRepository::save(base("r"));
    EXPECT_EQ(dir.read("r.txt"), "3\n./d\na\nb\n/e\nc\n>\n1 0\n4 1\n0 0\n");
    EXPECT_EQ(dir.read("r.data"), record(2, 1) + record(3, 1) + record(5, 4));
}

// Freeing slot 1 leaves end at 3; the next entry takes slot 1, the lowest free one, and the one
// after goes to slot 3, past the end.
TEST_F(KyxEntryRepositoryTest, SlotsAreReusedFromTheLowestFreeOne) {
    KyxEntryRepository r("");
    KyxEntry* first = r.createEntry("a");
    KyxEntry* second = r.createEntry("b");
    KyxEntry* third = r.createEntry("c");
    EXPECT_EQ(first, r.getSlot(0));
    EXPECT_EQ(second, r.getSlot(1));
    EXPECT_EQ(third, r.getSlot(2));
    EXPECT_EQ(r.getEnd(), 3u);

    r.removeEntry(second);
    EXPECT_FALSE(second->isInUse());
    EXPECT_EQ(r.getEnd(), 3u);
    EXPECT_EQ(r.createEntry("d"), second);
    EXPECT_EQ(r.createEntry("e"), r.getSlot(3));

    // Records that are not this repository's slots are left alone.
    KyxEntry outside("x", 0, &r);
    // Neither removal frees a slot, so "f" still lands at slot 4.
    r.removeEntry(&outside);
    r.removeEntry(nullptr);
    EXPECT_TRUE(outside.isInUse());
    EXPECT_EQ(r.createEntry("f"), r.getSlot(4));
}

// A text met again keeps its number; 0 and a number past the last give "<null>".
TEST_F(KyxEntryRepositoryTest, TextsAreNumberedDenselyFromOne) {
    KyxEntryRepository r("");
    EXPECT_EQ(r.intern("a"), 1u);
    EXPECT_EQ(r.intern("b"), 2u);
    EXPECT_EQ(r.intern("a"), 1u);
    EXPECT_EQ(r.getString(2), "b");
    EXPECT_EQ(r.getString(0), "<null>");
    EXPECT_EQ(r.getString(3), "<null>");
}

// Once every slot is in use createEntry returns null. Removing slot 12345 makes it the only free
// slot, so the next entry goes there.
TEST_F(KyxEntryRepositoryTest, AFullRepositoryRefusesTheNextEntry) {
    KyxEntryRepository r("");
    for (std::uint32_t i = 0; i < KyxEntryRepository::kCapacity; ++i) {
        ASSERT_NE(r.createEntry("f"), nullptr);
    }
    EXPECT_EQ(r.createEntry("f"), nullptr);
    // Slots never used are free records, of time 0, as a new record is.
    KyxEntryRepository fresh("");
    const KyxEntry* unused = fresh.getSlot(KyxEntryRepository::kCapacity - 1);
    EXPECT_FALSE(unused->isInUse());
    EXPECT_EQ(unused->getMTime(), KyxEntry().getMTime());
    EXPECT_EQ(unused->getMTimeText(), "1601/01/01 00:00:00");
    r.removeEntry(r.getSlot(12345));
    EXPECT_EQ(r.createEntry("g"), r.getSlot(12345));
}

// Get gives the same repository for the same name. The repository named "0" leaves no "0.txt"
// behind, whether saved with all the others or by name.
TEST_F(KyxEntryRepositoryTest, RegistryFindsSavesAndRemovesByName) {
    KyxEntryRepository* a = repository("a");
    EXPECT_EQ(repository("a"), a);
    a->createEntry("x");
    KyxEntryRepository::get("0")->createEntry("y");
    KyxEntryRepository::saveAll();
    EXPECT_EQ(dir.read("a.txt"), "1\nx\n>\n0 0\n");
    EXPECT_FALSE(std::filesystem::exists("0.txt"));
    KyxEntryRepository::save("0");
    EXPECT_FALSE(std::filesystem::exists("0.txt"));

    // After remove, get makes a new repository that is empty; it does not read the files saved a
    // moment before.
    KyxEntryRepository::remove(base("a"));
    EXPECT_TRUE(repository("a")->isEmpty());
}

// Freed slots are still written as records: two come back, both free, and the repository is not
// empty though no slot is in use. Directories come back with their recursive flags in the order
// they were first met, and a new entry takes slot 0.
TEST_F(KyxEntryRepositoryTest, FreedEntriesAreSavedAsFreeRecordsAndDirectoriesRestored) {
    KyxEntryRepository* r = repository("r");
    KyxEntry* a = r->createEntry("a", "/x", true);
    KyxEntry* b = r->createEntry("b", "./y", false);
    r->removeEntry(a);
    r->removeEntry(b);
    ASSERT_TRUE(r->save());
    KyxEntryRepository::remove(base("r"));

    KyxEntryRepository* loaded = repository("r");
    LogCapture log;
    loaded->load();
    EXPECT_NE(log.text().find("Gonna read 2 entries"), std::string::npos);
    EXPECT_FALSE(loaded->isEmpty());
    EXPECT_EQ(names(*loaded), (std::vector<std::string>{"-", "-"}));
    std::vector<std::pair<std::string, bool>> restored;
    loaded->restoreDirectories([&](std::uint32_t id, bool recursive) {
        restored.emplace_back(loaded->getString(id), recursive);
    });
    EXPECT_EQ(restored, (std::vector<std::pair<std::string, bool>>{{"/x", true}, {"./y", false}}));
    EXPECT_EQ(loaded->createEntry("c"), loaded->getSlot(0));
}

// The names hold the file's own markers (">" and quotes), backslashes, line breaks, a CR, blanks
// at both ends and nothing at all, and the directory holds them too. The copies under "other" show
// that load reads only the files.
TEST_F(KyxEntryRepositoryTest, AnyFileNameRoundTrips) {
    const std::vector<std::string> awkward = {
        "two words.txt",
        " leading and trailing ",
        ">",
        ">arrow",
        "été.txt",
        "line\nbreak",
        "carriage\r",
        "\"quoted\"",
        "\"",
        "back\\slash\\",
        "a\\\"b",
        "tab\there",
        "#",
        "",
    };
    KyxEntryRepository* r = repository("r");
    const std::string directory = "/data/my \"dir\"\n>";
    for (const std::string& name : awkward) r->createEntry(name, directory, true);
    ASSERT_TRUE(r->save());

    KyxEntryRepository* loaded = repository("other");
    std::filesystem::copy_file(dir.path() / "r.txt", dir.path() / "other.txt");
    std::filesystem::copy_file(dir.path() / "r.data", dir.path() / "other.data");
    loaded->load();
    ASSERT_EQ(names(*loaded), awkward);
    EXPECT_EQ(loaded->getSlot(1)->getFullName(), directory + "/ leading and trailing ");

    std::vector<std::string> attached;
    // The callback is called for each entry of that directory number, here in the order they were
    // made.
    loaded->attachEntries(loaded->intern(directory),
                          [&](KyxEntry* entry) { attached.push_back(entry->getName()); });
    EXPECT_EQ(attached, awkward);
    // The numbers of the texts stay those they had.
    EXPECT_EQ(loaded->intern("two words.txt"), r->intern("two words.txt"));
}

TEST_F(KyxEntryRepositoryTest, FilesWrittenBeforeTextsWereQuotedStillRead) {
    // Texts one a line as they stand, a CR LF line end, and a leading quote
    // and a final quote that do not make a whole quoted text.
    dir.write("old.txt", "3\r\n/my docs\r\nfile one.txt\n\"half\\\"\n>\n1 1\n0 0\n");
    // The third record is all zero, so it is read as a free slot, which the next entry takes.
    dir.write("old.data", record(2, 1) + record(3, 1) + record(0, 0));
    KyxEntryRepository* r = repository("old");
    r->load();
    EXPECT_EQ(names(*r), (std::vector<std::string>{"file one.txt", "\"half\\\"", "-"}));
    EXPECT_EQ(r->getSlot(0)->getFullName(), "/my docs/file one.txt");
    EXPECT_EQ(r->createEntry("new"), r->getSlot(2));
}

// Each case writes a damaged pair and loads it into a repository that already holds "before". Load
// logs "it is not read." and drops everything, texts too, so the next entry is at slot 0 with text
// number 1 again.
TEST_F(KyxEntryRepositoryTest, DamagedFilesAreRefusedAndLeaveItEmpty) {
    struct Case {
        const char* what;
        std::string text;
        std::string data;
    };
    const std::string twoRecords = record(1, 0) + record(2, 0);
    const Case cases[] = {
        {"claims more records than a repository holds", "200001\na\n>\n0 0\n", twoRecords},
        {"claims more records than its record file has", "3\na\nb\n>\n0 0\n", twoRecords},
        {"no record file", "2\na\nb\n>\n0 0\n", ""},
        {"cut in the texts", "2\na\nb", twoRecords},
        {"cut in the directories", "2\na\nb\n>\n1 1\n", twoRecords},
        {"a count that is not a number", "two\na\nb\n>\n0 0\n", twoRecords},
        {"a negative count", "-2\na\nb\n>\n0 0\n", twoRecords},
        {"a directory line that is not two numbers", "2\na\nb\n>\n1 x\n0 0\n", twoRecords},
        {"a directory number without a text", "2\na\nb\n>\n3 1\n0 0\n", twoRecords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("bad.txt", c.text);
        // A record file left from an earlier case would hide the "no record file" case, so it goes
        // first.
        std::filesystem::remove(dir.path() / "bad.data");
        if (!c.data.empty()) dir.write("bad.data", c.data);
        KyxEntryRepository* r = repository("bad");
        r->createEntry("before");
        LogCapture log;
        r->load();
        EXPECT_TRUE(r->isEmpty());
        EXPECT_EQ(r->getString(1), "<null>");
        EXPECT_NE(log.text().find("it is not read."), std::string::npos) << log.text();
        EXPECT_EQ(r->createEntry("x"), r->getSlot(0));
        EXPECT_EQ(r->getSlot(0)->getNameId(), 1u);
    }
}

// Load drops what was made after the save: only "a" is left, and the texts are numbered from the
// file, "/d"=1 and "a"=2, so "live1" now gets 3. Only the saved directory is restored.
TEST_F(KyxEntryRepositoryTest, LoadingStartsFromEmpty) {
    KyxEntryRepository* r = repository("r");
    r->createEntry("a", "/d", false);
    ASSERT_TRUE(r->save());
    r->createEntry("live1", "/elsewhere", true);
    r->createEntry("live2", "/elsewhere", true);

    r->load();
    EXPECT_EQ(names(*r), (std::vector<std::string>{"a"}));
    EXPECT_EQ(r->getSlot(0)->getFullName(), "/d/a");
    EXPECT_EQ(r->intern("live1"), 3u);
    int directories = 0;
    r->restoreDirectories([&](std::uint32_t, bool) { ++directories; });
    EXPECT_EQ(directories, 1);

    // An absent file leaves it empty, without a message.
    KyxEntryRepository* absent = repository("absent");
    absent->createEntry("x");
    LogCapture log;
    absent->load();
    EXPECT_TRUE(absent->isEmpty());
    EXPECT_EQ(log.text(), "");
}

// A folder where "r.txt" was makes the write fail: save returns false, an error reaches the sink,
// and the folder is still there.
TEST_F(KyxEntryRepositoryTest, AFailedSaveIsReportedAndKeepsTheOldFiles) {
    KyxEntryRepository* r = repository("r");
    r->createEntry("a");
    ASSERT_TRUE(r->save());
    std::filesystem::remove(dir.path() / "r.txt");
    std::filesystem::create_directory(dir.path() / "r.txt");
    r->createEntry("b");
    CapturingSink sink;
    EXPECT_FALSE(r->save());
    EXPECT_FALSE(sink.errors.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "r.txt"));
}

}  // namespace
