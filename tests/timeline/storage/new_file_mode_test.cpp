#include "file_writers.h"

#include "support/nobodys_file_access.h"
#include "support/watched_calls.h"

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

mode_t permissionsOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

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

std::string caseName(const FileWriter& writer, const Condition& condition) {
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
        seen.modes.insert(permissionsOf(entry.path()));
        if (::geteuid() != 0) continue;
        const NobodysFileAccess nobody;
        const int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ++(descriptor >= 0 ? seen.readByNobody : seen.refusedToNobody);
        if (descriptor >= 0) ::close(descriptor);
    }
}

Seen watchWriter(const FileWriter& writer, const Condition& condition) {
    SavedDatabase saved;
    // Another user may come into the folder, as into any user's.
    ::chmod(saved.folder.path().c_str(), 0755);
    // The database's own path, for its own saves.
    const std::string name = std::string("db") + writer.extension;
    const fs::path target = saved.folder.path() / name;
    if (condition.replaced != 0) {
        saved.folder.write(name, "old");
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
    seen.writtenMode = permissionsOf(target.string() + writer.suffix);
    EXPECT_EQ(saved.sink.errors, std::vector<std::string>{});
    return seen;
}

// Every file that a save makes (its new file, the autosave's, what a killed
// save would leave) has from its creation on no more than its final mode: the
// mode of the file that the save replaces (the database's, for the files of
// its own saves), else what the umask leaves of 0666.
TEST(NewFileModeTest, EveryFileMadeHasItsFinalModeFromItsCreation) {
    for (const FileWriter& writer : kFileWriters) {
        for (const Condition& condition : kConditions) {
            SCOPED_TRACE(caseName(writer, condition));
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
    for (const FileWriter& writer : kFileWriters) {
        for (const Condition& condition : kConditions) {
            SCOPED_TRACE(caseName(writer, condition));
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
