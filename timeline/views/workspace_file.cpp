#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "base/xml_parse.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/workspace.h"
#include "timeline/views/workspace_file_reader.h"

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
