#include "base/safe_file.h"

#include "base/new_file_name.h"
#include "base/safe_file_batch.h"
#include "base/save_leftovers.h"
#include "support/capturing_sink.h"
#include "support/nobodys_file_access.h"
#include "support/run_program.h"
#include "support/watched_calls.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using urdal::test::CallWatcher;
using urdal::test::CapturingSink;
using urdal::test::TempDir;
using urdal::test::WatchedCall;

size_t entryCount(const std::filesystem::path& directory) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++count;
    return count;
}

std::set<std::string> entryNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A save killed after writing part of its new file: the file stays, as after a
// crash or a SIGKILL.
void killedSave(const std::string& target) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        VwNewFile file(target);
        file.write("half of the new");
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Names that a save of "a.htm" leaves and names that only look alike.
TEST(SafeFileTest, LeftoversAreKnownByTheirTargetsName) {
    struct Case {
        const char* name;
        const char* target;
    };
    const Case cases[] = {
        {"a.htm.new-Xy3kP0aB9cDe", "a.htm"},
        {"a.new-b.new-Xy3kP0aB9cDe", "a.new-b"},
        {"a.htm.new-Xy3kP0aB9cDe.new-000000000000", "a.htm.new-Xy3kP0aB9cDe"},
        {"a.htm.new-Xy3kP0aB9cD", ""},
        {"a.htm.new-Xy3kP0aB9cDef", ""},
        {"a.htm.new-Xy3kP0aB9c.e", ""},
        {"a.htm.old-Xy3kP0aB9cDe", ""},
        {".new-Xy3kP0aB9cDe", ""},
        {"a.htm.Xy3kP0", ""},
        {"a.htm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VwNewFileTarget(c.name), c.target);
    }
}

// The next save removes the files of killed saves of its path, and nothing
// that merely looks like one: not another file's, not a link, a folder or a
// file with a second name, not the file of a save still under way.
TEST(SafeFileTest, TheNextSaveRemovesWhatKilledSavesOfItLeft) {
    TempDir dir;
    const std::string path = (dir.path() / "data.xml").string();
    ASSERT_TRUE(VwWriteFileSafely(path, "old"));
    for (int i = 0; i < 3; ++i) killedSave(path);
    const std::set<std::string> killed = entryNames(dir.path());
    ASSERT_EQ(killed.size(), 4u);
    killedSave((dir.path() / "other.xml").string());

    dir.write("data.xml.new-short", "mine");
    dir.write("data.xml.backup", "mine");
    fs::create_symlink("data.xml.backup", dir.path() / "data.xml.new-LinkLinkLink");
    fs::create_directory(dir.path() / "data.xml.new-FolderFolder");
    dir.write("data.xml.new-HardLinkHard", "mine");
    fs::create_hard_link(dir.path() / "data.xml.new-HardLinkHard", dir.path() / "second.name");
    VwSafeFileWriter underWay(path);
    ASSERT_TRUE(underWay.write("under way"));
    std::set<std::string> kept = entryNames(dir.path());
    for (const std::string& name : killed) {
        if (name != "data.xml") kept.erase(name);
    }
    ASSERT_EQ(kept.size(), 9u);

    ASSERT_TRUE(VwWriteFileSafely(path, "new"));
    EXPECT_EQ(dir.read("data.xml"), "new");
    EXPECT_EQ(entryNames(dir.path()), kept);
    EXPECT_EQ(dir.read("data.xml.backup"), "mine");

    ASSERT_TRUE(underWay.commit());
    EXPECT_EQ(dir.read("data.xml"), "under way");
    EXPECT_EQ(entryCount(dir.path()), 8u);
}

// Two processes save one path over and over, each save beginning with the
// cleanup of killed saves' files: neither takes the other's new file, at any
// step of its save, for a leftover.
TEST(SafeFileTest, TwoProcessesSavingOnePathSucceedEverySave) {
    TempDir dir;
    const std::string path = (dir.path() / "data.xml").string();
    const auto failedSaves = [&path](char content) {
        int failed = 0;
        for (int save = 0; save < 1000; ++save) {
            if (!VwWriteFileSafely(path, std::string(64, content))) ++failed;
        }
        return failed;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(failedSaves('c') == 0 ? 0 : 1);
    CapturingSink sink;
    EXPECT_EQ(failedSaves('p'), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed";
    EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();
    const std::string saved = dir.read("data.xml");
    EXPECT_TRUE(saved == std::string(64, 'c') || saved == std::string(64, 'p')) << saved;
    EXPECT_EQ(entryNames(dir.path()), std::set<std::string>{"data.xml"});
}

// Another save's cleanup, run just before a step of a save, never takes the
// save's new file: the save succeeds. Before the lock of its new file, the
// cleanup may take the file, and the save makes it again.
TEST(SafeFileTest, ACleanupBeforeAnyStepOfASaveLeavesTheSaveWhole) {
    struct Case {
        const char* step;
        int operation;  // of the step's lock
    } const kCases[] = {{"flock", LOCK_EX}, {"fsync", 0}, {"rename", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        CapturingSink sink;
        const std::string path = (dir.path() / "data.xml").string();
        ASSERT_TRUE(VwWriteFileSafely(path, "old"));
        bool cleaned = false;
        bool saved = false;
        {
            const CallWatcher watching([&](const WatchedCall& call) {
                if (cleaned || call.name != c.step || call.operation != c.operation) return;
                cleaned = entryCount(dir.path()) == 2;
                VwSaveLeftovers(dir.path().string()).removeFor("data.xml");
            });
            saved = VwWriteFileSafely(path, "new");
        }
        ASSERT_TRUE(cleaned) << "no cleanup beside the new file";
        EXPECT_TRUE(saved) << sink.errors.front();
        EXPECT_EQ(dir.read("data.xml"), "new");
        EXPECT_EQ(entryNames(dir.path()), std::set<std::string>{"data.xml"});
    }
}

// The folder is synced once the new file has its name, so that the name
// survives a power failure as the content does.
TEST(SafeFileTest, TheFolderIsSyncedAfterTheRename) {
    TempDir dir;
    const std::string path = (dir.path() / "data.xml").string();
    ASSERT_TRUE(VwWriteFileSafely(path, "old"));
    bool saved = false;
    const std::vector<std::string> named =
        urdal::test::contentAtFolderSyncs(path, [&] { saved = VwWriteFileSafely(path, "new"); });
    ASSERT_TRUE(saved);
    EXPECT_EQ(named, std::vector<std::string>{"new"});
}

// A folder that its owner may write into but not list cannot be opened to be
// synced: the save syncs the folder's file system instead, after the rename.
TEST(SafeFileTest, AFolderThatMayBeWrittenButNotListedIsSavedIntoDurably) {
    TempDir dir;
    const urdal::test::UnlistableFolder folder(dir.path(), "data.xml", "old");
    const std::string path = (folder.path() / "data.xml").string();
    CapturingSink sink;
    bool unlistable = false;
    bool saved = false;
    std::vector<std::string> named;
    {
        const urdal::test::NobodysFileAccess owner;
        unlistable = folder.isUnlistable();
        named = urdal::test::contentAtFolderSyncs(path,
                                                  [&] { saved = VwWriteFileSafely(path, "new"); });
    }
    if (!unlistable) GTEST_SKIP() << "the folder's owner may read it: no user to be";
    EXPECT_TRUE(saved) << sink.errors.front();
    EXPECT_EQ(named, std::vector<std::string>{"new"});
    EXPECT_EQ(readFile(path), "new");
}

TEST(SafeFileTest, CreatesAndReplacesKeepingPermissions) {
    TempDir dir;
    const std::string path = (dir.path() / "data.xml").string();
    ASSERT_TRUE(VwWriteFileSafely(path, "first"));
    EXPECT_EQ(dir.read("data.xml"), "first");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(VwWriteFileSafely(path, "second"));
    EXPECT_EQ(dir.read("data.xml"), "second");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(SafeFileTest, WritesBinaryAndEmptyContentWhole) {
    TempDir dir;
    const std::string path = (dir.path() / "data.bin").string();
    const std::string binary("a\0b\nc", 5);
    ASSERT_TRUE(VwWriteFileSafely(path, binary));
    EXPECT_EQ(dir.read("data.bin"), binary);
    ASSERT_TRUE(VwWriteFileSafely(path, ""));
    EXPECT_EQ(dir.read("data.bin"), "");
}

TEST(SafeFileTest, FailureIsReportedAndLeavesNoTrace) {
    TempDir dir;
    CapturingSink sink;
    EXPECT_FALSE(VwWriteFileSafely((dir.path() / "missing" / "data.xml").string(), "x"));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_NE(sink.errors[0].find("missing/data.xml"), std::string::npos);

    // A directory in the way is refused before anything is written.
    std::filesystem::create_directory(dir.path() / "taken");
    EXPECT_FALSE(VwWriteFileSafely((dir.path() / "taken").string(), "x"));
    EXPECT_EQ(sink.errors.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken"));
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

// A step of the new file's creation that fails after the file is made, its
// lock or the look that it still has its name, removes it again.
TEST(SafeFileTest, ACreationThatFailsLeavesNoNewFile) {
    struct Case {
        const char* step;
        int error;
    } const kCases[] = {{"flock", ENOLCK}, {"lstat", EIO}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        CapturingSink sink;
        const std::string path = (dir.path() / "data.xml").string();
        ASSERT_TRUE(VwWriteFileSafely(path, "old"));
        bool created = false;
        bool failed = false;
        bool written = true;
        {
            const urdal::test::CallCutter cutting([&](const WatchedCall& call) {
                created = created || (call.name == "open" && (call.operation & O_CREAT) != 0);
                if (!created || failed || call.name != c.step) return 0;
                failed = true;
                return c.error;
            });
            written = VwWriteFileSafely(path, "new");
        }
        EXPECT_TRUE(failed);
        EXPECT_FALSE(written);
        EXPECT_EQ(entryNames(dir.path()), std::set<std::string>{"data.xml"});
        EXPECT_EQ(dir.read("data.xml"), "old");
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_NE(sink.errors[0].find(std::string("(create): ") + std::strerror(c.error)),
                  std::string::npos)
            << sink.errors[0];
    }
}

// A writer that stops part way (an exception while the content is made)
// leaves the old file and no new one; pieces written in turn make the file.
TEST(SafeFileTest, AWriterThatEndsWithoutCommittingLeavesTheOldFile) {
    TempDir dir;
    const std::string path = (dir.path() / "data.xml").string();
    ASSERT_TRUE(VwWriteFileSafely(path, "old"));
    {
        VwSafeFileWriter file(path);
        ASSERT_TRUE(file.isGood());
        EXPECT_TRUE(file.write("new, but"));
        EXPECT_EQ(entryCount(dir.path()), 2u);
    }
    EXPECT_EQ(dir.read("data.xml"), "old");
    EXPECT_EQ(entryCount(dir.path()), 1u);

    VwSafeFileWriter file(path);
    EXPECT_TRUE(file.write("new, ") && file.write("") && file.write("in pieces"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(dir.read("data.xml"), "new, in pieces");
    EXPECT_FALSE(file.isGood());
    EXPECT_FALSE(file.write("after"));
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(SafeFileTest, APipeIsNeverReplaced) {
    TempDir dir;
    CapturingSink sink;
    const std::filesystem::path pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(VwWriteFileSafely(pipe.string(), "x"));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(entryCount(dir.path()), 1u);
    EXPECT_EQ(sink.errors.size(), 1u);
}

// A safe write of one path: through a writer, or in a batch of its own.
struct SafeWrite {
    const char* name;
    bool (*write)(const std::string& path, const std::string& content);
};

const SafeWrite kSafeWrites[] = {
    {"a writer", VwWriteFileSafely},
    {"a batch",
     [](const std::string& path, const std::string& content) {
         VwSafeFileBatch batch;
         return batch.write(path, content) && batch.commit();
     }},
};

// A path that is a symbolic link is written where the link leads, as editors
// write it: the file that the link names gets the content, its new file and
// the cleanup of killed saves are beside it, and the link stays a link with
// nothing new beside it. A dangling link's file is made. Links that never end
// in a file are refused, nothing written.
TEST(SafeFileTest, APathThatIsALinkIsWrittenWhereTheLinkLeads) {
    const struct {
        const char* link;
        const char* file;  // in d/; null: refused
    } kCases[] = {
        {"relative", "family.udx"}, {"absolute", "family.udx"}, {"chain", "family.udx"},
        {"dangling", "new.udx"},    {"loop", nullptr},
    };
    for (const SafeWrite& write : kSafeWrites) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(write.name) + " to the link " + c.link);
            TempDir dir;
            CapturingSink sink;
            const fs::path file = dir.write("d/family.udx", "old");
            killedSave((dir.path() / "d" / (c.file ? c.file : "family.udx")).string());
            const fs::path links = dir.path() / "e";
            fs::create_directory(links);
            fs::create_symlink("../d/family.udx", links / "relative");
            fs::create_symlink(file, links / "absolute");
            fs::create_symlink("relative", links / "chain");
            fs::create_symlink("../d/new.udx", links / "dangling");
            fs::create_symlink("loop", links / "loop");
            const std::set<std::string> linkNames = entryNames(links);

            EXPECT_EQ(write.write((links / c.link).string(), "new"), c.file != nullptr);
            EXPECT_EQ(entryNames(links), linkNames);
            for (const std::string& name : linkNames) EXPECT_TRUE(fs::is_symlink(links / name));
            if (c.file == nullptr) {
                ASSERT_EQ(sink.errors.size(), 1u);
                EXPECT_NE(sink.errors[0].find("e/loop\" (link): "), std::string::npos)
                    << sink.errors[0];
                EXPECT_EQ(entryCount(dir.path() / "d"), 2u);
                continue;
            }
            EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();
            EXPECT_EQ(dir.read(std::string("d/") + c.file), "new");
            const std::set<std::string> written = {"family.udx", c.file};
            EXPECT_EQ(entryNames(dir.path() / "d"), written);
        }
    }
}

// A batch puts nothing in place before its commit, then every file at once;
// what it holds for a path can be read before.
TEST(SafeFileBatchTest, CommitPutsEveryNewFileInPlaceAndNothingBefore) {
    TempDir dir;
    fs::create_directory(dir.path() / "a");
    fs::create_directory(dir.path() / "b");
    const std::string one = (dir.path() / "a" / "1").string();
    const std::string two = (dir.path() / "a" / "2").string();
    const std::string three = (dir.path() / "b" / "3").string();
    ASSERT_TRUE(VwWriteFileSafely(one, "old 1") && VwWriteFileSafely(two, "old 2"));
    killedSave(two);

    VwSafeFileBatch batch;
    EXPECT_TRUE(batch.write(one, "first"));
    EXPECT_TRUE(batch.write(two, "new 2"));
    EXPECT_TRUE(batch.write(three, std::string("new\0 3", 6)));
    EXPECT_TRUE(batch.write(one, "new 1"));
    EXPECT_EQ(readFile(one), "old 1");
    EXPECT_FALSE(fs::exists(three));
    EXPECT_EQ(readFile(batch.pendingFile(one)), "new 1");
    EXPECT_EQ(batch.pendingFile((dir.path() / "a" / "4").string()),
              (dir.path() / "a" / "4").string());
    // Beside each path waits its one new file; the killed save's stays until
    // the commit, as the batch holds the folder.
    EXPECT_EQ(entryCount(dir.path() / "a"), 5u);

    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(readFile(one), "new 1");
    EXPECT_EQ(readFile(two), "new 2");
    EXPECT_EQ(readFile(three), std::string("new\0 3", 6));
    EXPECT_EQ(entryNames(dir.path() / "a"), (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(entryNames(dir.path() / "b"), (std::set<std::string>{"3"}));
}

// A folder of the batch swapped for a link once the batch has looked at it,
// to another folder: the link redirects no page. Each page goes where the
// batch found its folder, the page that the batch had begun as the swap came
// and the page written after it, however deep the folder lies.
TEST(SafeFileBatchTest, AFolderSwappedForALinkAfterTheCheckRedirectsNoPage) {
    for (const char* pages : {"web/tmp", "web/a/b/c/d/e/tmp"}) {
        SCOPED_TRACE(pages);
        TempDir dir;
        CapturingSink sink;
        const fs::path folder = dir.path() / pages;
        const fs::path moved = dir.path() / "moved";
        fs::create_directories(folder);
        fs::create_directory(dir.path() / "elsewhere");
        VwSafeFileBatch batch;
        ASSERT_TRUE(batch.write((folder / "first.htm").string(), "first"));
        bool swapped = false;
        {
            const CallWatcher watching([&](const WatchedCall& call) {
                if (swapped || call.name != "open" || (call.operation & O_CREAT) == 0) return;
                swapped = true;
                fs::rename(folder, moved);
                fs::create_directory_symlink(dir.path() / "elsewhere", folder);
            });
            ASSERT_TRUE(batch.write((folder / "second.htm").string(), "second"));
        }
        ASSERT_TRUE(swapped);
        ASSERT_TRUE(batch.write((folder / "third.htm").string(), "third"));
        ASSERT_TRUE(batch.commit());
        EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
        EXPECT_EQ(entryNames(moved),
                  (std::set<std::string>{"first.htm", "second.htm", "third.htm"}));
        EXPECT_EQ(readFile(moved / "third.htm"), "third");
    }
}

// A batch given up, or one that fails part way, leaves every old file and no
// new one; its failure is reported once and nothing more is written.
TEST(SafeFileBatchTest, AFailedOrAbandonedBatchLeavesEveryOldFile) {
    struct Case {
        const char* name;
        const char* failing;  // a path that cannot be written, or none
    };
    const Case cases[] = {
        {"abandoned", nullptr}, {"missing folder", "missing/page"}, {"folder in the way", "taken"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CapturingSink sink;
        fs::create_directory(dir.path() / "taken");
        const std::string first = (dir.path() / "first").string();
        const std::string last = (dir.path() / "last").string();
        ASSERT_TRUE(VwWriteFileSafely(first, "old"));
        {
            VwSafeFileBatch batch;
            EXPECT_TRUE(batch.write(first, "new"));
            if (c.failing != nullptr) {
                EXPECT_FALSE(batch.write((dir.path() / c.failing).string(), "new"));
                EXPECT_FALSE(batch.isGood());
                EXPECT_FALSE(batch.write(last, "new"));
                EXPECT_FALSE(batch.commit());
                EXPECT_EQ(sink.errors.size(), 1u);
                EXPECT_NE(sink.errors.at(0).find(c.failing), std::string::npos);
            }
        }
        EXPECT_EQ(dir.read("first"), "old");
        EXPECT_EQ(entryNames(dir.path()), (std::set<std::string>{"first", "taken"}));
        EXPECT_TRUE(fs::is_empty(dir.path() / "taken"));
    }
}

// A save of a page while a batch holds the page's new content takes nothing
// of the batch: the batch commits whole, its pages over the save's.
TEST(SafeFileBatchTest, ASaveOfAPageWhileTheBatchIsPendingLeavesTheBatchWhole) {
    TempDir dir;
    CapturingSink sink;
    const std::string index = dir.write("index.htm", "old index").string();
    const std::string other = dir.write("other.htm", "old other").string();
    VwSafeFileBatch batch;
    ASSERT_TRUE(batch.write(index, "batch index") && batch.write(other, "batch other"));
    ASSERT_TRUE(VwWriteFileSafely(index, "single index"));
    EXPECT_EQ(dir.read("index.htm"), "single index");
    ASSERT_TRUE(batch.commit()) << sink.errors.front();
    EXPECT_EQ(dir.read("index.htm"), "batch index");
    EXPECT_EQ(dir.read("other.htm"), "batch other");
    EXPECT_EQ(entryNames(dir.path()), (std::set<std::string>{"index.htm", "other.htm"}));
}

constexpr int kRandomFiles = 5;

// Links c/p0 to c/p4 to a/p0 to a/p4, which need not exist.
void linkIntoA(const fs::path& root) {
    fs::create_directory(root / "c");
    for (int file = 0; file < kRandomFiles; ++file) {
        const std::string name = "p" + std::to_string(file);
        fs::create_symlink("../a/" + name, root / "c" / name);
    }
}

// Writes up to seven files under a/ and b/ in one batch, some through the
// links of c/, now and then a path that cannot be written, and mostly
// commits; expected follows.
void randomBatch(std::mt19937& random, const fs::path& root,
                 std::map<std::string, std::string>& expected) {
    std::map<std::string, std::string> written;
    VwSafeFileBatch batch;
    bool broken = false;
    for (int writes = static_cast<int>(random() % 8); writes > 0; --writes) {
        const std::string folder(1, "abc"[random() % 3]);
        const std::string name = "p" + std::to_string(random() % kRandomFiles);
        const std::string content = std::to_string(random());
        if (random() % 20 == 0) {
            broken = true;
            batch.write((root / "missing" / "x").string(), content);
        } else if (batch.write((root / folder / name).string(), content)) {
            written[(folder == "c" ? "a" : folder) + "/" + name] = content;
        }
    }
    if (random() % 4 == 0) return;
    EXPECT_EQ(batch.commit(), !broken);
    if (!broken) {
        for (const auto& [path, content] : written) expected[path] = content;
    }
}

std::map<std::string, std::string> filesIn(const fs::path& root,
                                           const std::vector<std::string>& folders) {
    std::map<std::string, std::string> found;
    for (const std::string& folder : folders) {
        for (const std::string& name : entryNames(root / folder))
            found[folder + "/" + name] = readFile(root / folder / name);
    }
    return found;
}

// Random batches of writes over a few paths in two folders, and through
// links into one, committed, abandoned or broken by a path that cannot be
// written, against what the files should hold: a walk of both folders after
// each batch, the links still links.
TEST(SafeFileBatchTest, RandomBatchesEndWhereTheirCommitsSay) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TempDir dir;
        CapturingSink sink;
        const std::vector<std::string> folders = {"a", "b"};
        for (const std::string& folder : folders) fs::create_directory(dir.path() / folder);
        linkIntoA(dir.path());
        std::map<std::string, std::string> expected;  // relative path to content
        for (int round = 0; round < 30; ++round) {
            randomBatch(random, dir.path(), expected);
            ASSERT_EQ(filesIn(dir.path(), folders), expected) << "round " << round;
            ASSERT_EQ(entryCount(dir.path() / "c"), static_cast<size_t>(kRandomFiles));
            for (const auto& link : fs::directory_iterator(dir.path() / "c"))
                ASSERT_TRUE(link.is_symlink()) << link.path() << ", round " << round;
        }
        EXPECT_FALSE(expected.empty());
    }
}

}  // namespace
