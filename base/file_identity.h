#pragma once

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

// Whether the two paths name one file: the same device and inode where both
// exist, whatever the names (links, "dir/./name"); where neither exists, the
// same path once made absolute and normal.
bool VwIsSameFile(const std::string& first, const std::string& second);

// Whether the two statuses are of one file: the same device and inode.
bool VwIsSameFile(const struct stat& first, const struct stat& second);

// A file as it stood when it was looked at: its device and inode, where it
// existed, and its place. A place is built by one rule, from the name that
// holds the file: the name made absolute, its folder's links and "." and ".."
// resolved, and its own name kept as it is, as a rename to the name replaces
// whatever stands there. Where the file is known through a path that a read
// or a write follows, the name is the one that the path's links lead to (see
// VwWhereLinksLead). The identity keeps naming that file after the working
// folder changes, and after the file is renamed.
class VwFileIdentity {
  public:
    // Names no file: matches no path.
    VwFileIdentity() = default;
    // The file that the path leads to now, through its links.
    static VwFileIdentity of(const std::string& path);
    // The file of the status (nullptr: none there) at a name whose links a
    // walk has just followed: placed from the name alone, its folders
    // looked at no more.
    static VwFileIdentity ofFollowed(const std::string& name, const struct stat* file);
    // The file open at the descriptor, placed at the name that a rename is
    // about to give it: a save knows the file that it renames into place by
    // its own descriptor, never by what the name holds once another program
    // may have renamed a file of its own there.
    static VwFileIdentity ofOpened(const std::string& name, int descriptor);
    // The file that a read opened through the path, by the status of its
    // descriptor, placed where the path leads through its links: the file is
    // the one read, whatever the path names once another program has turned
    // a link or renamed a file of its own there.
    static VwFileIdentity ofRead(const std::string& path, const struct stat& opened);
    // The same file where a rename to the name put it.
    VwFileIdentity movedTo(const std::string& name) const;
    // The same where the rename kept its folder, given the new name in it.
    VwFileIdentity renamedTo(const std::string& fileName) const;
    // The file that stands at this one's name followed by the suffix, in the
    // same folder: looked at once, where it is no link, and placed from this
    // one's place.
    VwFileIdentity beside(const std::string& suffix) const;

    // The same file: both existed, with one device and inode, wherever each
    // stood.
    bool isSameFile(const VwFileIdentity& other) const;
    // The same place, whatever file each found there.
    bool isSamePlace(const VwFileIdentity& other) const;
    // Whether the path names the file now, or names the place where it was.
    bool isNamedBy(const std::string& path) const;
    const std::string& absolutePath() const { return absolutePath_; }
    // The same place holding the same file, or no file at both looks.
    bool operator==(const VwFileIdentity&) const = default;

  private:
    // The file of the status, where there is one, at the place.
    VwFileIdentity(std::string place, const struct stat* file);

    std::string absolutePath_;
    bool existed_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
