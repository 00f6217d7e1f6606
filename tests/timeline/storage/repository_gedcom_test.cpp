#include "base/string_utils.h"
#include "filemanager/descriptor_limits.h"
#include "gedcom_fixture.h"
#include "native_read_support.h"
#include "support/nobodys_file_access.h"
#include "support/watched_calls.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/views/gui_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

const std::string kCouple =
    "0 HEAD\n1 SOUR URDAL\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1700\n2 PLAC Town, Land\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1720\n"
    "0 TRLR\n";

// The same file as another program wrote it.
std::string replaceAllSource(const std::string& text) {
    return VwReplaceAll(text, "1 SOUR URDAL", "1 SOUR OTHER");
}

// A GEDCOM file read through the repository, as the application opens one.
struct GedcomFile {
    bool read(const std::string& text, const std::string& name = "family.ged") {
        return readPath(db.folder.write(name, text).string());
    }
    bool readPath(const std::string& path) {
        db.database().setPath(path);
        return ZuvRepository::getInstance()->read(db.database(), &progress);
    }
    bool write(const std::string& format, const std::string& path = "") {
        return ZuvRepository::getInstance()->write(db.database(), format, false, path);
    }
    std::string path() const { return db.database().getPath(); }

    GedcomDatabase db;
    CountingProgress progress;
};

TEST(RepositoryGedcomTest, FilesEndingInGedAreImported) {
    for (const char* name : {"family.ged", "FAMILY.GED", "x.GeD"}) {
        SCOPED_TRACE(name);
        GedcomFile file;
        CapturingSink sink;
        ASSERT_TRUE(file.read(kCouple, name));
        EXPECT_EQ(file.db.counts(), (GedcomCounts{2, 1, 0, 1, 2}));
        EXPECT_EQ(file.db.database().getFormat(), "GEDCOM (5.5)");
        EXPECT_FALSE(file.db.database().isModified());
        EXPECT_FALSE(file.db.database().isUnloaded());
        EXPECT_EQ(file.progress.finishes, 1);
        EXPECT_EQ(file.progress.steps, 3);
        EXPECT_EQ(sink.errors, std::vector<std::string>{});
    }
}

// Three generations in two families, saved under their file's name.
const std::string kRoyal =
    "0 HEAD\n1 SOUR URDAL\n1 FILE royal.ged\n"
    "0 @I1@ INDI\n1 NAME King /One/\n1 SEX M\n"
    "0 @I2@ INDI\n1 NAME Queen /One/\n1 SEX F\n"
    "0 @I3@ INDI\n1 NAME Prince /One/\n1 SEX M\n"
    "0 @I4@ INDI\n1 NAME Princess /Two/\n1 SEX F\n"
    "0 @I5@ INDI\n1 NAME Heir /One/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1700\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n1 MARR\n2 DATE 1730\n"
    "0 TRLR\n";

size_t familyCount(const std::string& gedcom) {
    size_t count = 0;
    for (size_t at = gedcom.find(" FAM\n"); at != std::string::npos;
         at = gedcom.find(" FAM\n", at + 1)) {
        ++count;
    }
    return count;
}

// A native file keeps the unique name of the database it was saved from:
// read beside that database, as a program reads several files, it takes a
// name of its own, and the user is told, so that its ties stay its own and
// its export has its families. A copy that a program gives the other's name
// all the same exports no family, and the user is told how many ties were
// left out.
TEST(RepositoryGedcomTest, TwoFilesOfOneUniqueNameReadSideBySideKeepTheirFamilies) {
    GedcomFile original;
    CapturingSink sink;
    ASSERT_TRUE(original.read(kRoyal, "royal.ged"));
    ASSERT_EQ(familyCount(kRoyal), 2u);
    const std::string native = (original.db.folder.path() / "royal.udx").string();
    ASSERT_TRUE(original.write("UDX", native));
    GedcomFile copy;
    ASSERT_TRUE(copy.readPath(native));
    const std::string name = original.db.database().getUri();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(copy.db.database().getUri(), name + "/1");
    EXPECT_FALSE(copy.db.database().isModified());
    ASSERT_EQ(sink.warnings.size(), 1u);
    EXPECT_NE(sink.warnings[0].find("Change unique name as " + name + "/1."), std::string::npos)
        << sink.warnings[0];

    const std::filesystem::path exported = copy.db.folder.path() / "copy.ged";
    ASSERT_TRUE(ZuvExportGedcom(copy.db.database(), exported.string()));
    EXPECT_EQ(familyCount(copy.db.folder.read("copy.ged")), 2u);
    EXPECT_EQ(sink.warnings.size(), 1u);

    ZuvDatabaseInstance& clash = copy.db.database();
    clash.renameDatabase(name + "/1", name);
    clash.setUri(name);
    ASSERT_TRUE(ZuvExportGedcom(clash, exported.string()));
    EXPECT_EQ(familyCount(copy.db.folder.read("copy.ged")), 0u);
    const size_t ties = clash.getFolder(ZUV_TYPE_RELATION).getObjects().size();
    ASSERT_EQ(sink.warnings.size(), 2u);
    EXPECT_EQ(sink.warnings[1], "The GEDCOM export leaves out " + std::to_string(ties) +
                                    " family ties to persons of other databases: a family of "
                                    "the file holds only persons of the database exported.");
}

