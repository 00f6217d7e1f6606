#include "timeline/views/workspace.h"

#include "base/date_record.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "timeline/model/database_group.h"
#include "timeline/views/front_end.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache_repository.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The trace level is an application-wide setting: it comes from the program's
// own workspace, whichever workspace is activated.
void applyTraceLevel() {
    ZuvWorkspace& current = ZuvGuiContext::getInstance()->getWorkspace();
    const std::string level =
        current.getViews()["main"][0].getProperty("app.trace-level", "WARNING").toString();
    vwlog() << VwDate() << ": "
            << "TRACES LEVEL " << level << vwendl;
    const int threshold = VwLevelFromName(level);
    vwout().setThreshold(threshold);
    vwerr().setThreshold(threshold);
}

// With the listed active database not opened, the lowest open one becomes
// active, so that the id names a database that is there.
int fallbackActiveDbid() {
    const ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    return group.getDatabaseCount() > 0 ? group.getDatabases().begin()->first : 0;
}

std::vector<int> eventViewNumbers(const ZuvWorkspace::ViewMap& views) {
    std::vector<int> numbers;
    const auto eventViews = views.find("evv");
    if (eventViews == views.end()) return numbers;
    for (const auto& entry : eventViews->second) numbers.push_back(entry.first);
    return numbers;
}

}  // namespace

void ZuvWorkspace::activate(ZuvWorkspaceFrontEnd& frontEnd) {
    applyTraceLevel();
    VwTraceScope trace("\"ZuvWorkspace::activate\"", __FILE__, __LINE__, 100);
    vwlog() << VwDate() << ": "
            << "ACTIVATE WORKSPACE" << vwendl;
    frontEnd.begin();
    int newActive = 0;
    // The front end may change the workspace while it opens what is listed.
    const std::map<int, std::string> listed = databases_;
    for (const auto& [dbid, path] : listed) {
        const bool unloaded = databaseFlags_[dbid];
        int status = 0;
        const int openedAs = frontEnd.openDatabase(path, 0, &status, unloaded);
        if (dbid == activeDbid_) newActive = openedAs;
    }
    if (newActive == 0) newActive = fallbackActiveDbid();
    activeDbid_ = newActive;
    frontEnd.setActiveDatabase(newActive);
    for (const int number : eventViewNumbers(views_)) {
        ZuvOVCache& cache = ZuvOVCacheRepository::getInstance()->create(ZuvViewKey("evv", number));
        frontEnd.openEventView(&cache);
        cache.remap(ZuvGetDatabaseGroup());
    }
    ZuvGetDatabaseGroup().setAllSaved();
}
