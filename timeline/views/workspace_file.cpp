/*
 * Reads and writes the workspace file. load reads into a fresh staged workspace through the SAX
 * reader. Only a complete read goes on to merge the file's property definitions, move the content
 * in and lay out an overview cache for each event view over the open database group. save refuses
 * an empty path or a target that ZuvCheckUnloadedSaveTarget rejects for any open database. It then
 * builds an XML document through ZuvWriteWorkspace and writes it, clearing the modified flag only
 * when every step succeeded.
 */
#include "timeline/views/workspace.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "base/xml_document.h"
#include "base/xml_parse.h"
#include "base/xml_string.h"
#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/database_file.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace_file_reader.h"
#include "timeline/views/workspace_file_writer.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <utility>

XERCES_CPP_NAMESPACE_USE

namespace {

// The definitions that a workspace file brings join the process-wide ones.
void mergeProperties(const std::string& path) {
    // A separate manager reads the file, so that the file's own definitions can be logged apart
    // before they join the global ones.
    ZuvPropertyManager local;
    local.read(path);
    vwout() << "Load workspace properties:" << local << vwendl;
    ZuvPropertyManager* global = ZuvPropertyManager::instance();
    global->merge(local);
    local.clear();
    vwout() << "Merge result:" << *global << vwendl;
}

void reportSaveError(const std::string& message) { VwGetMessageSink()->error(message, 0); }

// A database's workspace is saved inside the database's file, which a
// workspace file would replace: a database that is not loaded keeps its file.
bool overwritesNoUnloadedDatabase(const std::string& path) {
    const auto& databases = ZuvGetDatabaseGroup().getDatabases();
    // all_of is true for an empty group, and a single database refusing the path stops the save.
    return std::all_of(databases.begin(), databases.end(), [&path](const auto& entry) {
        return ZuvCheckUnloadedSaveTarget(entry.second, path);
    });
}

// The document of the workspace file, ready to be written; false after a
// reported failure.
bool buildDocument(const ZuvWorkspace& workspace, const VwXmlDocument& document) {
    // A document whose creation failed has no DOM to write into.
    if (!document.getDocument()) {
        reportSaveError("Cannot create the XML document.");
        return false;
    }
    try {
        // The root carries the format version before the writer fills it.
        document.getRoot()->setAttribute(u"version", u"1.0");
        ZuvWriteWorkspace(workspace, false, document.getRoot(), document.getDocument());
        return true;
    } catch (const OutOfMemoryException&) {
        reportSaveError("OutOfMemoryException");
    } catch (const DOMException& failure) {
        reportSaveError(std::string("Error while saving workspace.\n  Exception message:") +
                        VwLocalString(failure.getMessage()).getText());
    } catch (int) {
        reportSaveError("An error occurred creating the document");
    }
    return false;
}

}  // namespace

bool ZuvWorkspace::load(bool readProps) {
    VwTraceScope trace("\"ZuvWorkspace::load\"", __FILE__, __LINE__, 10);
    vwout() << "read_props=\"" << (readProps ? "true" : "false") << "\" " << vwendl;
    // An empty path is reported and leaves the content and modified flag as they were.
    if (path_.empty()) {
        VwGetMessageSink()->error("Workspace path is empty.", 0);
        return false;
    }
    ZuvWorkspace loaded;
    // On a failed read the staged workspace is dropped, and no properties are merged.
    if (!readInto(loaded)) return false;
    if (readProps) mergeProperties(path_);
    // The content is moved in before the layout, so that the caches are made for the views just
    // read.
    takeContent(std::move(loaded));
    layOutEventViews();
    return true;
}

bool ZuvWorkspace::readInto(ZuvWorkspace& loaded) const {
    // The active database stays unless the file names one.
    loaded.activeDbid_ = activeDbid_;
    loaded.staged_ = true;
    ZuvWorkspaceReadHandlerFactory factory;
    // The parser gives &loaded to the factory, whose handler writes each element into it.
    return VwXmlParseFile(path_, &loaded, factory, nullptr, false);
}

void ZuvWorkspace::takeContent(ZuvWorkspace&& loaded) {
    // The path and the staged flag are not taken, so this workspace keeps its own path.
    databases_ = std::move(loaded.databases_);
    databaseFlags_ = std::move(loaded.databaseFlags_);
    activeDbid_ = loaded.activeDbid_;
    views_ = std::move(loaded.views_);
    profiles_ = std::move(loaded.profiles_);
    filters_ = std::move(loaded.filters_);
    // The content now matches the file, so there is nothing unsaved.
    modified_ = false;
}

void ZuvWorkspace::layOutEventViews() const {
    const auto eventViews = views_.find("evv");
    if (eventViews == views_.end()) return;
    for (const auto& [number, view] : eventViews->second) {
        // create is called for every "evv" record, so an event view listed in the file has a
        // laid-out cache before any activation opens it.
        ZuvOVCacheRepository::getInstance()
            ->create(ZuvViewKey("evv", number))
            .remap(ZuvGetDatabaseGroup());
    }
}

bool ZuvWorkspace::save() {
    if (path_.empty()) {
        VwGetMessageSink()->error("Workspace path is empty.", 0);
        return false;
    }
    // The refusal is returned without a message from this function.
    if (!overwritesNoUnloadedDatabase(path_)) return false;
    const VwXmlDocument document("workspace");
    // A failure leaves the modified flag set, so the workspace still counts as unsaved.
    if (!buildDocument(*this, document) || !document.save(path_)) return false;
    modified_ = false;
    return true;
}
