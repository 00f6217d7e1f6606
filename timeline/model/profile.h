#pragma once

#include "timeline/model/color.h"

#include <map>
#include <string>
#include <vector>

class ZuvFilter;
class ZuvObject;
class ZuvWorkspace;

// Names a workspace filter; the workspace always numbers its skins 0.
class ZuvSkinKey {
  public:
    ZuvSkinKey() = default;
    ZuvSkinKey(const std::string& name, int number) : name_(name), number_(number) {}

    const std::string& getName() const { return name_; }
    int getNumber() const { return number_; }
    bool operator==(const ZuvSkinKey& other) const = default;

  private:
    std::string name_;
    int number_ = 0;
};

// The colour that objects accepted by the key's filter take.
class ZuvSkin {
  public:
    ZuvSkin() = default;
    ZuvSkin(const ZuvSkinKey& key, const ZuvColor& color) : key_(key), color_(color) {}

    const ZuvSkinKey& getKey() const { return key_; }
    const ZuvColor& getColor() const { return color_; }
    void setColor(const ZuvColor& color) { color_ = color; }

  private:
    ZuvSkinKey key_;
    ZuvColor color_;
};

// How a view colours objects: skins tried in order, the last accepting one
// deciding, and fixed colours by code (1 the background of objects, 2 the
// colour of period bars).
class ZuvProfile {
  public:
    ZuvProfile();

    void addSkin(const ZuvSkin& skin) { skins_.push_back(skin); }
    // An index at or beyond the count appends.
    void setSkin(int index, const ZuvSkin& skin);
    void removeSkin(int index);
    // Takes the skin out and puts it back at `to`; out-of-range indexes change nothing.
    void moveSkin(int from, int to);
    // The first skin of the key; a shared empty skin when none.
    const ZuvSkin& getSkin(const ZuvSkinKey& key) const;
    // A negative index gives the first skin; an index past the end a shared empty skin.
    const ZuvSkin& getSkinAt(int index) const;
    bool isSkinIndex(int index) const { return index < static_cast<int>(skins_.size()); }
    bool hasSkin(const ZuvSkinKey& key) const;
    const std::vector<ZuvSkin>& getSkins() const { return skins_; }
    std::vector<ZuvSkin>& getSkins() { return skins_; }
    void clearSkins() { skins_.clear(); }

    // A code never set gives an unset colour and is not added.
    ZuvColor getColor(int code) const;
    void setColor(int code, const ZuvColor& color) { colors_[code] = color; }
    const std::map<int, ZuvColor>& getColors() const { return colors_; }

    // The colour of the last skin whose workspace filter accepts the object
    // itself; without one, colour 1 and false.
    bool getObjectColor(ZuvObject* object, ZuvColor& color, const ZuvWorkspace& workspace) const;
    // The workspace filters that the skins name, in skin order, skipping names
    // the workspace lacks. The pointers live as long as the workspace holds them.
    void getFilters(std::vector<ZuvFilter*>& filters, const ZuvWorkspace& workspace) const;

  private:
    std::vector<ZuvSkin> skins_;
    std::map<int, ZuvColor> colors_;
};
