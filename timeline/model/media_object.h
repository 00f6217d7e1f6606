#pragma once

#include "timeline/model/object.h"

#include <ostream>
#include <string>

class KyxUrl;
class VwOstream;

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

    // With `absolute`, a relative URL resolved against the folder of the
    // database file. Throws the integer 0 when that database is not open.
    std::string path(bool absolute) const;
    // The URL as KyxUrl reads it, a relative reference as relative:
    // "photo.jpg" as "./photo.jpg", where KyxUrl alone would take the lone
    // name for a name under the root.
    KyxUrl getUrl() const;
    // A file name for the object; with `local`, a remote resource is fetched
    // through the internet session first.
    std::string getLocalPath(bool local) const;
    // With `rebase`, a URL below the folder of the database file is stored
    // relative to it.
    void setPath(const std::string& url, bool rebase);
    void setFilePath(const std::string& path, bool rebase);

    bool isPicture() const;
    bool isLocalFile() const;
    bool isRemotePicture() const { return !isLocalFile() && isPicture(); }
    // Fetches a remote object into the target file and points the object at
    // it; false, the object unchanged, when the session did not deliver there.
    bool download(const std::string& target);

  private:
    std::string url_;
};

// "[id=N,url=...]".
std::ostream& operator<<(std::ostream& stream, const MObject& object);
VwOstream& operator<<(VwOstream& stream, const MObject& object);
