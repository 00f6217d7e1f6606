#pragma once

#include <dirent.h>

#include <string>

// Reading directories entry by entry through a process-wide table of 100
// handles, and the current directory. The table is safe to use from several
// threads at once; reading through one handle belongs to its owner.

constexpr int KyxMaxDirHandles = 100;

struct KyxDirHandle {
    // The open directory; null while the slot is free.
    DIR* find = nullptr;
    // The slot's own index while in use; -1 when free.
    int slotIndex = -1;
};

// The lowest free slot, marked in use; null when all are in use.
KyxDirHandle* KyxAllocDirHandle();
// Frees the slot; a null handle or a free slot is left alone.
void KyxFreeDirHandle(KyxDirHandle* handle);

// Null when the name is not a directory that can be read, or when all slots are
// in use. Never blocks, not even on a FIFO.
KyxDirHandle* KyxOpenDir(const char* name);
// The same for the directory open at the descriptor, which stays the caller's.
KyxDirHandle* KyxOpenDirAt(int folder);
// 1 with the next name (file or folder name only, "." and ".." included) stored in
// entry and result pointing at entry; 0 with result null after the last name or
// for a null handle.
int KyxReadDir(KyxDirHandle* handle, std::string& entry, std::string*& result);
// Closes the directory and frees its slot; accepts null; answers 0.
int KyxCloseDir(KyxDirHandle* handle);

// The current directory, or the empty text when the system cannot tell it.
std::string KyxGetCwd();
