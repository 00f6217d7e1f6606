#pragma once

#include <string>

// The file that a write of the path writes, into `file`: the path itself, or,
// where a name of it is a symbolic link (its last name, or a folder's name on
// the way), the path with each link replaced by what it names, followed
// through links reached through other links, each relative one from its own
// link's folder. A link that names nothing gives the file that it names, for
// the write to create. False, with errno set and the link where the walk
// stopped in `file`, when the links never end (a cycle, or more than the
// system follows for one path), one cannot be read, or one stands in a folder
// that every user may write into and that is sticky (as /tmp is) and is owned
// by neither this user (the effective one) nor the folder's owner (EACCES):
// another user may have planted it there, and the kernel's rule for such
// links, which many machines leave off, is kept for every link of the path
// whatever the machine says.
bool VwResolveLinks(const std::string& path, std::string& file);

// Whether no name of the path is a symbolic link, as far as the path exists,
// known with one look at the whole path: the path then leads where it says.
bool VwHasNoLinks(const std::string& path);

// The name that the path's links lead to, every link followed, as a look at
// a file for a read or to know it follows them; the path itself where they
// cannot be followed.
std::string VwWhereLinksLead(const std::string& path);
