#pragma once

#include "base/modifiable.h"
#include "dates/event_time.h"
#include "timeline/model/media_object.h"

#include <map>
#include <string>

class KyxPath;
class KyxUrl;
class VwOstream;

using MObjectMap = std::map<int, MObject*>;

// The media objects of one database, owned and numbered by local id.
class MObjectDatabase : public ZuvModifiable {
  public:
    MObjectDatabase() = default;
    // Every object belongs to one container: copying a container that holds
    // objects, or assigning over one, is refused with the integer 0.
    MObjectDatabase(const MObjectDatabase& other);
    MObjectDatabase& operator=(const MObjectDatabase& other);
    ~MObjectDatabase();

    // Takes ownership. An object without a valid identifier gets the id
    // after the largest one; an object already stored under the id is deleted.
    int add(MObject* object);
    // Named in the current language.
    MObject* createObject(int dbid, const std::wstring& name, const std::string& url,
                          const EventTime& when);
    void remove(int id);
    // False when no object has the id.
    bool update(int id, const MObject& object);
    // A shared empty object (id 0, empty URL) when no object has the id; it
    // is emptied again each time it is handed out.
    MObject* find(int id) const;
    const MObjectMap& getObjects() const { return objects_; }
    void clear();

    // Keeps every relative URL naming what it named (MObject::rebase) once the
    // database's relative URLs are taken from `to` instead of `from`.
    void rebase(const ZuvMediaBase& from, const ZuvMediaBase& to);
    int getRemotePictureCount() const;
    // Fetches every remote picture into the folder, each under a plain name of
    // its own; false when the folder is empty or a download failed.
    bool downloadRemotePictures(const KyxPath& folder);

    void dump(VwOstream& stream) const;

  private:
    MObjectMap objects_;
};

// The name under which a picture fetched from the URL is stored: the URL's
// last path component, percent-decoded and cut after its last "/" or "\".
// A name that could leave its folder or that no file may have (empty, ".",
// "..", control characters) gives "mobject<id>" with the URL's extension.
std::string ZuvDownloadFileName(const KyxUrl& url, int id);
