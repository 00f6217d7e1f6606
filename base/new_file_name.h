#pragma once

#include <functional>
#include <string>
#include <string_view>

// The names that a save gives the files it keeps beside its target: the
// target's name, then a mark and twelve random letters and digits.

// Draws the suffix of a new file's name, ".new-" and the random letters; false
// where no random bytes could be had.
bool VwDrawNewFileSuffix(std::string& suffix);

// The same with ".other-", the mark of a name that no cleanup takes for a
// leftover, given to another program's file that a save could not put back
// where it found it.
bool VwDrawOtherFileSuffix(std::string& suffix);

// The same with ".old-", the mark of the whole copy of a file that a save
// writes into in place (see VwInPlaceFile), which no cleanup takes either:
// while it stands, it may hold the file's only whole content.
bool VwDrawOldCopySuffix(std::string& suffix);

// The name of the target that a folder entry is the new file of ("a.htm" for
// "a.htm.new-Xy3kP0aB9cDe"); empty for every other name.
std::string VwNewFileTarget(std::string_view entryName);
// The same for the whole copy of a file written in place.
std::string VwOldCopyTarget(std::string_view entryName);

// Moves what the name holds aside, under a new file's name drawn for it, where
// only the program looks: a file that another program renames to the name
// meanwhile is never taken for it. What `keep` refuses goes back under the
// name, and the answer is false with errno EEXIST: another program's file is
// never this program's to remove. `aside` is the drawn name while it holds the
// file: where `keep` took it, or where a third has taken the name meanwhile
// and the file stays aside; else it is empty.
bool VwTakeAside(const std::string& name, const std::function<bool(const std::string&)>& keep,
                 std::string& aside);
