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
// else may read. A link in the shared folder names that file, or a file of
// the user's folder that does not exist yet.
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
    // A link in the shared folder to the file of the user's folder, owned by
    // the user given.
    std::string plant(const char* name, const char* file, uid_t owner) const {
        const fs::path link = shared() / name;
        fs::create_symlink(home() / file, link);
        EXPECT_EQ(::lchown(link.c_str(), owner, -1), 0);
        return link.string();
    }
    void expectUntouched() const {
        EXPECT_EQ(saved.folder.read("home/precious.txt"), kPrecious);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"precious.txt"});
    }

    static constexpr char kPrecious[] = "precious";
    SavedDatabase saved;
};

// A link that another user planted in a shared folder, to a file of the user
// or to a name in the user's folder that holds no file yet, is not followed
// by any write: the write is refused, says why and names the link, and the
// user's folder is as it was.
TEST(PlantedLinkTest, NoWriteFollowsALinkThatAnotherUserPlantedInASharedFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    for (const FileWriter& writer : kFileWriters) {
        for (const char* file : {"precious.txt", "new.udx"}) {
            SCOPED_TRACE(std::string(writer.name) + " onto a link to " + file);
            SharedFolder folder;
            const std::string link = folder.plant("family.udx", file, kNobody);
            EXPECT_FALSE(writer.run(folder.saved, link));
            folder.expectUntouched();
            ASSERT_EQ(folder.saved.sink.errors.size(), 1u);
            EXPECT_EQ(folder.saved.sink.errors[0],
                      "Cannot write through \"" + link +
                          "\": a link in a sticky folder that every user may write into, owned by "
                          "neither this user nor the folder's owner, is not followed");
        }
    }
}

// The user's own link in the shared folder is followed by every write, to
// the file that it names.
TEST(PlantedLinkTest, EveryWriteFollowsTheUsersOwnLinkInASharedFolder) {
    for (const FileWriter& writer : kFileWriters) {
        SCOPED_TRACE(writer.name);
        SharedFolder folder;
        const std::string link = folder.plant("family.udx", "new.udx", ::geteuid());
        EXPECT_TRUE(writer.run(folder.saved, link));
        EXPECT_EQ(folder.saved.sink.errors, std::vector<std::string>{});
        EXPECT_TRUE(fs::is_symlink(link));
        const fs::path written = folder.home() / (std::string("new.udx") + writer.suffix);
        EXPECT_TRUE(fs::is_regular_file(written)) << written;
    }
}

}  // namespace
}  // namespace urdal::test
