#pragma once

#include <string>

// The one rule of what a save of this process takes for what an earlier save
// of its user left, and may remove: every such decision asks it. A name that
// is a second name of a file that stays whole under its other loses nothing
// when it goes, whoever owns the file. The only name of a file goes only
// where this user's save made the file: a file of this user, or one that this
// process wrote. Root's saves give a file the owner of the file that it
// replaces, so the owner does not tell root's files from that user's, whose
// rescued edits root's save must never remove; those of this process are
// known by their device, inode and birth time, recorded as it makes them (an
// inode alone goes to the next file made once this one is removed; where the
// file system keeps no birth time, no file is known so).
enum class VwNameOfFile {
    only,
    second,
};
// Asks about the file open at the descriptor where `name` is empty, else
// about the file at the name, its own name not followed.
bool VwIsThisUsersSave(int descriptor, const std::string& name, VwNameOfFile kind);

// Records the file open at the descriptor, just made by a save of this
// process.
void VwRecordSavesFile(int descriptor);
// Forgets the file open at the descriptor, as this process removes it.
void VwForgetSavesFile(int descriptor);
