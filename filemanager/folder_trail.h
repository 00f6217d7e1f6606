#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/stat.h>

// Opens folders taken in path order, each before those below it, as a pass
// over a pool does: a folder whose parent is on the trail of folders opened
// on the way down to it is opened through that parent, so that the kernel
// looks up one name rather than every folder of the path, and a folder deep
// in a tree costs what one near the top does. A path longer than the kernel
// takes is followed down through the descriptors of its folders, so that a
// folder is reached whatever the length of its path. The folders on the
// trail are those of the moment they were opened: a trail serves one pass,
// under the core lock, and goes with it.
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
    // The status of what is at the key, of a link at its own name rather
    // than what it leads to unless told to follow it; false when nothing can
    // be reached there.
    bool look(const std::string& key, bool followLink, struct stat& status);
    // After an open failed: when the process is short of descriptors and the
    // trail holds folders other than the one kept, closes them and answers
    // true, for the caller to try again (the trail opens them again as
    // needed); with nothing left to give back, notes that it ran short.
    bool makeRoom(int kept);
    // Whether an open failed, since the trail began, because the process
    // was short of descriptors even once the trail gave its own back: what
    // could not be reached then may be reached later.
    bool ranShort() const { return ranShort_; }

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
    // Where the last name of a key is looked up: a folder's descriptor and
    // the name in it, or the working folder and the whole path.
    struct Place {
        int folder;
        const char* name;
    };

    // Closes the folders of the trail that are not above the key.
    void leaveFor(const std::string& key);
    bool hasParentAtHand(const std::string& key) const;
    // The place of the key's last name: its parent, opened on the trail when
    // it is not there yet (folder -1 when it cannot be); the whole path for
    // a key with no parent.
    Place placeOf(const std::string& key);
    // openat, which gives back the trail's other folders and tries again when
    // the process is short of descriptors.
    int openIn(int folder, const char* name, int flags);

    std::vector<Folder> folders_;
    bool ranShort_ = false;
};
