#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace urdal::test {

// Opens, saves and working-folder changes that the seed draws, against a
// model of which file each open database holds. Native and GEDCOM files of
// one person stand in four folders, one with a blank in its name, one with
// "%20", "#" and "?", beside a link to the first, with what saves left beside two of them (an
// autosave, a killed save's pending backup); the working folder moves among
// them and the link. Each file is named as a user, a front end or another program may
// name it: its absolute path, through the link, relative to the working
// folder, or as a "file" URL (with "%20" for the blank, with and without the
// host "localhost" in either case). The steps: open a file (a backup or an
// autosave among them), read or unloaded; save a database to its own file,
// or to a path set first (a save-as); autosave it; write it through the
// repository, the native writer or the GEDCOM export to a file named; reload
// it; close it. A save-as of a database that holds a backup, a pending
// backup or an autosave often names the file that they stand beside. The
// model: a database holds the file it was read from or last saved to as its
// own, and its own file is where its path named it when the path was set; no
// door reaches a file that another database holds ("Database (NAME) is
// already open."), the own save's backup, pending backup and new file
// included, nor a file other than its own file that the saving database
// holds; no save of an unloaded database writes anything ("... is not
// loaded: ..."). A step refused for several reasons tells one of them,
// whichever the code asks first. Every other step goes through, the file
// written holding the database's last edit, the backup the previous file,
// and every other file as it was. Each native file holds media URLs
// (relative ones, one with "%2E%2E", an absolute one, ones that name no local
// file): each names, in memory and in every file a save writes in the
// database's folder, the file that it named from the folder of the file read,
// through every open, save-as and working-folder change. After each step the
// files and the media are compared with the model, and no two databases'
// held files may be one.
// The application object of key 0 is made afresh for the call and released
// after it; the files are written into the folder, which the working folder
// leaves again at the end.
struct OneFileCheck {
    // What differs, naming the seed and the steps that led there; empty when
    // nothing.
    std::string faults;
    // The steps that were refused and that wrote a file, so that a run can
    // tell that it checked both.
    int refused = 0;
    int written = 0;
    // The media compared of databases that a save-as took to another folder.
    int movedMedia = 0;
};
OneFileCheck checkOneFileOneDatabase(uint64_t seed, const std::filesystem::path& folder);

}  // namespace urdal::test
