#include "base/file_utils.h"

#include "base/file_identity.h"
#include "base/file_links.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(FileUtilsTest, ValidFileNames) {
    EXPECT_TRUE(VwIsValidFileName("notes"));
    EXPECT_FALSE(VwIsValidFileName(""));
    EXPECT_FALSE(VwIsValidFileName("a.txt"));
    EXPECT_FALSE(VwIsValidFileName("a b"));
    EXPECT_FALSE(VwIsValidFileName("a/b"));
    EXPECT_TRUE(VwIsValidFileName(std::string(30, 'x')));
    EXPECT_FALSE(VwIsValidFileName(std::string(31, 'x')));
}

TEST(FileUtilsTest, ExistenceAndSearch) {
    urdal::test::TempDir folder;
    const std::string path = folder.write("lines.txt", "one\ntwo\nthe needle\nfour\n").string();
    EXPECT_TRUE(VwFileExists(path));
    EXPECT_TRUE(VwFileExists(folder.path().string()));
    EXPECT_FALSE(VwFileExists(path + ".missing"));

    std::pair<long, int> found{0, 0};
    EXPECT_EQ(VwFindInFile("needle", path, found, -1), 12);
    EXPECT_EQ(found.first, 12);
    EXPECT_EQ(found.second, 3);
    found.second = 10;
    EXPECT_EQ(VwFindInFile("four", path, found, 19), 19);
    EXPECT_EQ(found.second, 11);
    EXPECT_EQ(VwFindInFile("absent", path, found, -1), -1);
    EXPECT_EQ(found.first, -1);
    EXPECT_EQ(VwFindInFile("one", path + ".missing", found, -1), -1);
}

// Names of one file, and names of others: a file with the same content, a
// file that is not there.
TEST(FileUtilsTest, SameFileComparesTheFilesNotTheNames) {
    urdal::test::TempDir folder;
    namespace fs = std::filesystem;
    const fs::path file = folder.write("file", "content");
    folder.write("copy", "content");
    fs::create_directory(folder.path() / "sub");
    fs::create_symlink(file, folder.path() / "symbolic");
    fs::create_hard_link(file, folder.path() / "hard");
    const fs::path missing = folder.path() / "missing";
    const struct {
        fs::path other;
        bool same;
    } kCases[] = {
        {file, true},
        {folder.path() / "." / "file", true},
        {folder.path() / "sub" / ".." / "file", true},
        {folder.path() / "symbolic", true},
        {folder.path() / "hard", true},
        {folder.path() / "copy", false},
        {missing, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.other.string());
        EXPECT_EQ(VwIsSameFile(file.string(), c.other.string()), c.same);
        EXPECT_EQ(VwIsSameFile(c.other.string(), file.string()), c.same);
    }
    EXPECT_TRUE(
        VwIsSameFile(missing.string(), (folder.path() / "sub" / ".." / "missing").string()));
    EXPECT_FALSE(VwIsSameFile(missing.string(), (folder.path() / "missing2").string()));
}

// A folder path of `depth` folders of long names under the root, near the
// system's limit on a path's length when deep.
std::filesystem::path deepFolder(const std::filesystem::path& root, int depth) {
    std::filesystem::path folder = root;
    for (int level = 0; level < depth; ++level) folder /= std::string(250, 'f');
    std::filesystem::create_directories(folder);
    return folder;
}

// A write of a path goes where its links lead: each relative link read from
// its own folder, along a chain, deep in long-named folders, as a folder's
// name (a ".." after it leaves the folder that it names, not the link's), to
// a file that may not exist yet. Links that never end in a file are refused.
TEST(FileUtilsTest, LinksAreResolvedToTheFileThatAWriteWrites) {
    namespace fs = std::filesystem;
    urdal::test::TempDir folder;
    const fs::path& root = folder.path();
    const fs::path file = folder.write("d/family.udx", "content");
    fs::create_directory(root / "e");
    fs::create_symlink(file, root / "e" / "absolute");
    fs::create_symlink("../d/family.udx", root / "e" / "relative");
    fs::create_symlink("relative", root / "e" / "chain");
    fs::create_symlink("e/chain", root / "top");
    fs::create_symlink("../d/new.udx", root / "e" / "dangling");
    fs::create_symlink("loop2", root / "e" / "loop");
    fs::create_symlink("loop", root / "e" / "loop2");
    fs::create_symlink("self", root / "e" / "self");
    fs::create_symlink("e", root / "f");
    fs::create_directories(root / "x" / "y");
    fs::create_symlink("x/y", root / "h");
    fs::create_symlink("g/sub", root / "g");
    const int depth = 14;
    const fs::path deep = deepFolder(root / "long", depth);
    std::string up;
    for (int level = 0; level <= depth; ++level) up += "../";
    fs::create_symlink(up + "d/family.udx", deep / "link");
    const struct {
        fs::path path;
        const char* file;  // relative to the root; null: refused
    } kCases[] = {
        {file, "d/family.udx"},
        {root / "d" / "missing", "d/missing"},
        {root / "e" / "absolute", "d/family.udx"},
        {root / "e" / "relative", "d/family.udx"},
        {root / "e" / "chain", "d/family.udx"},
        {root / "top", "d/family.udx"},
        {root / "e" / "dangling", "d/new.udx"},
        {deep / "link", "d/family.udx"},
        {root / "f" / "relative", "d/family.udx"},
        {root / "f" / "chain", "d/family.udx"},
        {root / "h" / ".." / "family.udx", "x/family.udx"},
        {root / "f" / "missing" / "new.udx", "e/missing/new.udx"},
        {root / "e" / "loop", nullptr},
        {root / "e" / "self", nullptr},
        {root / "g" / "family.udx", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path.string().substr(root.string().size()));
        std::string resolved = "untouched";
        errno = 0;
        EXPECT_EQ(VwResolveLinks(c.path.string(), resolved), c.file != nullptr);
        if (c.file == nullptr) {
            EXPECT_EQ(errno, ELOOP);
            EXPECT_TRUE(fs::is_symlink(resolved)) << resolved;
            continue;
        }
        EXPECT_FALSE(fs::is_symlink(resolved));
        EXPECT_EQ(fs::path(resolved).lexically_normal(), root / c.file);
    }
}

