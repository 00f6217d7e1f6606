#include "base/string_utils.h"
#include "filemanager/descriptor_limits.h"
#include "gedcom_file.h"
#include "support/nobodys_file_access.h"
#include "support/watched_calls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

bool canOpen(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor >= 0) ::close(descriptor);
    return descriptor >= 0;
}

TEST(RepositoryGedcomTest, AFileThatCannotBeReadIsReportedWithItsCause) {
    GedcomFile file;
    const std::string path = file.db.folder.write("locked.ged", kCouple).string();
    std::filesystem::permissions(file.db.folder.path(), std::filesystem::perms::all);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    CapturingSink sink;
    bool read = false;
    bool locked = false;
    {
        const NobodysFileAccess nobody;
        locked = !canOpen(path);
        if (locked) read = file.readPath(path);
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    if (!locked) GTEST_SKIP() << "permission bits do not stop this user's reads";
    EXPECT_FALSE(read);
    EXPECT_EQ(sink.errors,
              std::vector<std::string>{"Cannot read GEDCOM file " + path + ": Permission denied"});
    EXPECT_TRUE(file.db.database().isUnloaded());
}

// The read takes one descriptor: with none free, as a front end holding its
// own may leave it, the file is refused with the system's cause; with one, it
// is read whole.
TEST(RepositoryGedcomTest, AReadTakesOneDescriptorAndWithoutItIsRefusedWithItsCause) {
    {
        // The sanitizers open files of their own the first time they meet a
        // type: a read that succeeds and one that fails let them meet those
        // of both before no descriptor is left.
        GedcomFile warmUp;
        CapturingSink sink;
        EXPECT_TRUE(warmUp.read(kCouple));
        EXPECT_FALSE(warmUp.readPath(warmUp.path() + ".missing"));
    }
    for (const int free : {0, 1}) {
        SCOPED_TRACE(free);
        GedcomFile file;
        const std::string path = file.db.folder.write("family.ged", kCouple).string();
        CapturingSink sink;
        bool read = false;
        {
            const FewDescriptors few(64, free);
            read = file.readPath(path);
        }
        EXPECT_EQ(read, free > 0);
        if (free == 0) {
            EXPECT_EQ(sink.errors, std::vector<std::string>{"Cannot read GEDCOM file " + path +
                                                            ": Too many open files"});
            EXPECT_TRUE(file.db.database().isUnloaded());
        } else {
            EXPECT_TRUE(sink.errors.empty());
            EXPECT_EQ(file.db.counts().persons, 2);
        }
    }
}

// A file of so many persons that a read takes it in several pieces, the
// character set named by its header.
std::string manyPersons(const std::string& charset, int count) {
    std::string text = "0 HEAD\n1 CHAR " + charset + "\n";
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        text += "0 @I" + number + "@ INDI\n1 NAME Person " + number + " /Family/\n1 SEX F\n";
    }
    return text + "0 TRLR\n";
}

// Makes the change once while the file is read, at the read of its bytes that
// goes back to an earlier place than the read before it, which the read of a
// file labelled ANSEL does after the look at the whole file; or at the first
// read past the file's first bytes. The file is known by its device and
// inode, whatever its name then names.
class ChangeDuringRead {
  public:
    ChangeDuringRead(const std::string& path, bool afterTheLook, std::function<void()> change)
        : watcher_([this, afterTheLook, change = std::move(change),
                    file = statusOf(path)](const WatchedCall& call) {
              struct stat read {};
              if (changed_ || call.name != "pread" || ::fstat(call.descriptor, &read) != 0 ||
                  read.st_dev != file.st_dev || read.st_ino != file.st_ino) {
                  return;
              }
              changed_ = afterTheLook ? call.offset < previous_ : call.offset > 0;
              previous_ = call.offset;
              if (changed_) change();
          }) {}
    bool changed() const { return changed_; }

  private:
    static struct stat statusOf(const std::string& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status;
    }

    bool changed_ = false;
    long long previous_ = 0;
    CallWatcher watcher_;
};

// The path of the text written as a file of the folder, last written long
// ago, so that a write while it is read is seen whatever the clock's steps.
std::string writtenLongAgo(GedcomFile& file, const std::string& text) {
    const std::string path = file.db.folder.write("family.ged", text).string();
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    return path;
}

