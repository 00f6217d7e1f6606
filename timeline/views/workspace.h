#pragma once

#include "base/ref_ptr.h"
#include "timeline/model/filter.h"
#include "timeline/views/view_key.h"
#include "timeline/views/workspace_view.h"

#include <map>
#include <string>

class VwOstream;
class ZuvWorkspaceFrontEnd;

// The user settings around the open timeline databases: the database files
// and the active one, the view records, named profiles and named filters. The
// program's current workspace lives in the GUI context; every database keeps
// one of its own, saved with it. Looking a record up by subscript creates it.
class ZuvWorkspace {
  public:
    using ViewMap = std::map<std::string, std::map<int, ZuvWorkspaceView>>;
    using ProfileMap = std::map<std::string, std::map<std::wstring, ZuvWorkspaceView>>;
    // Filters are shared between workspaces, never cloned.
    using FilterMap = std::map<std::string, VwRefPtr<ZuvFilter>>;

    ZuvWorkspace() = default;
    explicit ZuvWorkspace(const std::string& path) : path_(path) {}

    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    bool check() const { return true; }

    // Empties the databases, views, filters and profiles; path, modified flag
    // and active database stay.
    void clear();
    void clearDatabases();
    void addDatabase(int dbid, const std::string& path, bool unloaded);
    int getActiveDbid() const { return activeDbid_; }
    void setActiveDbid(int dbid) { activeDbid_ = dbid; }

    const std::map<int, std::string>& getDatabases() const { return databases_; }
    std::map<int, std::string>& getDatabases() { return databases_; }
    const std::map<int, bool>& getDatabaseFlags() const { return databaseFlags_; }
    std::map<int, bool>& getDatabaseFlags() { return databaseFlags_; }
    const ViewMap& getViews() const { return views_; }
    ViewMap& getViews() { return views_; }
    const ProfileMap& getProfiles() const { return profiles_; }
    ProfileMap& getProfiles() { return profiles_; }
    const FilterMap& getFilters() const { return filters_; }
    FilterMap& getFilters() { return filters_; }

    // The record of the key, named and typed after the view type, with the
    // defaults of its type (they replace what the record held); an event view
    // also gets its overview cache, laid out over the open databases.
    ZuvWorkspaceView& addView(const ZuvViewKey& key);

    // The record of the profile, named after it and typed "evv"; an existing
    // record keeps its other fields.
    ZuvWorkspaceView& addProfile(const std::string& viewType, const std::wstring& name);
    void removeProfile(const std::string& viewType, const std::wstring& name);

    // A reference sharing the named filter; an empty one when there is none.
    VwRefPtr<ZuvFilter> getFilter(const std::string& name) const;
    bool hasFilter(const std::string& name) const { return filters_.count(name) != 0; }
    void addFilter(const std::string& name, const VwRefPtr<ZuvFilter>& filter);
    void removeFilter(const std::string& name);
    // Shares every filter of the other workspace, replacing those of the same name.
    void copyFilters(const ZuvWorkspace& other);

    // Replaces the content with the workspace file (or the "workspace" element
    // of a database file) at the path; with `readProps` the file's property
    // definitions are merged into the process-wide ones. True when the whole
    // file was read; a read that fails is reported and leaves the workspace as
    // it was, modified flag included. A missing file reads as an empty
    // workspace, silently.
    bool load(bool readProps);
    // Writes the workspace file at the path, safely; false after a reported
    // failure. The file of a database that is not loaded is never written.
    bool save();
    // Has the front end open the listed databases and the event views, and
    // makes the right database active.
    void activate(ZuvWorkspaceFrontEnd& frontEnd);

  private:
    // The file is read into a fresh workspace, which takes this one's place
    // only when the whole file was read.
    bool readInto(ZuvWorkspace& loaded) const;
    void takeContent(ZuvWorkspace&& loaded);
    void layOutEventViews() const;

    std::string path_;
    // Set on the workspace that a load reads into: its event views are laid
    // out once it has taken its place, so that a failed load lays out nothing
    // from a file that is dropped.
    bool staged_ = false;
    bool modified_ = false;
    std::map<int, std::string> databases_;
    std::map<int, bool> databaseFlags_;
    int activeDbid_ = 0;
    ViewMap views_;
    ProfileMap profiles_;
    FilterMap filters_;
};

VwOstream& operator<<(VwOstream& stream, const ZuvWorkspace& workspace);
