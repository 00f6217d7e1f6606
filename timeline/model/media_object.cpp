#include "timeline/model/media_object.h"

#include "base/environ.h"
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/path.h"
#include "base/url.h"
#include "timeline/model/application.h"
#include "timeline/views/internet_session.h"

#include <optional>
#include <sstream>

namespace {

char nativeSeparator() { return KyxEnviron::getPathSeparator()[0]; }

void reportMissingDatabase() {
    VwGetMessageSink()->error("MObject::path: Database not defined for multi-media object.", 0);
}

ZuvDatabaseInstance& databaseOf(const ZuvObject& object) {
    return ZuvGetDatabaseGroup().findDatabase(object.getOId().getDbid());
}

// Both URLs name places on one server: local files, or one remote host.
bool onSameServer(const KyxUrl& url, const KyxUrl& other) {
    if (url.isFile() || other.isFile()) return url.isFile() && other.isFile();
    return url.getScheme() == other.getScheme() && url.getHost() == other.getHost();
}

bool isRelativeReference(const std::string& url) {
    return !url.empty() && url.front() != '/' && KyxUrlScheme(url).empty();
}

std::string printed(const MObject& object) {
    std::ostringstream text;
    text << "[id=" << object.getId() << ",url=" << object.path(false) << "]";
    return text.str();
}

}  // namespace

MObject::MObject(int id, int dbid, const std::string& url)
    : ZuvObject(id, ZuvUIdent(dbid, id, ZUV_PICTURE)), url_(KyxPathToUrl(url, 0)) {}

std::string MObject::path(bool absolute) const {
    if (!absolute || !isRelativeReference(url_)) return url_;
    if (getOId().getDbid() == 0) {
        reportMissingDatabase();
        return url_;
    }
    KyxUrl resolved = getUrl();
    resolved.resolve(databaseOf(*this).getBaseUrl());
    return resolved.toString(false, true, false);
}

KyxUrl MObject::getUrl() const {
    const bool fromDot = url_.starts_with("./") || url_.starts_with("../");
    return KyxUrl(isRelativeReference(url_) && !fromDot ? "./" + url_ : url_);
}

// Every relative reference, "photo.jpg" as well as "./photo.jpg", names a
// file beside the database: another program writes the bare name.
std::string MObject::getLocalPath(bool local) const {
    if (local && !isLocalFile()) {
        return ZuvApplication::getInstance(0)->getInternetSession()->fetch(path(true), "", 0);
    }
    const std::optional<std::string> named = KyxLocalPathOfUrl(url_, nativeSeparator()).path;
    if (!named) return url_;
    KyxPath file(*named, nativeSeparator());
    if (file.isAbsolute()) return *named;
    if (getOId().getDbid() == 0) {
        reportMissingDatabase();
        return *named;
    }
    const KyxPath folder = KyxPath(databaseOf(*this).getPath(), nativeSeparator()).getParent();
    return file.resolve(folder).toString(nativeSeparator());
}

void MObject::setPath(const std::string& url, bool rebase) {
    url_ = url;
    if (!rebase) return;
    KyxUrl stored = getUrl();
    const KyxUrl folder = KyxUrl(databaseOf(*this).getUrl()).getParent();
    // A folder that the database URL does not give, or a resource on another
    // server, has nothing to be relative to.
    if (folder.getPath().isEmpty() || !onSameServer(stored, folder)) return;
    KyxPath below;
    if (!stored.getPath().isAbsolute() ||
        !folder.getPath().relativePathOf(stored.getPath(), below)) {
        return;
    }
    stored.changeBase(KyxUrl(), folder);
    url_ = stored.toString(false, true, false);
}

void MObject::setFilePath(const std::string& path, bool rebase) {
    setPath(KyxPathToUrl(path, 0), rebase);
}

bool MObject::isPicture() const { return KyxUrl(url_).isImage(); }

bool MObject::isLocalFile() const { return KyxUrl(path(true)).isFile(); }

bool MObject::download(const std::string& target) {
    if (target.empty() || isLocalFile()) return false;
    ZuvInternetSession* session = ZuvApplication::getInstance(0)->getInternetSession();
    if (session->fetch(path(true), target, 0) != target) return false;
    setFilePath(target, true);
    return true;
}

std::ostream& operator<<(std::ostream& stream, const MObject& object) {
    return stream << printed(object);
}

VwOstream& operator<<(VwOstream& stream, const MObject& object) {
    return stream << printed(object);
}
