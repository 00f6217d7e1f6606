#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace urdal::test {

// Edits posted to the application, then the world changed under them, then
// dispatched, as the seed draws them. Files of persons, two of one unique
// name, are opened (each taking the highest dbid open + 1, which a database
// closed before may have had), closed, unloaded, read again into their dbid
// and reloaded, now and then by a listener in the middle of a dispatch; a
// database is renamed in its properties; the notifier is suspended and
// resumed; a person is deleted and another made, which may take its id. The edits (ties, hooks, removals, unlinkings and
// deletions) name persons of the databases open, now and then of one
// unloaded or of a dbid not open. An oracle follows the contents of each
// database from its file on: each edit must change what it named, in the
// contents it named, or change nothing and warn the user, naming the
// database by the unique name it had when the edit was posted.
// The application object of key 0 is made afresh for the call and released
// after it; the files are written into the folder.
struct WaitingEditsCheck {
    // What differs, naming the seed and the steps that led there; empty when
    // nothing.
    std::string faults;
    // The edits that went out, made and skipped, so that a run can tell that
    // it checked both.
    int made = 0;
    int skipped = 0;
};
WaitingEditsCheck checkWaitingEdits(uint64_t seed, const std::filesystem::path& folder);

// A native file of the unique name that holds persons 1 to `persons`, each
// named by the unique name and its id.
std::string personsFile(const std::string& uname, int persons);

}  // namespace urdal::test
