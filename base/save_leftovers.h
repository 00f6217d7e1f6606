#pragma once

#include "base/folder_handle.h"

#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

// What killed saves left in one folder, found by one reading of the folder and
// removed target by target. An entry is removed only when it is certainly such
// a leftover: its name has the pattern, it is a regular file, whatever its
// mode, that this user's save may take (VwIsThisUsersSave) with no other link
// (but one at its target's name, which a save's rename leaves where the file
// system can only link, then unlink), and no open save holds its lock.
// Another user's file that no running save holds stays, and is named in a
// warning. The folder's lock is held exclusive from the reading to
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
    // the terms of VwSaveLeftovers (a regular file that this user's save may
    // take, with no other link, that no running save holds).
    leftover,
    // Anything else, which stays, or a name that cannot be looked at:
    // reported to the user-message sink, another user's file by its owner.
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
