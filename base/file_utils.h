#pragma once

#include <string>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

// Not empty, at most 30 characters, none of blank, tab, "/", "\", ".", "*",
// "?", ">" and "<".
bool VwIsValidFileName(const std::string& name);

// The whole content of a regular file. A FIFO, a device or a folder is not
// opened (opening a FIFO would wait for a writer); false for those and for any
// file that cannot be read.
bool VwReadRegularFile(const std::string& path, std::string& content);

// True for a file or a folder whose status can be read.
bool VwFileExists(const std::string& path);

// Whether the two paths name one file: the same device and inode where both
// exist, whatever the names (links, "dir/./name"); where neither exists, the
// same path once made absolute and normal.
bool VwIsSameFile(const std::string& first, const std::string& second);

// The path's folder ("." for a bare name) and its last name, from one reading
// of the path.
struct VwPathParts {
    std::string folder;
    std::string name;
};
VwPathParts VwSplitPath(const std::string& path);

// The file that a write of the path writes, into `file`: the path itself, or,
// where it is a symbolic link, the file that the link names, followed through
// a chain of links, each relative one from its own link's folder. A link that
// names nothing gives the file that it names, for the write to create. False,
// with errno set, when the links never end in a file (a cycle, or a chain
// longer than the system follows) or one cannot be read.
bool VwResolveLinks(const std::string& path, std::string& file);

// Renames the file to the name only where the name holds nothing: false, with
// errno EEXIST, where it holds a file, a link or a folder, which stays. A file
// system that cannot refuse in the rename itself is given a hard link, which
// it refuses as well; one without hard links either has the name looked at,
// then taken, and a file that another program renames there in between is
// replaced.
bool VwRenameNoReplace(const std::string& from, const std::string& to);

// Exchanges what the two names hold, in one step; false, with errno set, when
// either holds nothing (ENOENT) or the file system cannot (EINVAL).
bool VwExchangeNames(const std::string& first, const std::string& second);

// A file as it stood when it was looked at: its device and inode, where it
// existed, and its place. A place is built by one rule, from the name that
// holds the file: the name made absolute, its folder's links and "." and ".."
// resolved, and its own name kept as it is, as a rename to the name replaces
// whatever stands there. Where the file is known through a path that a read
// or a write follows, the name is the one that the path's links lead to (see
// VwResolveLinks). The identity keeps naming that file after the working
// folder changes, and after the file is renamed.
class VwFileIdentity {
  public:
    // Names no file: matches no path.
    VwFileIdentity() = default;
    // The file that the path leads to now, through its links.
    static VwFileIdentity of(const std::string& path);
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
    // The file of the status, where there is one, at the name's place.
    VwFileIdentity(const std::string& name, const struct stat* file);

    std::string absolutePath_;
    bool existed_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The file offset of the first line at or after `start` (-1: from the
// beginning, counting lines from 0) that holds the text, or -1. `found` gets
// that offset and the running line count.
long VwFindInFile(const std::string& text, const std::string& path, std::pair<long, int>& found,
                  long start);
