/*
 * Owns the media objects of one database in a map keyed by local id, deleting each object it
 * replaces, removes or clears, and the rest on destruction. Changes through add, remove, update
 * and clear mark the container modified, and find hands out a shared empty object instead of null.
 * downloadRemotePictures names each fetched file with ZuvDownloadFileName and fetches only when
 * the resolved target lies directly inside the folder.
 */
#include "timeline/model/media_database.h"

#include "base/output_stream.h"
#include "base/path.h"
#include "base/url.h"
#include "timeline/model/application.h"

#include <algorithm>
#include <cctype>

namespace {

// "a.jpg" passes; "", "..", "../a.jpg" and a name holding a tab or other control byte fail.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

bool isPlainExtension(const std::string& extension) {
    // The extension may hold only characters that std::isalnum accepts, so "png" passes and
    // "png?x" fails.
    return !extension.empty() && std::all_of(extension.begin(), extension.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
}

// The target is the folder and one plain name below it, nothing else.
bool staysInside(const KyxPath& folder, const KyxPath& target) {
    KyxPath below;
    // A failing relativePathOf, any other component count, or a last component that
    // isPlainFileName refuses all reject the target.
    return folder.relativePathOf(target, below) && below.getComponentCount() == 2 &&
           isPlainFileName(below.getLastComponent());
}

}  // namespace

std::string ZuvDownloadFileName(const KyxUrl& url, int id) {
    // Percent-decoding can bring back "/" or "\" from "%2F" or "%5C", so the name is cut after the
    // last one; with none, find_last_of's npos plus one wraps to 0 and nothing is erased.
    // "a%2F..%2Fb.jpg" decodes to "a/../b.jpg" and becomes "b.jpg".
    std::string name = KyxPercentDecode(url.getPath().getLastComponent().c_str());
    name.erase(0, name.find_last_of("/\\") + 1);
    if (isPlainFileName(name)) return name;
    const std::string extension = url.getPath().getExtension();
    // With id 7 and extension "png" the name is "mobject7.png"; a rejected extension gives
    // "mobject7".
    return "mobject" + std::to_string(id) + (isPlainExtension(extension) ? "." + extension : "");
}

MObjectDatabase::MObjectDatabase(const MObjectDatabase& other) : ZuvModifiable(other) {
    // Copying the pointers would give each object two owners that both delete it.
    if (!other.objects_.empty()) throw 0;
}

MObjectDatabase& MObjectDatabase::operator=(const MObjectDatabase& other) {
    if (this == &other) return *this;
    // Both sides must be empty: the target's objects would otherwise be dropped without being
    // deleted.
    if (!other.objects_.empty() || !objects_.empty()) throw 0;
    ZuvModifiable::operator=(other);
    return *this;
}

MObjectDatabase::~MObjectDatabase() {
    for (auto& entry : objects_) delete entry.second;
}

int MObjectDatabase::add(MObject* object) {
    const ZuvUIdent& oid = object->getOId();
    if (!oid.isValid()) {
        object->setOId(ZuvUIdent(oid.getDbid(), ZuvNextLocalId(objects_), ZUV_PICTURE));
    }
    const int id = object->getOId().getLid();
    MObject*& slot = objects_[id];
    // Re-adding the stored object keeps it; a different object under the same id is deleted, and
    // pointers to it from find become invalid.
    if (slot != object) delete slot;
    slot = object;
    setModified();
    return id;
}

MObject* MObjectDatabase::createObject(int dbid, const std::wstring& name, const std::string& url,
                                       const EventTime& when) {
    auto* object = new MObject(0, dbid, url);
    object->setName(ZuvApplication::getInstance(0)->getCurrentLanguage(), name);
    object->setWhen(when);
    const int id = add(object);
    // The identifier is set again from dbid and the id that add returned.
    object->setOId(ZuvUIdent(dbid, id, ZUV_PICTURE));
    return object;
}

void MObjectDatabase::remove(int id) {
    auto found = objects_.find(id);
    if (found != objects_.end()) {
        delete found->second;
        objects_.erase(found);
    }
    // Marked modified even when no object had the id.
    setModified();
}

bool MObjectDatabase::update(int id, const MObject& object) {
    // Marked before the lookup, so an unknown id also marks the database modified.
    setModified();
    auto found = objects_.find(id);
    if (found == objects_.end()) return false;
    *found->second = object;
    return true;
}

MObject* MObjectDatabase::find(int id) const {
    auto found = objects_.find(id);
    if (found != objects_.end()) return found->second;
    // One static object serves every miss; it is reset on each miss, so changes a caller made to
    // an earlier miss's result are lost.
    static MObject empty;
    empty = MObject();
    return &empty;
}

void MObjectDatabase::clear() {
    for (auto& entry : objects_) delete entry.second;
    objects_.clear();
    setModified();
}

void MObjectDatabase::rebase(const ZuvMediaBase& from, const ZuvMediaBase& to) {
    if (from == to) return;
    for (auto& [id, object] : objects_) {
        const std::string before = object->path(false);
        object->rebase(from, to);
        // Comparing paths before and after means only objects whose URL actually changed mark the
        // database modified.
        if (object->path(false) != before) setModified();
    }
}

int MObjectDatabase::getRemotePictureCount() const {
    return static_cast<int>(std::count_if(objects_.begin(), objects_.end(), [](const auto& entry) {
        return entry.second->isRemotePicture();
    }));
}

bool MObjectDatabase::downloadRemotePictures(const KyxPath& folder) {
    if (folder.isEmpty()) return false;
    bool complete = true;
    for (auto& [id, object] : objects_) {
        if (!object->isRemotePicture()) continue;
        const KyxUrl url(object->path(false));
        // A URL with no path components is skipped without counting as a failure.
        if (url.getPath().getComponentCount() == 0) continue;
        KyxPath target = folder + KyxPath(ZuvDownloadFileName(url, id));
        // makeUnique may change the name, which is why the target is checked again by staysInside
        // before fetching.
        target.makeUnique();
        // A refused target or failed download marks the result incomplete, but the loop goes on
        // with the remaining pictures.
        if (!staysInside(folder, target) || !object->download(target.toString())) complete = false;
    }
    return complete;
}

void MObjectDatabase::dump(VwOstream& stream) const {
    stream << "MObject database sz=" << static_cast<int>(objects_.size()) << vwendl;
    for (const auto& [id, object] : objects_) stream << "id=" << id << "," << *object << vwendl;
}
