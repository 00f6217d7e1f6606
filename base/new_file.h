#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

class VwFileAccess;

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
    // The same with the access given.
    VwNewFile(const std::string& target, const VwFileAccess& access, const std::string& accessOf);
    // The same with the access given, in the folder open as `folder`, which
    // outlives this file, the target being a name there: the file is made,
    // looked at, renamed over its target (renameOverTarget) and removed there,
    // wherever the folder's path leads by then. Its other moves are for a
    // target given by path. `shown` names the target in what is told.
    VwNewFile(int folder, const std::string& target, const VwFileAccess& access,
              const std::string& shown);
    // The file that a save wrote into in place (see VwInPlaceFile), open as
    // `descriptor`, which it takes: held as a new file is once renamed, and
    // never removed.
    static std::unique_ptr<VwNewFile> heldOpen(const std::string& target, int descriptor);
    // Closes the file and removes it unless it was renamed over the target.
    ~VwNewFile();
    VwNewFile(const VwNewFile&) = delete;
    VwNewFile& operator=(const VwNewFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // Within the folder, for a file made in a folder open as a descriptor.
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
    // Moves the file to the name, where it replaces nothing; false, with
    // errno set (EEXIST where the name holds anything), where it cannot go.
    bool moveTo(const std::string& name);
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
    VwNewFile() = default;
    void create(const VwFileAccess& access, const std::string& shown);
    bool createLocked(mode_t mode);
    bool isThis(const struct stat& named) const;
    VwReplaced moveToVacant(const std::string& path);
    void setAsideAnothers(const std::string& path, std::string& aside);

    int folder_ = AT_FDCWD;
    std::string target_;
    std::string path_;
    int descriptor_ = -1;
};