TEST(RepositoryGedcomTest, TheMainViewSaysWhetherSurnamesKeepTheirSlashes) {
    ZuvWorkspace::ViewMap& views = ZuvGuiContext::getInstance()->getWorkspace().getViews();
    const struct {
        const char* setting;
        const wchar_t* name;
    } kCases[] = {{nullptr, L"John /Smith/"},
                  {"TRUE", L"John /Smith/"},
                  {"false", L"John Smith"},
                  {"no", L"John Smith"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.setting ? c.setting : "none");
        views.erase("main");
        if (c.setting) views["main"][0].setProperty("gedcom.snames", c.setting);
        GedcomFile file;
        ASSERT_TRUE(file.read(kCouple));
        EXPECT_NO_THROW(file.db.person(c.name));
    }
    views.erase("main");
}

TEST(RepositoryGedcomTest, AFileThatIsNotThereLeavesTheDatabaseEmptyAndUnloaded) {
    GedcomFile file;
    CapturingSink sink;
    file.db.database().setPath((file.db.folder.path() / "missing.ged").string());
    EXPECT_FALSE(ZuvRepository::getInstance()->read(file.db.database(), &file.progress));
    EXPECT_TRUE(file.db.database().isUnloaded());
    EXPECT_EQ(sink.errors.size(), 1U);
}