// A write follows no link that another user may have planted in a shared
// folder: one in a sticky folder that every user may write into, owned by
// neither this user nor the folder's owner, as the kernel's rule for such
// links has it, wherever the link stands in the path (its last name, a
// folder's name, reached through another link); the link is named. Every
// other link is followed: one of this user, one of the folder's owner, one in
// a folder that is not sticky or that not every user may write into.
TEST(FileUtilsTest, AWriteFollowsNoLinkThatAnotherUserMayHavePlantedInASharedFolder) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    constexpr uid_t kNobody = 65534;
    constexpr uid_t kThirdUser = 65533;
    struct Case {
        const char* folder;
        mode_t mode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    const Case kCases[] = {
        {"a shared folder of root, the link of another user", 01777, 0, kNobody, false},
        {"a shared folder of a third user, the link of another", 01777, kThirdUser, kNobody, false},
        {"a shared folder, the link of this user", 01777, kThirdUser, 0, true},
        {"a shared folder, the link of the folder's owner", 01777, kNobody, kNobody, true},
        {"a folder that is not sticky", 0777, 0, kNobody, true},
        {"a sticky folder that not every user may write into", 01775, 0, kNobody, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.folder);
        urdal::test::TempDir root;
        const fs::path precious = root.write("home/precious.txt", "precious");
        const fs::path shared = root.path() / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, -1), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.mode), 0);
        const fs::path home = root.path() / "home";
        const fs::path link = shared / "family.udx";
        const fs::path folderLink = shared / "dir";
        fs::create_symlink(precious, link);
        fs::create_symlink(home, folderLink);
        for (const fs::path& planted : {link, folderLink}) {
            ASSERT_EQ(::lchown(planted.c_str(), c.linkOwner, -1), 0);
        }
        // Links of this user's own folder, to the links of the shared folder.
        fs::create_symlink(link, home / "chain");
        fs::create_symlink(shared, home / "up");
        fs::create_symlink(folderLink, home / "via");
        const struct {
            fs::path path;
            const fs::path& stop;  // the link that is not followed
        } kPaths[] = {
            {link, link},
            {home / "chain", link},
            {home / "up" / "family.udx", link},
            {folderLink / "precious.txt", folderLink},
            {home / "via" / "precious.txt", folderLink},
        };
        for (const auto& p : kPaths) {
            std::string resolved;
            errno = 0;
            EXPECT_EQ(VwResolveLinks(p.path.string(), resolved), c.followed) << p.path;
            EXPECT_EQ(resolved, c.followed ? precious.string() : p.stop.string());
            EXPECT_EQ(errno, c.followed ? 0 : EACCES);
        }
    }
}

// A file known through any road to it (a linked folder, a link, "." and
// "..") stands at one place, where its links lead, and is the same file as
// the one a descriptor holds there; a link's own name, where a rename puts a
// file, is another place, and a missing file is no file, only a place.
TEST(FileUtilsTest, AFileIdentityIsOneFileAndOnePlaceByEveryRoad) {
    namespace fs = std::filesystem;
    urdal::test::TempDir folder;
    const fs::path& root = folder.path();
    const fs::path file = folder.write("d/file", "content");
    const fs::path other = folder.write("d/other", "content");
    fs::create_directory_symlink("d", root / "linked");
    fs::create_symlink("d/file", root / "link");
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const VwFileIdentity opened =
        VwFileIdentity::ofOpened((root / "linked" / "file").string(), descriptor);
    struct stat status {};
    ASSERT_EQ(::fstat(descriptor, &status), 0);
    ::close(descriptor);
    const struct {
        const char* name;
        VwFileIdentity identity;
        bool sameFile;
        bool samePlace;
    } kCases[] = {
        {"its path", VwFileIdentity::of(file.string()), true, true},
        {"through a linked folder", VwFileIdentity::of((root / "linked" / "file").string()), true,
         true},
        {"through a link", VwFileIdentity::of((root / "link").string()), true, true},
        {"with . and ..", VwFileIdentity::of((root / "d" / "." / ".." / "d" / "file").string()),
         true, true},
        {"read through a link", VwFileIdentity::ofRead((root / "link").string(), status), true,
         true},
        {"renamed to a link's name", opened.movedTo((root / "link").string()), true, false},
        {"another file", VwFileIdentity::of(other.string()), false, false},
        {"another file moved to its place",
         VwFileIdentity::of(other.string()).movedTo(file.string()), false, true},
        {"a missing file", VwFileIdentity::of((root / "d" / "missing").string()), false, false},
        {"no file", VwFileIdentity(), false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.identity.isSameFile(opened), c.sameFile);
        EXPECT_EQ(opened.isSameFile(c.identity), c.sameFile);
        EXPECT_EQ(c.identity.isSamePlace(opened), c.samePlace);
        EXPECT_EQ(c.identity.isNamedBy(file.string()), c.sameFile || c.samePlace);
    }
    const VwFileIdentity missing = VwFileIdentity::of((root / "d" / "missing").string());
    EXPECT_FALSE(missing.isSameFile(missing));
    EXPECT_TRUE(missing.isSamePlace(VwFileIdentity::of((root / "linked" / "missing").string())));
}

}  // namespace
