/*
 * Edits and prints the workspace's records. The database and flag maps are keyed by the same id
 * and are filled together. Adding or removing databases, profiles or filters sets the modified
 * flag, but clearing and copyFilters do not. Removing a filter also blanks that filter's name in
 * the overview cache of each listed event view, so each "evv" record must have a cache in the
 * repository.
 */
#include "timeline/views/workspace.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "timeline/views/overview_cache_repository.h"

// Going through clearDatabases keeps the path and flag maps empty together.
void ZuvWorkspace::clear() {
    clearDatabases();
    views_.clear();
    filters_.clear();
    profiles_.clear();
}

void ZuvWorkspace::clearDatabases() {
    databases_.clear();
    databaseFlags_.clear();
}

void ZuvWorkspace::addDatabase(int dbid, const std::string& path, bool unloaded) {
    // A repeated id replaces both the path and the unloaded flag, so the two maps stay in step.
    databases_[dbid] = path;
    databaseFlags_[dbid] = unloaded;
    modified_ = true;
}

ZuvWorkspaceView& ZuvWorkspace::addProfile(const std::string& viewType, const std::wstring& name) {
    modified_ = true;
    // Both subscripts create what is missing, the view type's map included; name and type are then
    // overwritten on new and existing records alike.
    ZuvWorkspaceView& profile = profiles_[viewType][name];
    profile.setName(VwWideToLocal(name));
    profile.setType("evv");
    return profile;
}

void ZuvWorkspace::removeProfile(const std::string& viewType, const std::wstring& name) {
    // An unknown view type or name changes nothing but still sets the modified flag; a type whose
    // last profile is erased keeps its empty map.
    if (const auto found = profiles_.find(viewType); found != profiles_.end()) {
        found->second.erase(name);
    }
    modified_ = true;
}

VwRefPtr<ZuvFilter> ZuvWorkspace::getFilter(const std::string& name) const {
    const auto found = filters_.find(name);
    // find is used rather than a subscript, so asking for an unknown name adds no empty entry.
    return found == filters_.end() ? VwRefPtr<ZuvFilter>() : found->second;
}

void ZuvWorkspace::addFilter(const std::string& name, const VwRefPtr<ZuvFilter>& filter) {
    filters_[name] = filter;
    modified_ = true;
}

void ZuvWorkspace::removeFilter(const std::string& name) {
    filters_.erase(name);
    // Event views still naming the filter would look for it on every redraw.
    const auto eventViews = views_.find("evv");
    if (eventViews != views_.end()) {
        for (const auto& [number, view] : eventViews->second) {
            // The repository's cache is looked up under the same "evv" key and number as the
            // workspace record.
            ZuvOVCache& cache =
                ZuvOVCacheRepository::getInstance()->find(ZuvViewKey("evv", number));
            if (cache.getFilterName() == name) cache.setFilterName("");
        }
    }
    modified_ = true;
}

void ZuvWorkspace::copyFilters(const ZuvWorkspace& other) {
    // Only references are copied, so both workspaces then hold the same filter objects; the
    // modified flag is left as it was.
    for (const auto& [name, filter] : other.filters_) filters_[name] = filter;
}

VwOstream& operator<<(VwOstream& stream, const ZuvWorkspace& workspace) {
    stream << "WORKSPACE ------------------------------" << vwendl;
    stream << "path=" << workspace.getPath() << ", active_dbid=" << workspace.getActiveDbid()
           << ", views: " << vwendl;
    for (const auto& [type, views] : workspace.getViews()) {
        for (const auto& [number, view] : views) {
            stream << "[" << type << "][" << number << "]" << vwendl;
            stream << view << vwendl;
        }
    }
    stream << "filters: " << vwendl;
    // Filters are listed by name only.
    for (const auto& entry : workspace.getFilters()) stream << entry.first << vwendl;
    return stream << "----------------------------------------";
}
