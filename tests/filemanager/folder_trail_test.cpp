#include "filemanager/folder_trail.h"

#include "filemanager/folder_identity.h"

#include "descriptor_limits.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

std::optional<KyxFolderIdentity> identityOf(int descriptor) {
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0) return std::nullopt;
    return KyxFolderIdentity::of(status);
}

std::optional<KyxFolderIdentity> identityAt(const fs::path& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return KyxFolderIdentity::of(status);
}

// Keys in path order, as a pass over a pool takes them: a chain deeper than
// the trail holds, a way back up past what it holds, a name that begins with
// another folder's name, and a link at a folder's own name.
TEST(FolderTrailTest, EachKeyOpensTheFolderAtIt) {
    TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::path deep = root / "a";
    std::vector<std::string> keys = {root.string(), deep.string()};
    for (int level = 0; level < 40; ++level) {
        deep /= "c";
        keys.push_back(deep.string());
    }
    fs::create_directories(deep);
    for (const char* folder : {"a/x", "ab"}) {
        fs::create_directories(root / folder);
        keys.push_back((root / folder).string());
    }
    fs::create_directory_symlink(root / "a/x", root / "l");

    KyxFolderTrail trail;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const std::optional<KyxFolderIdentity> opened = identityOf(trail.open(key, false));
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(*opened, *identityAt(key));
    }
    const std::string link = (root / "l").string();
    EXPECT_EQ(trail.open(link, false), -1);
    EXPECT_EQ(identityOf(trail.open(link, true)), identityAt(root / "a/x"));
    EXPECT_EQ(trail.open((root / "missing").string(), false), -1);
}

// What makes a deep folder cheap: it is opened through its parent as the
// trail opened it, not by its whole path again.
TEST(FolderTrailTest, AFolderIsOpenedThroughItsParentOnTheTrail) {
    TempDir dir;
    fs::create_directories(dir.path() / "a/c");
    KyxFolderTrail trail;
    ASSERT_GE(trail.open((dir.path() / "a").string(), false), 0);
    fs::rename(dir.path() / "a", dir.path() / "moved");
    fs::create_directories(dir.path() / "a/c");
    EXPECT_EQ(identityOf(trail.open((dir.path() / "a/c").string(), false)),
              identityAt(dir.path() / "moved/c"));
}

// Keys past the kernel's limit are opened and looked at through their
// parents; a trail short of descriptors gives its own back rather than fail.
TEST(FolderTrailTest, DeepKeysAndFewDescriptors) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string name;
        int free;
    };
    const Case cases[] = {{"past the limit", std::string(200, 'n'), 1000},
                          {"three descriptors free", "d", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeepChain chain(dir.path().string(), 25, c.name);
        const FewDescriptors few(64, c.free);
        KyxFolderTrail trail;
        for (int level = 1; level <= 25; ++level) {
            struct stat status;
            ASSERT_TRUE(trail.look(chain.path(level), false, status)) << level;
            EXPECT_EQ(identityOf(trail.open(chain.path(level), false)),
                      KyxFolderIdentity::of(status));
            ASSERT_TRUE(trail.look(chain.path(level) + "/f.txt", false, status));
            EXPECT_EQ(status.st_size, 1);
        }
        EXPECT_FALSE(trail.ranShort());
    }
}

}  // namespace
}  // namespace urdal::test
