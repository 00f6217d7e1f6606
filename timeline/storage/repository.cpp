#include "timeline/storage/repository.h"

#include "base/in_place_file.h"
#include "base/message_sink.h"
#include "base/opened_file.h"
#include "base/output_stream.h"
#include "base/releasable_instance.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "base/url.h"
#include "base/xml_parse.h"
#include "timeline/model/application.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/database_life_cycle.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/database_file.h"
#include "timeline/storage/database_file_reader.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"
#include "timeline/storage/native_format.h"
#include "timeline/views/front_end.h"
#include "timeline/views/gui_context.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

VwReleasableInstance<ZuvRepository>& holder() {
    static VwReleasableInstance<ZuvRepository> instance;
    return instance;
}

// The repository itself has nothing to configure: the instance is of the
// base class, whose constructor only its own family may call.
class ZuvDefaultRepository : public ZuvRepository {};

// The extension of the last name of the file, which chooses its reader: of
// the local file that the database's path names, whatever "#" or "?" it
// holds; of the URL's path, without query or fragment, where only a fetch
// gives a file, whose name the session chose.
std::string extensionOf(const std::string& ownFile, const std::string& path) {
    const std::string name = ownFile.empty() ? KyxStripQuery(path) : ownFile;
    const std::string extension = std::filesystem::path(name).extension().string();
    return VwToLower(extension.empty() ? extension : extension.substr(1));
}

// The local file that holds the database: its own file (ZuvOwnFileOf), or
// what the front end's session fetched for a URL of another scheme; none,
// reported, for a "file" URL of no file here.
std::optional<std::string> localNameOf(const ZuvDatabaseInstance& database,
                                       const std::string& ownFile) {
    const std::string& path = database.getPath();
    if (!ownFile.empty()) return ownFile;
    if (VwToLower(KyxUrlScheme(path)) == "file") {
        VwGetMessageSink()->error("Cannot read \"" + path + "\": " + ZuvWhyNoLocalFile(path), 0);
        return std::nullopt;
    }
    return ZuvApplication::getInstance(0)->getInternetSession()->fetch(path, "", 1);
}

// The readers say nothing of a file that is not there: the user must hear of
// it, and why, where the system says more (a folder that may not be searched).
// A file that is there but could not be opened, the readers report.
bool exists(const std::string& localName) {
    std::error_code failure;
    if (std::filesystem::exists(localName, failure)) return true;
    if (!failure) failure = std::make_error_code(std::errc::no_such_file_or_directory);
    VwGetMessageSink()->error("Cannot open database file: " + localName + ": " + failure.message(),
                              0);
    return false;
}

// Whether imported names keep the slashes around their surnames: the main
// view's setting, on unless it says otherwise.
bool keepsSurnameSlashes() {
    const ZuvWorkspace::ViewMap& views = ZuvGuiContext::getInstance()->getWorkspace().getViews();
    const auto main = views.find("main");
    if (main == views.end()) return true;
    const auto record = main->second.find(0);
    if (record == main->second.end()) return true;
    const std::string text = record->second.getProperty("gedcom.snames", "true").toString();
    return text == "true" || text == "TRUE";
}

bool readGedcom(ZuvDatabaseInstance& database, VwOpenedFile& file, ZuvProgress* progress) {
    ZuvGedcomImportHandler handler(database, keepsSurnameSlashes(), progress);
    return ZuvReadGedcomFile(file, &handler);
}

// Offers the definitions that the database brings and the process lacks.
void offerPropertyDefinitions(const ZuvDatabaseInstance& database,
                              const ZuvPropertyManager& local) {
    ZuvPropertyManager* shared = ZuvPropertyManager::instance();
    std::wstring report;
    if (!shared->hasNewDefinitions(local, report)) return;
    const std::wstring question = L"Loaded database \"" + VwLocalToWide(database.getUri()) +
                                  L"\" contains new event property definitions.\n"
                                  L"Do you want to import them in your workspace?\n\n" +
                                  report;
    if (VwGetMessageSink()->ask(question, 0)) shared->merge(local);
}

// A database opened without a part of its file would lose that part at its
// next save: it is not opened at all, as when its own part is damaged.
bool refuseIncomplete(const std::string& localName, const std::vector<std::string>& parts) {
    std::string names;
    for (const std::string& part : parts) names += (names.empty() ? "\"" : ", \"") + part + "\"";
    VwGetMessageSink()->error("The database in " + localName + " is incomplete: its " + names +
                                  (parts.size() == 1 ? " part" : " parts") +
                                  " could not be read. It is not opened, so that no save "
                                  "drops what could not be read.",
                              0);
    return false;
}

bool readNative(ZuvDatabaseInstance& database, VwOpenedFile& file, ZuvProgress* progress) {
    const std::string& localName = file.path();
    database.getWorkspace().setPath(localName);
    ZuvPropertyManager definitions;
    ZuvDatabaseFileReadHandlerFactory factory(definitions);
    if (!VwXmlParseFile(file, &database, factory, progress, true)) return false;
    if (!factory.failedParts().empty()) return refuseIncomplete(localName, factory.failedParts());
    // The workspace read counts as saved too.
    database.setSaved();
    vwout() << "Load database properties:" << vwendl;
    definitions.dump(vwout());
    offerPropertyDefinitions(database, definitions);
    // Older versions carry no database properties; without a format the
    // database could never be saved again.
    database.getProperties().add(ZuvUdx::kFormatProperty,
                                 ZuvPropertyValue(ZuvUdx::kFormatValue, true, false, false));
    return true;
}

}  // namespace

ZuvRepository* ZuvRepository::getInstance() {
    return holder().get([] {
        auto* repository = new (std::nothrow) ZuvDefaultRepository();
        if (!repository) throw 0;
        return static_cast<ZuvRepository*>(repository);
    });
}

void ZuvRepository::releaseInstance() { delete holder().take(); }

bool ZuvRepository::check(ZuvDatabaseInstance&) { return false; }

bool ZuvRepository::read(ZuvDatabaseInstance& database, ZuvProgress* progress) {
    VwTraceScope scope("ZuvRepository::read", "repository", __LINE__, 100);
    database.clear();
    if (database.getPath().empty()) {
        VwGetMessageSink()->error("No database path defined. Cannot read it.", 0);
        return false;
    }
    const std::string path = database.getPath();
    vwout() << "database path: " << path << vwendl;
    const std::string ownFile = ZuvOwnFileOf(database);
    const std::optional<std::string> local = localNameOf(database, ownFile);
    const std::string localName = local.value_or("");
    vwout() << "Local file name: " << localName << vwendl;
    // Every part is read through this one descriptor, which tells the file
    // that holds the database, whatever is renamed over its name meanwhile.
    VwOpenedFile file(localName);
    ZuvRecordHeldFile(database, file);
    if (local) VwReportOldCopies(localName);
    const bool succeeded =
        local && (file.isOpen() || exists(localName)) &&
        (extensionOf(ownFile, path) == "ged" ? readGedcom(database, file, progress)
                                             : readNative(database, file, progress));
    if (progress) progress->finished();
    if (!succeeded) {
        database.clear();
        database.setSaved();
        database.setNew(false);
        database.setUnloaded(true);
        return false;
    }
    // A native file keeps the unique name of the database it was saved
    // from, which another open database may have.
    ZuvGiveUniqueName(ZuvGetDatabaseGroup(), database);
    database.setSaved();
    database.setUnloaded(false);
    return true;
}
