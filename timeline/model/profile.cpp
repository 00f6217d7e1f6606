/*
 * Keeps a view's ordered skins and coded colours, and colours objects by asking the workspace for
 * the filter each skin names.
 */
#include "timeline/model/profile.h"

#include "timeline/model/filter.h"
#include "timeline/views/workspace.h"

#include <algorithm>

namespace {

// Each lookup has its own static empty skin, so a reference to a missing skin stays valid for the
// program's life.
const ZuvSkin& emptySkinByKey() {
    static const ZuvSkin skin;
    return skin;
}

const ZuvSkin& emptySkinByIndex() {
    static const ZuvSkin skin;
    return skin;
}

}  // namespace

ZuvProfile::ZuvProfile() {
    // Codes 1 and 2 start with defaults; other codes stay unset until set.
    colors_[1] = ZuvColor(102, 204, 255);
    colors_[2] = ZuvColor(179, 155, 72);
}

void ZuvProfile::setSkin(int index, const ZuvSkin& skin) {
    // A negative index appends as well.
    if (index < 0 || index >= static_cast<int>(skins_.size())) {
        skins_.push_back(skin);
    } else {
        skins_[index] = skin;
    }
}

void ZuvProfile::removeSkin(int index) {
    if (index >= 0 && index < static_cast<int>(skins_.size())) {
        skins_.erase(skins_.begin() + index);
    }
}

void ZuvProfile::moveSkin(int from, int to) {
    const int count = static_cast<int>(skins_.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    // The skin is copied out before the erase; to is its index after removal, so [A, B, C] moved
    // from 0 to 2 gives [B, C, A].
    const ZuvSkin moved = skins_[from];
    skins_.erase(skins_.begin() + from);
    skins_.insert(skins_.begin() + to, moved);
}

const ZuvSkin& ZuvProfile::getSkin(const ZuvSkinKey& key) const {
    const auto found = std::find_if(skins_.begin(), skins_.end(),
                                    [&key](const ZuvSkin& skin) { return skin.getKey() == key; });
    return found == skins_.end() ? emptySkinByKey() : *found;
}

const ZuvSkin& ZuvProfile::getSkinAt(int index) const {
    // isSkinIndex accepts negative indexes, which max turns into 0; the empty test keeps that from
    // reading an empty list.
    if (!isSkinIndex(index) || skins_.empty()) return emptySkinByIndex();
    return skins_[std::max(index, 0)];
}

bool ZuvProfile::hasSkin(const ZuvSkinKey& key) const {
    return std::any_of(skins_.begin(), skins_.end(),
                       [&key](const ZuvSkin& skin) { return skin.getKey() == key; });
}

ZuvColor ZuvProfile::getColor(int code) const {
    const auto found = colors_.find(code);
    return found == colors_.end() ? ZuvColor() : found->second;
}

bool ZuvProfile::getObjectColor(ZuvObject* object, ZuvColor& color,
                                const ZuvWorkspace& workspace) const {
    bool accepted = false;
    // Every skin is asked, and each accepting one overwrites the colour, so the last one decides.
    for (const ZuvSkin& skin : skins_) {
        // The reference keeps the filter alive while it is asked.
        const VwRefPtr<ZuvFilter> filter = workspace.getFilter(skin.getKey().getName());
        if (filter.get() != nullptr && filter->match(object, true) != nullptr) {
            color = skin.getColor();
            accepted = true;
        }
    }
    // The fallback is code 1, which the constructor sets.
    if (!accepted) color = getColor(1);
    return accepted;
}

void ZuvProfile::getFilters(std::vector<ZuvFilter*>& filters, const ZuvWorkspace& workspace) const {
    filters.clear();
    for (const ZuvSkin& skin : skins_) {
        const VwRefPtr<ZuvFilter> filter = workspace.getFilter(skin.getKey().getName());
        if (filter.get() != nullptr) filters.push_back(filter.get());
    }
}