// A file that another program changes while it is read gives no database
// that is neither version: the read is refused, and nothing of it stays. A
// file renamed over its path is not the file read, which is read whole.
TEST(RepositoryGedcomTest, AFileThatChangesWhileItIsReadIsRefused) {
    constexpr int kPersons = 2000;
    const std::string refused = ": the file changed while it was read";
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& text)> change;
        bool isRefused;
    };
    const Case kCases[] = {
        {"truncated to nothing",
         [](const std::string& path, const std::string&) { std::filesystem::resize_file(path, 0); },
         true},
        {"appended to",
         [](const std::string& path, const std::string&) {
             std::ofstream(path, std::ios::binary | std::ios::app)
                 << "0 @I9999@ INDI\n1 NAME Late /Comer/\n";
         },
         true},
        {"written in place, of the same size",
         [](const std::string& path, const std::string& text) {
             const std::string other = VwReplaceAll(text, "/Family/", "/Others/");
             std::fstream(path, std::ios::binary | std::ios::in | std::ios::out)
                 .write(other.data(), static_cast<std::streamsize>(other.size()));
         },
         true},
        {"replaced by a rename",
         [](const std::string& path, const std::string&) {
             const std::string other = path + ".other";
             std::ofstream(other, std::ios::binary) << kCouple;
             std::filesystem::rename(other, path);
         },
         false},
    };
    for (const char* charset : {"ANSEL", "UTF-8"}) {
        const bool afterTheLook = charset == std::string("ANSEL");
        const std::string text = manyPersons(charset, kPersons);
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(charset) + ", " + c.name);
            GedcomFile file;
            CapturingSink sink;
            const std::string path = writtenLongAgo(file, text);
            bool read = false;
            {
                const ChangeDuringRead changing(path, afterTheLook, [&] { c.change(path, text); });
                read = file.readPath(path);
                ASSERT_TRUE(changing.changed());
            }
            EXPECT_EQ(read, !c.isRefused);
            if (c.isRefused) {
                EXPECT_EQ(sink.errors,
                          std::vector<std::string>{"Cannot read GEDCOM file " + path + refused});
                EXPECT_TRUE(file.db.database().isUnloaded());
                EXPECT_EQ(file.db.counts(), GedcomCounts{});
            } else {
                EXPECT_EQ(sink.errors, std::vector<std::string>{});
                EXPECT_EQ(file.db.counts().persons, kPersons);
            }
        }
    }
}

// A file of persons with their births whose byte at the offset stands inside
// a date, "2 DATE 1 JA" before it: the read of the file in pieces of 64 KiB
// ends there when the file fails it.
std::string aDateAcross(std::size_t offset) {
    const std::string date = "2 DATE 1 JAN 1900\n";
    const std::size_t cut = std::string("2 DATE 1 JA").size();
    std::string persons;
    for (int i = 1; persons.size() < offset + 2 * date.size(); ++i) {
        persons += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person /Family/\n1 BIRT\n" + date;
    }
    std::string head = "0 HEAD\n1 CHAR UTF-8\n1 NOTE \n";
    const std::size_t last = persons.rfind(date, offset - head.size() - cut);
    head.insert(head.size() - 1, offset - head.size() - last - cut, 'x');
    return head + persons + "0 TRLR\n";
}

// A read that fails says only that: what it found of a file that it did not
// read whole (the end of a file cut short, a date cut in two) is not the
// file's. A file that is cut there, read whole, is told as such.
TEST(RepositoryGedcomTest, AReadThatFailsTellsOnlyItsFailure) {
    constexpr std::size_t kPiece = 1 << 16;
    const std::string text = aDateAcross(kPiece);
    ASSERT_EQ(text.substr(kPiece - 11, 11), "2 DATE 1 JA");
    const struct {
        const char* name;
        std::function<void(const std::string& path, const std::function<void()>& read)> during;
        const char* error;  // null for a read that does not fail
    } kCases[] = {
        {"changed while read",
         [](const std::string& path, const std::function<void()>& read) {
             const ChangeDuringRead changing(path, false,
                                             [&] { std::filesystem::resize_file(path, kPiece); });
             read();
             EXPECT_TRUE(changing.changed());
         },
         ": the file changed while it was read"},
        {"failing",
         [](const std::string& path, const std::function<void()>& read) {
             const FailingReads failing(path, kPiece, EIO);
             read();
             EXPECT_GT(failing.failed(), 0);
         },
         ": the read failed before the end of the file"},
        {"cut short before the read",
         [](const std::string& path, const std::function<void()>& read) {
             std::filesystem::resize_file(path, kPiece);
             read();
         },
         nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        GedcomFile file;
        CapturingSink sink;
        const std::string path = writtenLongAgo(file, text);
        bool read = false;
        c.during(path, [&] { read = file.readPath(path); });
        EXPECT_EQ(read, c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(sink.errors,
                      std::vector<std::string>{"Cannot read GEDCOM file " + path + c.error});
            EXPECT_EQ(sink.warnings, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(sink.errors, std::vector<std::string>{});
        ASSERT_EQ(sink.warnings.size(), 2u);
        EXPECT_NE(sink.warnings[0].find("\"2 DATE 1 JA\", without its trailer record"),
                  std::string::npos)
            << sink.warnings[0];
        EXPECT_NE(sink.warnings[1].find("leaves out 1 date"), std::string::npos)
            << sink.warnings[1];
    }
}

}  // namespace
}  // namespace urdal::test
