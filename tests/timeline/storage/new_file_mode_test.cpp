#include "saved_database.h"

#include "base/safe_file.h"
#include "base/safe_file_batch.h"
#include "support/nobodys_file_access.h"
#include "support/watched_calls.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// The process's umask, for the span of a test.
class Umask {
  public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t previous_;
};

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A writer of a file, run on the database or on a content of its own. The
// target is the file that it replaces: the database's own for the own save
// and the autosave, which writes beside it.
struct Writer {
    const char* name;
    const char* target;   // in the database's folder
    const char* written;  // the file that it leaves, in the same folder
    bool (*run)(SavedDatabase& saved, const std::string& target);
};

const Writer kWriters[] = {
    {"the own save", "db.udx", "db.udx",
     [](SavedDatabase& saved, const std::string&) { return saved.save(); }},
    {"the autosave", "db.udx", "db.udx.new",
     [](SavedDatabase& saved, const std::string&) {
         saved.database().setNew(false);
         saved.database().setModified();
         return ZuvRepository::getInstance()->saveToNewFile(saved.database());
     }},
    {"a save-as", "as.udx", "as.udx",
     [](SavedDatabase& saved, const std::string& target) {
         saved.database().setPath(target);
         return saved.save();
     }},
    {"the repository's write to a path", "out.udx", "out.udx",
     [](SavedDatabase& saved, const std::string& target) {
         return ZuvRepository::getInstance()->write(saved.database(), "UDX", false, target);
     }},
    {"the native writer", "out.udx", "out.udx",
     [](SavedDatabase& saved, const std::string& target) {
         return ZuvWriteDatabase(saved.database(), false, target);
     }},
    {"the GEDCOM export", "out.ged", "out.ged",
     [](SavedDatabase& saved, const std::string& target) {
         return ZuvExportGedcom(saved.database(), target);
     }},
    {"a workspace, a view or the preferences", "out.xml", "out.xml",
     [](SavedDatabase&, const std::string& target) {
         return VwWriteFileSafely(target, "<workspace/>");
     }},
    {"the pages of a web site", "out.htm", "out.htm",
     [](SavedDatabase&, const std::string& target) {
         VwSafeFileBatch batch;
         return batch.write(target, "<html/>") && batch.commit();
     }},
};

// The umask, the mode of the file replaced (0: none), and the mode that the
// file written has from its creation on.
struct Condition {
    mode_t umask;
    mode_t replaced;
    mode_t mode;
};

const Condition kConditions[] = {
    {077, 0, 0600}, {022, 0, 0644}, {022, 0600, 0600}, {077, 0644, 0644}, {077, 0640, 0640},
};

std::string nameOf(const Writer& writer, const Condition& condition) {
    char mask[8];
    std::snprintf(mask, sizeof mask, "%03o", condition.umask);
    char replaced[32] = "no file";
    if (condition.replaced != 0)
        std::snprintf(replaced, sizeof replaced, "a %04o file", condition.replaced);
    return std::string(writer.name) + " under umask " + mask + " over " + replaced;
}

// What the files that a save makes were like while it ran, seen at each of
// its watched calls: the modes they had, and whether another user could open
// them (as root only: others are refused by the bits for themselves).
struct Seen {
    std::set<mode_t> modes;
    int readByNobody = 0;
    int refusedToNobody = 0;
    mode_t writtenMode = 0;
    bool written = false;
};

bool isMadeBySave(const std::string& name) { return name.find(".new") != std::string::npos; }

void look(const fs::path& folder, Seen& seen) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || !isMadeBySave(entry.path().filename().string())) continue;
        seen.modes.insert(modeOf(entry.path()));
        if (::geteuid() != 0) continue;
        const NobodysFileAccess nobody;
        const int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ++(descriptor >= 0 ? seen.readByNobody : seen.refusedToNobody);
        if (descriptor >= 0) ::close(descriptor);
    }
}

Seen watchWriter(const Writer& writer, const Condition& condition) {
    SavedDatabase saved;
    // Another user may come into the folder, as into any user's.
    ::chmod(saved.folder.path().c_str(), 0755);
    const fs::path target = saved.folder.path() / writer.target;
    if (condition.replaced != 0) {
        saved.folder.write(writer.target, "old");
        ::chmod(target.c_str(), condition.replaced);
    }
    Seen seen;
    const Umask mask(condition.umask);
    bool looking = false;
    const CallWatcher watching([&](const WatchedCall&) {
        if (looking) return;
        looking = true;
        look(saved.folder.path(), seen);
        looking = false;
    });
    seen.written = writer.run(saved, target.string());
    seen.writtenMode = modeOf(saved.folder.path() / writer.written);
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    return seen;
}

// Every file that a save makes (its new file, the autosave's, what a killed
// save would leave) has from its creation on no more than its final mode: the
// mode of the file that the save replaces (the database's, for the files of
// its own saves), else what the umask leaves of 0666.
TEST(NewFileModeTest, EveryFileMadeHasItsFinalModeFromItsCreation) {
    for (const Writer& writer : kWriters) {
        for (const Condition& condition : kConditions) {
            SCOPED_TRACE(nameOf(writer, condition));
            const Seen seen = watchWriter(writer, condition);
            ASSERT_TRUE(seen.written);
            ASSERT_FALSE(seen.modes.empty()) << "no file made was seen";
            for (const mode_t mode : seen.modes) {
                EXPECT_EQ(mode & ~condition.mode, 0u) << std::oct << mode << " seen";
            }
            EXPECT_EQ(seen.writtenMode, condition.mode);
        }
    }
}

// Another user never opens a file that a save makes while it runs where the
// file in place is closed to them. The user that a NobodysFileAccess gives
// keeps root's group, which the files have: the group's bits count for it.
TEST(NewFileModeTest, AnotherUserReadsNoFileBeingWrittenThatTheyMayNotReadInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can try a read as another user";
    for (const Writer& writer : kWriters) {
        for (const Condition& condition : kConditions) {
            SCOPED_TRACE(nameOf(writer, condition));
            const Seen seen = watchWriter(writer, condition);
            if ((condition.mode & S_IRGRP) != 0) {
                // The read is tried where it may succeed, not failing for another reason.
                EXPECT_GT(seen.readByNobody, 0);
            } else {
                EXPECT_GT(seen.refusedToNobody, 0);
                EXPECT_EQ(seen.readByNobody, 0);
            }
        }
    }
}

}  // namespace
}  // namespace urdal::test
