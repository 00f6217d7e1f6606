#pragma once

#include "timeline/model/object.h"

#include <ostream>
#include <string>

class KyxUrl;
class VwOstream;
class ZuvDatabaseInstance;

// What a database's relative media URLs are taken from: the folder of its
// local file (ZuvDatabaseFolderOf), or, for a database whose path is a URL of
// no local file, that URL's base; neither for a database without a path.
struct ZuvMediaBase {
    std::string folder;
    std::string remoteUrl;

    static ZuvMediaBase of(const ZuvDatabaseInstance& database);
    friend bool operator==(const ZuvMediaBase&, const ZuvMediaBase&) = default;
};

// A picture or another media file of a database. Its URL is kept as the
// database file gives it: a relative reference (no scheme, no leading "/":
// "photo.jpg", "./pics/a.png", "../a.png") is relative to the folder of the
// database file, so that a database and its pictures move together.
class MObject : public ZuvObject {
  public:
    MObject() = default;
    // The path or URL is stored as a URL: an absolute path becomes a
    // "file:///" URL, a relative one is written with "/".
    MObject(int id, int dbid, const std::string& url);
    MObject(const MObject&) = default;
    MObject& operator=(const MObject&) = default;

    int getType() const override { return ZUV_TYPE_MOBJECT; }

    // With `absolute`, a relative URL as the absolute URL that it names from
    // its database (ZuvMediaBase): a local file as a "file:///" URL; as it is
    // where it names nothing. Throws the integer 0 when that database is not
    // open.
    std::string path(bool absolute) const;
    // The URL of path(true) as KyxUrl reads it: a relative reference as the
    // absolute URL that it names, its "#", "?" and "%" coded; one that names
    // nothing as relative ("photo.jpg" as "./photo.jpg", where KyxUrl alone
    // would take the lone name for a name under the root).
    KyxUrl getUrl() const;
    // The absolute path of the local file that the object names (a relative
    // URL from its database's folder), empty where it names none: a URL
    // refused as a file's, a remote one, a relative one of a database without
    // a local file. With `local`, a remote resource is fetched through the
    // internet session first and the fetched file named.
    std::string getLocalPath(bool local) const;
    // With `rebase`, a URL of a local file below the folder of the database
    // file is stored relative to it.
    void setPath(const std::string& url, bool rebase);
    // Keeps a relative URL naming what it named from `from` once the
    // database's URLs are taken from `to`: relative to its new folder where
    // the file lies below it, else absolute. A URL that names nothing stays.
    void rebase(const ZuvMediaBase& from, const ZuvMediaBase& to);
    void setFilePath(const std::string& path, bool rebase);

    bool isPicture() const;
    bool isLocalFile() const;
    bool isRemotePicture() const { return !isLocalFile() && isPicture(); }
    // Fetches a remote object into the target file and points the object at
    // it; false, the object unchanged, when the session did not deliver there.
    bool download(const std::string& target);

  private:
    std::string absoluteUrlFrom(const ZuvMediaBase& base) const;

    std::string url_;
};

// "[id=N,url=...]".
std::ostream& operator<<(std::ostream& stream, const MObject& object);
VwOstream& operator<<(VwOstream& stream, const MObject& object);