TEST(RepositoryGedcomTest, SavingWritesTheFileItWasReadFromAndReadsBackTheSame) {
    GedcomFile file;
    ASSERT_TRUE(file.read(kCouple));
    const std::vector<std::string> before = file.db.describe();
    file.db.person(L"John /Smith/")
        .getProperties()
        .add("occupation", ZuvPropertyValue(VwValue("Miller"), false, true, false));
    file.db.database().setModified();
    CapturingSink sink(false);
    // The file's source was this program: no question.
    ASSERT_TRUE(file.write(""));
    EXPECT_EQ(sink.questions, std::vector<std::string>{});
    EXPECT_FALSE(file.db.database().isModified());
    EXPECT_NE(file.db.folder.read("family.ged").find("1 OCCU Miller\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file.path() + ".bck"));

    GedcomFile again;
    ASSERT_TRUE(again.read(file.db.folder.read("family.ged")));
    EXPECT_EQ(again.db.describe().size(), before.size());
    EXPECT_EQ(urdal::test::propertyOf(again.db.person(L"John /Smith/"), "occupation"), "Miller");
}

TEST(RepositoryGedcomTest, ADatabaseFromElsewhereIsExportedOnlyOnceConfirmed) {
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        GedcomFile file;
        ASSERT_TRUE(file.read(replaceAllSource(kCouple)));
        const std::string original = file.db.folder.read("family.ged");
        CapturingSink sink(answer);
        EXPECT_EQ(file.write("GEDCOM"), answer);
        ASSERT_EQ(sink.questions.size(), 1U);
        EXPECT_EQ(sink.questions[0],
                  file.db.database().getUri() +
                      " database was made by a different source than URDAL.\nYou may lose "
                      "information by saving it. Do you confirm the operation?");
        EXPECT_EQ(file.db.folder.read("family.ged") == original, !answer);
        EXPECT_EQ(file.db.database().isModified(), !answer);
    }
}

TEST(RepositoryGedcomTest, AnExplicitPathIsWrittenAndTheDatabaseKeepsItsFileAndState) {
    GedcomFile file;
    ASSERT_TRUE(file.read(kCouple));
    file.db.database().setModified();
    const std::string original = file.db.folder.read("family.ged");
    const std::string copy = (file.db.folder.path() / "copy.ged").string();
    CapturingSink sink;
    ASSERT_TRUE(file.write("GEDCOM", copy));
    EXPECT_EQ(file.db.folder.read("family.ged"), original);
    EXPECT_NE(file.db.folder.read("copy.ged").find("0 @I1@ INDI\n"), std::string::npos);
    EXPECT_TRUE(file.db.database().isModified());
}

TEST(RepositoryGedcomTest, ControlCharactersOfTheFileDoNotKeepTheDatabaseFromBeingSaved) {
    GedcomFile file;
    ASSERT_TRUE(file.read(VwReplaceAll(kCouple, "Town", "To\x01wn\x1B")));
    CapturingSink sink;
    ASSERT_TRUE(file.write("UDX", (file.db.folder.path() / "copy.udx").string()));
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_NE(file.db.folder.read("copy.udx").find("To\xEF\xBF\xBDwn\xEF\xBF\xBD"),
              std::string::npos);
}

TEST(RepositoryGedcomTest, AnExportThatCannotBeWrittenFails) {
    GedcomFile file;
    ASSERT_TRUE(file.read(kCouple));
    CapturingSink sink;
    // A folder in the way of the file.
    std::filesystem::remove(file.path());
    std::filesystem::create_directories(file.path() + "/inside");
    EXPECT_FALSE(file.write(""));
    EXPECT_TRUE(file.db.database().isModified());
    EXPECT_FALSE(sink.errors.empty());
}

// Bytes of no text at all, the same on every run.
std::string binaryJunk(std::size_t size) {
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string junk(size, '\0');
    for (char& c : junk) c = static_cast<char>(byte(random));
    return junk;
}

// A file without a record is no GEDCOM file, even with the extension: it is
// refused rather than opened as an empty database that a save would then
// write over the file.
TEST(RepositoryGedcomTest, WhatHoldsNoGedcomRecordIsRefusedWithItsCause) {
    constexpr char kNoRecord[] = "it holds no GEDCOM record";
    struct Case {
        const char* name;
        std::string content;
        const char* cause;
    };
    const Case kCases[] = {
        {"empty", "", kNoRecord},
        {"one byte", "0", kNoRecord},
        {"binary junk", binaryJunk(64 * 1024), kNoRecord},
        {"text with levels but no record", "Dear cousin,\n1 NAME John\n2 DATE 1900\n", kNoRecord},
        {"folder", "", "not a regular file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GedcomFile file;
        CapturingSink sink(true);
        const std::filesystem::path path = file.db.folder.path() / "x.ged";
        if (c.cause == std::string("not a regular file")) {
            std::filesystem::create_directory(path);
        } else {
            file.db.folder.write("x.ged", c.content);
        }
        EXPECT_FALSE(file.readPath(path.string()));
        EXPECT_EQ(sink.errors, std::vector<std::string>{"Cannot read GEDCOM file " + path.string() +
                                                        ": " + c.cause});
        EXPECT_TRUE(file.db.database().isUnloaded());
        EXPECT_EQ(file.db.counts(), GedcomCounts{});
        EXPECT_EQ(file.progress.finishes, 1);
        for (const char* format : {"", "GEDCOM", "UDX"}) {
            EXPECT_FALSE(file.write(format));
        }
        EXPECT_TRUE(sink.questions.empty());
        if (!std::filesystem::is_directory(path)) {
            EXPECT_EQ(file.db.folder.read("x.ged"), c.content);
        }
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".bck"));
    }
}

TEST(RepositoryGedcomTest, AFileCutShortReadsTheRecordsItHolds) {
    GedcomFile file;
    CapturingSink sink;
    ASSERT_TRUE(file.read(kCouple.substr(0, kCouple.find("0 @I2@") + 5)));
    EXPECT_EQ(file.db.counts().persons, 1);
    EXPECT_TRUE(sink.errors.empty());
}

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
            const std::string path = file.db.folder.write("family.ged", text).string();
            // Long ago, so that a write is seen whatever the clock's steps.
            std::filesystem::last_write_time(
                path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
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
        const std::string path = file.db.folder.write("family.ged", text).string();
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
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
