#pragma once

#include "base/value.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/profile.h"
#include "timeline/model/property_bag.h"

#include <string>

class VwOstream;

// One view record of a workspace (or one profile record, which views borrow):
// its settings by name, its window and its colour profile.
class ZuvWorkspaceView {
  public:
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getType() const { return type_; }
    void setType(const std::string& type) { type_ = type; }

    const ZuvPropertyBag& getProperties() const { return properties_; }
    ZuvPropertyBag& getProperties() { return properties_; }
    // Stored persistent and writable, created or replaced.
    void setProperty(const std::string& name, const std::string& text);
    // The empty value when absent.
    VwValue getProperty(const std::string& name) const;
    // The default only when the name is absent: an empty stored text wins.
    VwValue getProperty(const std::string& name, const std::string& defaultText) const;
    // "<prefix>-id", "<prefix>-dbid" and "<prefix>-kind", in that order.
    void setIdentProperty(const std::string& prefix, const ZuvUIdent& ident);
    ZuvUIdent getIdentProperty(const std::string& prefix) const;

    void setGeometry(int x, int y, int cx, int cy);
    void getGeometry(int& x, int& y, int& cx, int& cy) const;
    // 0 normal, 1 minimized, 2 maximized.
    int getShowState() const { return showState_; }
    void setShowState(int showState) { showState_ = showState; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    const ZuvProfile& getProfile() const { return profile_; }
    ZuvProfile& getProfile() { return profile_; }
    bool hasSkin(const std::string& filterName) const;
    ZuvColor getSkinColor(const std::string& filterName) const;
    // Never for "<none>"; a filter already skinned is skinned again unless
    // the profile holds exactly five skins.
    void addSkin(const std::string& filterName, const ZuvColor& color);
    void clearSkins() { profile_.clearSkins(); }

  private:
    std::string name_;
    std::string type_;
    ZuvPropertyBag properties_;
    int x_ = 0;
    int y_ = 0;
    int cx_ = 0;
    int cy_ = 0;
    int showState_ = 0;
    bool hidden_ = false;
    ZuvProfile profile_;
};

VwOstream& operator<<(VwOstream& stream, const ZuvWorkspaceView& view);
