#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace urdal::test {

// Root reads and writes whatever the permission bits say; a file-system
// identity of another user makes them count for this thread, while the
// object lasts. A user other than root keeps its own identity: the bits count
// for it already.
class NobodysFileAccess {
  public:
    static constexpr uid_t kNobody = 65534;

    NobodysFileAccess() : previous_(static_cast<uid_t>(::setfsuid(kNobody))) {}
    ~NobodysFileAccess() { ::setfsuid(previous_); }
    NobodysFileAccess(const NobodysFileAccess&) = delete;
    NobodysFileAccess& operator=(const NobodysFileAccess&) = delete;

  private:
    uid_t previous_;
};

// A folder that its owner may write into and search but not list (mode
// 0333), with one file in it, made under the parent, which everyone may then
// search. Its owner is the user whose identity a NobodysFileAccess gives this
// process: nobody for root, else this process's own user. The folder gets its
// mode back at the end, so that it can be removed.
class UnlistableFolder {
  public:
    UnlistableFolder(const std::filesystem::path& parent, const std::string& fileName,
                     const std::string& content)
        : path_(parent / "unlistable") {
        std::filesystem::permissions(parent, std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::others_exec |
                                                 std::filesystem::perms::group_exec);
        std::filesystem::create_directory(path_);
        std::ofstream(path_ / fileName, std::ios::binary) << content;
        if (::geteuid() == 0) {
            static_cast<void>(::chown(path_.c_str(), NobodysFileAccess::kNobody, -1));
            static_cast<void>(::chown((path_ / fileName).c_str(), NobodysFileAccess::kNobody, -1));
        }
        ::chmod(path_.c_str(), 0333);
    }
    ~UnlistableFolder() { ::chmod(path_.c_str(), 0755); }
    UnlistableFolder(const UnlistableFolder&) = delete;
    UnlistableFolder& operator=(const UnlistableFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Whether its owner, under a NobodysFileAccess, is refused a reading of it.
    bool isUnlistable() const {
        const int descriptor = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0) ::close(descriptor);
        return descriptor < 0;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace urdal::test
