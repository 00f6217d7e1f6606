#include "timeline/views/workspace.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "base/xml_document.h"
#include "base/xml_parse.h"
#include "base/xml_string.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/workspace_file_reader.h"
#include "timeline/views/workspace_file_writer.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// The definitions that a workspace file brings join the process-wide ones.
void mergeProperties(const std::string& path) {
    ZuvPropertyManager local;
    local.read(path);
    vwout() << "Load workspace properties:" << local << vwendl;
    ZuvPropertyManager* global = ZuvPropertyManager::instance();
    global->merge(local);
    local.clear();
    vwout() << "Merge result:" << *global << vwendl;
}

void reportSaveError(const std::string& message) { VwGetMessageSink()->error(message, 0); }

// The document of the workspace file, ready to be written; false after a
// reported failure.
bool buildDocument(const ZuvWorkspace& workspace, const VwXmlDocument& document) {
    if (!document.getDocument()) {
        reportSaveError("Cannot create the XML document.");
        return false;
    }
    try {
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
    clear();
    if (path_.empty()) {
        VwGetMessageSink()->error("Workspace path is empty.", 0);
        return false;
    }
    ZuvWorkspaceReadHandlerFactory factory;
    const bool read = VwXmlParseFile(path_, this, factory, nullptr, false);
    if (read && readProps) mergeProperties(path_);
    modified_ = false;
    return read;
}

bool ZuvWorkspace::save() {
    if (path_.empty()) {
        VwGetMessageSink()->error("Workspace path is empty.", 0);
        return false;
    }
    const VwXmlDocument document("workspace");
    if (!buildDocument(*this, document) || !document.save(path_)) return false;
    modified_ = false;
    return true;
}
