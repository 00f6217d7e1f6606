#pragma once

#include <string>
#include <utility>

// Not empty, at most 30 characters, none of blank, tab, "/", "\", ".", "*",
// "?", ">" and "<".
bool VwIsValidFileName(const std::string& name);

// The whole content of a regular file. A FIFO, a device or a folder is not
// opened (opening a FIFO would wait for a writer); false for those and for any
// file that cannot be read.
bool VwReadRegularFile(const std::string& path, std::string& content);

// True for a file or a folder whose status can be read.
bool VwFileExists(const std::string& path);

// The path's folder ("." for a bare name) and its last name, from one reading
// of the path.
struct VwPathParts {
    std::string folder;
    std::string name;
};
VwPathParts VwSplitPath(const std::string& path);

// The folder that holds the path: "." for a bare name.
std::string VwFolderOf(const std::string& path);

// The file offset of the first line at or after `start` (-1: from the
// beginning, counting lines from 0) that holds the text, or -1. `found` gets
// that offset and the running line count.
long VwFindInFile(const std::string& text, const std::string& path, std::pair<long, int>& found,
                  long start);
