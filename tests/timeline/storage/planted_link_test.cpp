#include "file_writers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A folder that every user may write into and that is sticky, as /tmp is,
// owned by root; beside it the user's own folder with a file that no one
// else may read. Links in the shared folder name that file, a file of the
// user's folder that does not exist yet, or the user's folder itself.
struct SharedFolder {
    SharedFolder() {
        ::chmod(saved.folder.path().c_str(), 0755);
        const fs::path file = saved.folder.write("home/precious.txt", kPrecious);
        ::chmod(file.c_str(), 0600);
        fs::create_directory(shared());
        ::chmod(shared().c_str(), 01777);
    }

    fs::path home() const { return saved.folder.path() / "home"; }
    fs::path shared() const { return saved.folder.path() / "shared"; }
    // A link in the shared folder, owned by the user given.
    std::string plant(const char* name, const fs::path& target, uid_t owner) const {
        return makeLink(shared() / name, target, owner);
    }
    // A link of the user's in a folder that is not shared.
    std::string own(const char* name, const fs::path& target) const {
        return makeLink(saved.folder.path() / name, target, ::geteuid());
    }
    void expectUntouched() const {
        EXPECT_EQ(saved.folder.read("home/precious.txt"), kPrecious);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"precious.txt"});
    }

    static std::string makeLink(const fs::path& link, const fs::path& target, uid_t owner) {
        fs::create_symlink(target, link);
        EXPECT_EQ(::lchown(link.c_str(), owner, -1), 0);
        return link.string();
    }

    static constexpr char kPrecious[] = "precious";
    SavedDatabase saved;
};

// A path that a write is given, and a link on its way to the file.
struct LinkedPath {
    std::string path;
    std::string link;
};

// A link that another user planted in a shared folder, to a file of the user,
// to a name in the user's folder that holds no file yet, or to the user's
// folder, is not followed by any write, wherever it stands in the path: as
// its last name or a folder's name, reached straight or through the user's
// own links. The write is refused, says why and names the planted link, and
// the user's folder is as it was.
TEST(PlantedLinkTest, NoWriteFollowsALinkThatAnotherUserPlantedInASharedFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    struct Case {
        const char* name;
        LinkedPath (*make)(const SharedFolder& folder, const char* file);
    };
    const Case kCases[] = {
        {"the link as the last name",
         [](const SharedFolder& folder, const char* file) {
             const std::string link = folder.plant("family.udx", folder.home() / file, kNobody);
             return LinkedPath{link, link};
         }},
        {"the link as a folder's name",
         [](const SharedFolder& folder, const char* file) {
             const std::string link = folder.plant("dir", folder.home(), kNobody);
             return LinkedPath{link + "/" + file, link};
         }},
        {"a link of the user's to a path through the link as a folder's name",
         [](const SharedFolder& folder, const char* file) {
             const std::string link = folder.plant("dir", folder.home(), kNobody);
             return LinkedPath{folder.own("mine.udx", fs::path(link) / file), link};
         }},
        {"the link reached through the user's link to the shared folder",
         [](const SharedFolder& folder, const char* file) {
             const std::string link = folder.plant("family.udx", folder.home() / file, kNobody);
             const std::string up = folder.own("up", folder.shared());
             return LinkedPath{up + "/family.udx", link};
         }},
    };
    for (const FileWriter& writer : kFileWriters) {
        for (const Case& c : kCases) {
            for (const char* file : {"precious.txt", "new.udx"}) {
                SCOPED_TRACE(std::string(writer.name) + ", " + c.name + ", to " + file);
                SharedFolder folder;
                const LinkedPath planted = c.make(folder, file);
                EXPECT_FALSE(writer.run(folder.saved, planted.path));
                folder.expectUntouched();
                ASSERT_EQ(folder.saved.sink.errors.size(), 1u);
                EXPECT_EQ(folder.saved.sink.errors[0],
                          "Cannot write through \"" + planted.link +
                              "\": a link in a sticky folder that every user may write into, "
                              "owned by neither this user nor the folder's owner, is not followed");
            }
        }
    }
}

// A link that no other user can have planted is followed by every write, to
// the file that it names, as the last name of the path or a folder's name:
// the user's own link in the shared folder, and another user's link in a
// folder that is not sticky.
TEST(PlantedLinkTest, EveryWriteFollowsALinkThatNoOtherUserCanHavePlanted) {
    struct Case {
        const char* name;
        uid_t owner;
        LinkedPath (*make)(const SharedFolder& folder, uid_t owner);
    };
    const Case kCases[] = {
        {"the user's own link in the shared folder", ::geteuid(),
         [](const SharedFolder& folder, uid_t owner) {
             const std::string link = folder.plant("family.udx", folder.home() / "new.udx", owner);
             return LinkedPath{link, link};
         }},
        {"the user's own link as a folder's name in the shared folder", ::geteuid(),
         [](const SharedFolder& folder, uid_t owner) {
             const std::string link = folder.plant("dir", folder.home(), owner);
             return LinkedPath{link + "/new.udx", link};
         }},
        {"another user's link as a folder's name in a folder that is not sticky", kNobody,
         [](const SharedFolder& folder, uid_t owner) {
             const fs::path open = folder.saved.folder.path() / "open";
             fs::create_directory(open);
             ::chmod(open.c_str(), 0777);
             const std::string link = SharedFolder::makeLink(open / "dir", folder.home(), owner);
             return LinkedPath{link + "/new.udx", link};
         }},
    };
    bool leftOut = false;
    for (const FileWriter& writer : kFileWriters) {
        for (const Case& c : kCases) {
            if (c.owner != ::geteuid() && ::geteuid() != 0) {
                leftOut = true;
                continue;
            }
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            SharedFolder folder;
            const LinkedPath linked = c.make(folder, c.owner);
            EXPECT_TRUE(writer.run(folder.saved, linked.path));
            EXPECT_EQ(folder.saved.sink.errors, std::vector<std::string>{});
            EXPECT_TRUE(fs::is_symlink(linked.link));
            const fs::path written = folder.home() / (std::string("new.udx") + writer.suffix);
            EXPECT_TRUE(fs::is_regular_file(written)) << written;
        }
    }
    if (leftOut)
        GTEST_SKIP() << "only root can make a link of another user: its cases are left out";
}

}  // namespace
}  // namespace urdal::test
