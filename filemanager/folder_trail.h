#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Opens folders taken in path order, each before those below it, as a pass
// over a pool does: a folder whose parent is on the trail of folders opened
// on the way down to it is opened through that parent, so that the kernel
// looks up one name rather than every folder of the path, and a folder deep
// in a tree costs what one near the top does. The folders on the trail are
// those of the moment they were opened: a trail serves one pass, under the
// core lock, and goes with it.
class KyxFolderTrail {
  public:
    KyxFolderTrail() = default;
    ~KyxFolderTrail();
    KyxFolderTrail(const KyxFolderTrail&) = delete;
    KyxFolderTrail& operator=(const KyxFolderTrail&) = delete;

    // A descriptor of the folder at the key, open for reading, through a link
    // at its own name only when told to follow one; -1 when it cannot be
    // opened. The trail keeps it open until it leaves the trail: at the
    // latest when the trail goes.
    int open(const std::string& key, bool followLink);

  private:
    // The trail holds the folders above the next one, at most this many of
    // them: past it, a folder is opened by its whole path. It bounds the
    // descriptors a pass keeps open, not the speed of a chain, whose next
    // folder is always below the last one.
    static constexpr std::size_t kLongest = 32;

    struct Folder {
        std::string key;
        int descriptor;
    };

    // Closes the folders of the trail that are not above the key.
    void leaveFor(const std::string& key);

    std::vector<Folder> folders_;
};
