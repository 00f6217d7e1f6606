#pragma once

#include "base/folder_handle.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// How a move of a new file into the place of another ended.
enum class VwReplaced {
    // The new file is at the path.
    done,
    // Another program renamed a file of its own to the path after the save
    // looked at what stood there: that file stays, and the new file does not
    // move (unless that file cannot go back, see VwNewFile::replace).
    byAnother,
    // The move failed, errno tells why; nothing moved.
    failed,
};

// The file that a save writes beside its target before renaming it over the
// target. Its name is the target's, then ".new-" and twelve random letters and
// digits: no one can plant a file or a link under it in advance, and what a
// killed save leaves is known by its name alone. It is created exclusively,
// and before its first byte gets the access of the file that it replaces
// (its mode, group, ACL and, where the process may, owner: see VwFileAccess),
// else what the umask leaves of 0666: no one reads it while it is written who
// could not read it once in place. It is locked until it is closed, so that
// a later save takes only a dead save's file for a leftover. A cleanup may
// take the file in the moment between its creation and its lock: the file is
// used only once its lock is held and it still has its name, else a new name
// is drawn.
class VwNewFile {
  public:
    // Check isOpen(); on failure errno tells why.
    explicit VwNewFile(const std::string& target);
    // The same with the access of `accessOf`, the file whose saves the
    // target's name serves (a database's, for the name that its saves write
    // beside it), in place of the target's.
    VwNewFile(const std::string& target, const std::string& accessOf);
    // Closes the file and removes it unless it was renamed over the target.
    ~VwNewFile();
    VwNewFile(const VwNewFile&) = delete;
    VwNewFile& operator=(const VwNewFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    const std::string& target() const { return target_; }
    // Each answers false, with errno set, when the step fails.
    bool write(std::string_view content);
    bool sync();
    bool close();
    // Whether the name, its own name not followed, holds this file now.
    bool isAt(const std::string& name) const;
    // Keeps the file open, and locked, as a save should until the rename.
    bool renameOverTarget();
    // Moves the file, renamed to its target, back under a new name of its
    // own, where the target's name still holds it: from there, what another
    // program renames to the target's name is not taken for it. False where
    // the target's name holds another file, which is left there, or nothing;
    // should a third take the target's name meanwhile, the other file stays
    // under the name drawn, which `aside` then holds (else it is empty).
    bool takeBackFromTarget(std::string& aside);
    // Moves the file, taken back, to the target's name again, where it
    // replaces nothing. False, with errno set (EEXIST: another program put a
    // file there meanwhile, which stays), where it cannot go: the file is then
    // removed when this ends, as ever.
    bool returnToTarget();
    // Puts the file, under its own name, at the path in one step, in the
    // place of `expected`, the file that the save found there (nullptr: none).
    // Where the file system can exchange two names, the file that stood there
    // is known once it is out of the way: another program's, renamed there
    // since, is put back. Where it cannot go back, this file stays at the
    // path, and that one is moved to a name that no save removes, the path's
    // followed by ".other-" and twelve random letters and digits, which
    // `aside` then holds (else it is empty). Else a plain rename replaces
    // whatever stands there.
    VwReplaced replace(const std::string& path, const struct stat* expected, std::string& aside);

  private:
    bool createLocked(mode_t mode);
    bool isThis(const struct stat& named) const;
    VwReplaced moveToVacant(const std::string& path);
    void setAsideAnothers(const std::string& path, std::string& aside);

    std::string target_;
    std::string path_;
    int descriptor_ = -1;
};

// The name of the target that a folder entry is the new file of ("a.htm" for
// "a.htm.new-Xy3kP0aB9cDe"); empty for every other name.
std::string VwNewFileTarget(std::string_view entryName);

// What killed saves left in one folder, found by one reading of the folder and
// removed target by target. An entry is removed only when it is certainly such
// a leftover: its name has the pattern, it is a regular file of this user
// (for root, of any user: its saves give a file the owner of the file that it
// replaces) with no other link (but one at its target's name, which a save's
// rename leaves where the file system can only link, then unlink), and no open
// save holds its lock. The folder's lock is held exclusive from the reading to
// the end: while a batch holds new files in the folder, closed until its
// commit, nothing is found at all.
class VwSaveLeftovers {
  public:
    explicit VwSaveLeftovers(const std::string& folder);
    void removeFor(const std::string& targetName);
    // Removes the target's entry that is a second name of the file, whatever
    // its lock; true when there was one.
    bool removeSecondNameFor(const std::string& targetName, const struct stat& file);

  private:
    std::string folder_;
    VwFolderHandle handle_;
    std::unordered_map<std::string, std::vector<std::string>> byTarget_;
};

// Removes what earlier saves of the file left beside it.
void VwRemoveLeftoversOf(const std::string& target);

// A save killed in VwNewFile::replace after its exchange, before it removed
// the file that it replaced, left that file under its new file's name, one
// of `newFilesTarget`. Where the save kept that file under a second name,
// `kept`, and it has no other, the new file's name is removed: nothing of
// the file is lost. Nothing is removed while a save holds the file at
// `placedAt`, where such a save, still running, has put its own. True when
// the name was removed.
bool VwRemoveReplacedFilesName(const std::string& newFilesTarget, const std::string& kept,
                               const std::string& placedAt);

// What stands at a name that only the program's saves give a file.
enum class VwSavesName {
    vacant,
    // What an earlier save left there: a link, whatever it names, or a file on
    // the terms of VwSaveLeftovers (a regular file of this user, for root of
    // any user, with no other link that no running save holds).
    leftover,
    // Anything else, which stays, or a name that cannot be looked at:
    // reported to the user-message sink.
    refused,
};
// Looks once at the name, without touching what stands there; `found` gets
// its status, its own name not followed, so that a save replaces that file
// only (see VwNewFile::replace).
VwSavesName VwLookAtSavesName(const std::string& name, struct stat& found);

// Removes what an earlier save left under such a name, taken aside first and
// removed there only as a leftover (VwSavesName::leftover), or as a second
// name of the file that `secondNameOf` names, which loses nothing of it.
// Anything else stays, and is reported to the user-message sink with the
// name that holds it, as is a name that cannot be looked at or cleared. True
// when the name holds nothing now.
bool VwRemoveSavesLeftoverAt(const std::string& name, const std::string& secondNameOf);

// The folder that holds the path: "." for a bare name.
std::string VwFolderOf(const std::string& path);

// False, reported to the user-message sink, when the path names anything but a
// regular file: renaming over a device, a pipe or a folder would replace it,
// not write to it. A path that names nothing may be written. The path's own
// name is looked at, not followed: a link there is what the rename replaces,
// whatever it names.
bool VwCheckReplaceable(const std::string& path);

// Reports to the user-message sink that a step of writing the path failed,
// with errno's reason; answers false.
bool VwReportFailedWrite(const std::string& path, const char* step);

// Reports to the user-message sink why a write's links were not followed
// past the link where VwResolveLinks stopped, with errno as it left it;
// answers false.
bool VwReportUnfollowedLink(const std::string& link);
