#pragma once

#include <string>

class ZuvDatabaseInstance;
class ZuvProgress;

// Where a timeline database meets its file: GEDCOM 5.5 when the file's
// extension is "ged", else the native XML format, whose file also holds the
// database's GIS part, its property definitions and its own workspace
// settings. One repository serves the process; the front end reaches
// `write` and `saveToNewFile` through the virtual table only.
class ZuvRepository {
  public:
    // Made on first use; throws the integer 0 when it cannot be made.
    static ZuvRepository* getInstance();
    // Deletes the repository; the next `getInstance` makes a new one.
    static void releaseInstance();

    virtual ~ZuvRepository() = default;
    ZuvRepository(const ZuvRepository&) = delete;
    ZuvRepository& operator=(const ZuvRepository&) = delete;

    // Always false.
    virtual bool check(ZuvDatabaseInstance& database);
    // Reads the file named by the database's path into the emptied database.
    // A native file fails as a whole when any of its parts cannot be read, a
    // GEDCOM file when it holds no record. A failed read leaves the database
    // empty, saved, not new and unloaded. A database of the group read under
    // the unique name of another open one takes a name of its own, and the
    // user is told (ZuvGiveUniqueName). The progress object (may be null)
    // is told when a read that had a path ends.
    virtual bool read(ZuvDatabaseInstance& database, ZuvProgress* progress);
    // Refuses to write an unloaded database over the file that last held it,
    // however the path names that file. A save to the database's own file
    // makes that file the one that holds it.
    // `format` "UDX", "GEDCOM" or empty (the database's own format); the
    // archive flag goes unchanged to the native writer, which refuses it; an
    // empty `path` means the database's own file (the one its path or its
    // "file" URL names), kept through ".new" and ".bck" files beside the file
    // that the path names through its links; a link at the ".new" name is
    // replaced. That save answers true only when the file then in the
    // database's place is the one it wrote.
    virtual bool write(ZuvDatabaseInstance& database, const std::string& format, bool archive,
                       const std::string& path);
    // Writes a modified native database once to its file (the one its path
    // names through its links) followed by ".new", leaving the file alone.
    virtual bool saveToNewFile(ZuvDatabaseInstance& database);

  protected:
    ZuvRepository() = default;
};
