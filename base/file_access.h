#pragma once

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

// Who may read and write a regular file: its mode, its owner, its group and
// its access ACL (the extended attribute, its bytes as they stand), read
// through one descriptor of the file. A file that takes another's place is
// made with them, so that no one reads it whom the old file refused, and no
// one who could read the old file loses it untold; where it could not be
// made with them, the save writes into the old file instead (see
// VwInPlaceFile).
class VwFileAccess {
  public:
    // The access of the regular file that the path names, through its links;
    // none where it names no regular file.
    static VwFileAccess of(const std::string& path);
    // What a file private to this process gets: its owner and group, 0600,
    // no ACL, whatever the folder gives.
    static VwFileAccess privateToProcess();

    // Whether a new file that this process makes could not be given the
    // file's owner (another user's file), its group (one that the process is
    // not in) or its ACL (one that could not be read): a save then keeps them
    // only by writing into the file. Root gives any. A name that could not be
    // looked at, for another reason than that it holds nothing, may hold
    // such a file: its save is asked of the file itself too.
    bool keepsOnlyInPlace() const;
    // The same for the name in the folder open as `folder`.
    static VwFileAccess of(int folder, const std::string& name);

    // The mode to make the new file with: the owner's bits of the file's
    // mode only, so that no one else opens it before giveTo() has given it
    // its group, its ACL and its owner. Where there was no file, 0666, of
    // which the kernel leaves what the umask (or the folder's default ACL)
    // allows: a process can read its umask only by setting it, which races
    // with every other thread that makes a file meanwhile.
    mode_t creationMode() const { return exists_ ? mode_ & S_IRWXU : 0666; }
    // Gives the new file, open as `descriptor` and still empty, the group,
    // the ACL, the owner (where the process may: fchown answers) and last the
    // mode of the file. Where one cannot be given, the bits that it stood for
    // are left out of the mode (the group's for the group, all but the
    // owner's for the ACL, whose entries may refuse named users what "others"
    // allows), and the user-message sink is told, naming `path`, the file
    // whose access is kept (told nothing where `path` is empty). An owner
    // that cannot be given leaves the file this process's, with the owner's
    // bits and reading and writing at least: no save leaves a file that its
    // own saver cannot read. False, errno set, where the mode cannot be set.
    // Where there was no file, does nothing.
    bool giveTo(int descriptor, const std::string& path) const;

  private:
    std::string giveAcl(int descriptor, bool groupGiven) const;

    bool exists_ = false;
    bool unseen_ = false;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    std::string acl_;    // empty: none
    int aclUnread_ = 0;  // why the ACL could not be read; 0 where it was
};
