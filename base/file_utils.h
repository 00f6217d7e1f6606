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

// A file as it stood when it was looked at: its device and inode, where it
// existed, and its path made absolute, its links and "." and ".." resolved.
// It keeps naming that file after the working folder changes, and after the
// file is renamed.
class VwFileIdentity {
  public:
    // Names no file: matches no path.
    VwFileIdentity() = default;
    static VwFileIdentity of(const std::string& path);
    // The file open at the descriptor, as the file that a rename to the path
    // is about to put there (the path's own name not followed, as the rename
    // replaces it): a save knows the file that it renames into place by its
    // own descriptor, never by what the path names once another program may
    // have renamed a file of its own there.
    static VwFileIdentity ofOpened(const std::string& path, int descriptor);
    // The file that a read opened through the path, by the status of its
    // descriptor: its place is where the path leads through its links, and
    // the file is the one read, whatever the path names once another program
    // has turned a link or renamed a file of its own there.
    static VwFileIdentity ofRead(const std::string& path, const struct stat& opened);
    // The same file where a rename to the path put it.
    VwFileIdentity movedTo(const std::string& path) const;

    // Whether the path names the file now, by its device and inode where both
    // exist, or names the place where the file was.
    bool isNamedBy(const std::string& path) const;
    // Whether the other was this file when each was looked at: the same
    // device and inode, both existing. A file gone since may have handed its
    // number to another.
    bool isSameFile(const VwFileIdentity& other) const;
    // Whether the other stands at this place; none when either names no file.
    bool isSamePlace(const VwFileIdentity& other) const;
    const std::string& absolutePath() const { return absolutePath_; }
    // The same place holding the same file, or no file at both looks.
    bool operator==(const VwFileIdentity&) const = default;

  private:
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
