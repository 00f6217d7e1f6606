/*
 * Resolves a media object's stored URL against its database: relative references are stored as
 * given and resolved only on demand, from the database file's folder or, for a database opened
 * from a remote URL, from that URL's base. ZuvMediaBase::of picks the base; path, getUrl,
 * getLocalPath and isLocalFile resolve through the database. setPath and rebase turn absolute
 * local paths into relative ones, and download fetches a remote object and re-points it at the
 * local copy.
 */
#include "timeline/model/media_object.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/url.h"
#include "timeline/model/application.h"
#include "timeline/storage/database_file.h"
#include "timeline/views/internet_session.h"

#include <optional>
#include <sstream>

namespace {

void reportMissingDatabase() {
    VwGetMessageSink()->error("MObject::path: Database not defined for multi-media object.", 0);
}

ZuvDatabaseInstance& databaseOf(const ZuvObject& object) {
    return ZuvGetDatabaseGroup().findDatabase(object.getOId().getDbid());
}

// The text as a KyxUrl, a relative reference kept relative: "photo.jpg" as
// "./photo.jpg", where KyxUrl alone would take the lone name for a name
// under the root.
KyxUrl urlOf(const std::string& text) {
    // "photo.jpg" becomes "./photo.jpg", while "../a.png" and "./a.png" stay as they are.
    const bool fromDot = text.starts_with("./") || text.starts_with("../");
    return KyxUrl(KyxIsRelativeReference(text) && !fromDot ? "./" + text : text);
}

std::string printed(const MObject& object) {
    std::ostringstream text;
    text << "[id=" << object.getId() << ",url=" << object.path(false) << "]";
    return text.str();
}

}  // namespace

MObject::MObject(int id, int dbid, const std::string& url)
    : ZuvObject(id, ZuvUIdent(dbid, id, ZUV_PICTURE)), url_(KyxPathToUrl(url, 0)) {}

ZuvMediaBase ZuvMediaBase::of(const ZuvDatabaseInstance& database) {
    const std::string& path = database.getPath();
    // A path with a scheme that is not a file URL gives only the remote base; a plain path or a
    // file URL gives only the folder.
    if (!KyxUrlScheme(path).empty() && !KyxUrl(path).isFile()) return {{}, database.getBaseUrl()};
    return {ZuvDatabaseFolderOf(database), {}};
}

std::string MObject::path(bool absolute) const {
    if (!absolute || !KyxIsRelativeReference(url_)) return url_;
    // A relative URL of an object with dbid 0 is reported and returned unresolved.
    if (getOId().getDbid() == 0) {
        reportMissingDatabase();
        return url_;
    }
    return absoluteUrlFrom(ZuvMediaBase::of(databaseOf(*this)));
}

std::string MObject::absoluteUrlFrom(const ZuvMediaBase& base) const {
    // A remote base takes precedence: the relative URL is resolved against it.
    if (!base.remoteUrl.empty()) {
        KyxUrl resolved = urlOf(url_);
        resolved.resolve(base.remoteUrl);
        return resolved.toString(false, true, false);
    }
    const std::optional<std::string> file = KyxLocalPathOfUrlFrom(url_, base.folder).path;
    // When no local path results, the stored URL is returned unchanged.
    return file ? KyxUrlOfFileFrom(*file, {}) : url_;
}

KyxUrl MObject::getUrl() const { return urlOf(path(true)); }

// Every relative reference, "photo.jpg" as well as "./photo.jpg", names a
// file beside the database: another program writes the bare name.
std::string MObject::getLocalPath(bool local) const {
    // For a resource that is not a local file, the session's fetch result is returned directly,
    // bypassing the folder lookup below.
    if (local && !isLocalFile()) {
        return ZuvApplication::getInstance(0)->getInternetSession()->fetch(path(true), "", 0);
    }
    std::string folder;
    // Only relative references need the database folder; absolute URLs are converted with an empty
    // folder.
    if (KyxIsRelativeReference(url_)) {
        if (getOId().getDbid() == 0) {
            reportMissingDatabase();
            return {};
        }
        folder = ZuvDatabaseFolderOf(databaseOf(*this));
    }
    return KyxLocalPathOfUrlFrom(url_, folder).path.value_or(std::string());
}

void MObject::setPath(const std::string& url, bool rebase) {
    url_ = url;
    // Without rebase, or for a URL that is already relative, the URL is stored exactly as given.
    if (!rebase || KyxIsRelativeReference(url)) return;
    // A path from a drive ("C:/x") lies below no folder of this machine.
    const std::optional<std::string> file = KyxLocalPathOfUrl(url, '/').path;
    if (!file || !file->starts_with('/')) return;
    const std::string folder = ZuvDatabaseFolderOf(databaseOf(*this));
    const std::string relative = folder.empty() ? url : KyxUrlOfFileFrom(*file, folder);
    // An empty folder leaves the URL absolute, and so does a file outside the folder, whose result
    // is not a relative reference.
    if (KyxIsRelativeReference(relative)) url_ = relative;
}

void MObject::rebase(const ZuvMediaBase& from, const ZuvMediaBase& to) {
    if (!KyxIsRelativeReference(url_)) return;
    // A source with no folder (remote or none) gives nothing to compute a new relative path from,
    // so the URL is made absolute from it.
    if (from.folder.empty()) {
        url_ = absoluteUrlFrom(from);
        return;
    }
    const std::optional<std::string> file = KyxLocalPathOfUrlFrom(url_, from.folder).path;
    // A URL that names no local file from the old folder stays unchanged.
    if (file) url_ = KyxUrlOfFileFrom(*file, to.folder);
}

void MObject::setFilePath(const std::string& path, bool rebase) {
    setPath(KyxPathToUrl(path, 0), rebase);
}

bool MObject::isPicture() const { return KyxUrl(url_).isImage(); }

bool MObject::isLocalFile() const { return KyxUrl(path(true)).isFile(); }

bool MObject::download(const std::string& target) {
    if (target.empty() || isLocalFile()) return false;
    ZuvInternetSession* session = ZuvApplication::getInstance(0)->getInternetSession();
    // The session must report the very target path; anything else leaves the object untouched.
    if (session->fetch(path(true), target, 0) != target) return false;
    // Stored with rebase, so a target inside the database folder becomes a relative reference.
    setFilePath(target, true);
    return true;
}

std::ostream& operator<<(std::ostream& stream, const MObject& object) {
    return stream << printed(object);
}

VwOstream& operator<<(VwOstream& stream, const MObject& object) {
    return stream << printed(object);
}
