#pragma once

#include "base/file_access.h"
#include "base/file_identity.h"

#include <optional>
#include <string>

#include <sys/stat.h>

// What kind of name a write is given.
enum class VwTargetName {
    // A name that a user gave: a link there is followed, and the file that it
    // names is written, as editors do (the link stays); whatever file stands
    // there is replaced.
    followed,
    // The name that only the program's own saves give a file beside the one
    // that they save: what an earlier save left there (a link, whatever it
    // names, or a file that no running save holds) stays, whole, until the
    // commit puts the new file in its place; anything else there refuses the
    // write as it begins, and a file that another program puts there while
    // the write runs is never replaced: the commit fails and says so.
    savesOwn,
};

// The file that a safe write takes, asked about once, as the write begins:
// the one step of every safe write before it writes (see VwSafeFileWriter and
// VwSafeFileBatch). A target that refuses the write has reported why to the
// user-message sink; a write given it writes nothing.
class VwWriteTarget {
  public:
    // Refuses the write, reported already.
    VwWriteTarget() = default;
    // A name that a user gave: the file where its links lead, each link of
    // the path followed under the rule of VwResolveLinks, and only where it
    // names a regular file or nothing (VwCheckReplaceable).
    static VwWriteTarget followed(const std::string& path);
    // The saves' own name beside `own`, the file whose saves it serves and
    // whose access (mode, group, ACL, owner) their new files take: the name
    // as it is, never followed, where VwLookAtSavesName lets a save write it
    // once what killed saves of the name left beside it is removed.
    static VwWriteTarget savesOwn(const std::string& name, const std::string& own);

    bool isGood() const { return good_; }
    const std::string& file() const { return file_; }
    VwTargetName name() const { return name_; }
    // The file whose access the new file takes: the file itself, or `own`.
    const std::string& accessOf() const { return accessOf_.empty() ? file_ : accessOf_; }
    // The access of that file (see VwFileAccess), read once, as the first
    // step that needs it asks: the choice of how to write and the new file.
    const VwFileAccess& access() const;
    // For the saves' own name: what an earlier save left there, to be
    // replaced, found as the write began; nullptr for nothing.
    const struct stat* earlier() const { return found(); }
    // Where a write into the file in place keeps its whole copy of the old
    // content once done (the own save's backup); empty: the copy goes.
    const std::string& copyKeptAs() const { return copyKeptAs_; }
    VwWriteTarget& keepingCopyAs(const std::string& name) {
        copyKeptAs_ = name;
        return *this;
    }
    // For a name that a user gave: the file found where its links lead, as
    // the write began, known without a second look at its path.
    VwFileIdentity identity() const;

  private:
    const struct stat* found() const { return exists_ ? &status_ : nullptr; }

    bool good_ = false;
    std::string file_;
    VwTargetName name_ = VwTargetName::followed;
    std::string accessOf_;
    // What the file's name held as the write began, its own name not
    // followed.
    struct stat status_ {};
    bool exists_ = false;
    std::string copyKeptAs_;
    mutable std::optional<VwFileAccess> access_;
};
