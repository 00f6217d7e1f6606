/*
 * Holds the stored state of one workspace view record: named settings in a property bag, window
 * geometry and show state, and a colour profile of filter skins. Every setting is stored as text.
 * An identifier is split into three properties that share a prefix, and is joined back from them.
 * Skins are keyed by the filter name, with 0 as the key's second part.
 */
#include "timeline/views/workspace_view.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"

namespace {

// The profile of a record keeps at most this many skins of a filter already skinned.
constexpr int kSkinsBeforeRefusingRepeats = 5;

}  // namespace

void ZuvWorkspaceView::setProperty(const std::string& name, const std::string& text) {
    properties_.set(name, ZuvPropertyValue(VwValue(text), false, true, false), true);
}

VwValue ZuvWorkspaceView::getProperty(const std::string& name) const {
    ZuvPropertyValue value;
    // The result of get is ignored: an absent name leaves the value default-constructed, and that
    // value is returned.
    properties_.get(name, value);
    return value.getValue();
}

VwValue ZuvWorkspaceView::getProperty(const std::string& name,
                                      const std::string& defaultText) const {
    ZuvPropertyValue value;
    return properties_.get(name, value) ? value.getValue() : VwValue(defaultText);
}

void ZuvWorkspaceView::setIdentProperty(const std::string& prefix, const ZuvUIdent& ident) {
    setProperty(prefix + "-id", std::to_string(ident.getLid()));
    setProperty(prefix + "-dbid", std::to_string(ident.getDbid()));
    setProperty(prefix + "-kind", ZuvObjectKindName(ident.getKind()));
}

ZuvUIdent ZuvWorkspaceView::getIdentProperty(const std::string& prefix) const {
    // A kind read from a name is never the LUID kind, so nothing is resolved here.
    const int kind = ZuvObjectKindFromName(getProperty(prefix + "-kind").asString());
    // Both numbers are read as long and narrowed to int. The constructor takes dbid, lid and kind,
    // which is not the order the properties are written in.
    const long lid = getProperty(prefix + "-id").toLong();
    const long dbid = getProperty(prefix + "-dbid").toLong();
    return ZuvUIdent(static_cast<int>(dbid), static_cast<int>(lid), kind);
}

void ZuvWorkspaceView::setGeometry(int x, int y, int cx, int cy) {
    x_ = x;
    y_ = y;
    cx_ = cx;
    cy_ = cy;
}

void ZuvWorkspaceView::getGeometry(int& x, int& y, int& cx, int& cy) const {
    x = x_;
    y = y_;
    cx = cx_;
    cy = cy_;
}

bool ZuvWorkspaceView::hasSkin(const std::string& filterName) const {
    return profile_.hasSkin(ZuvSkinKey(filterName, 0));
}

ZuvColor ZuvWorkspaceView::getSkinColor(const std::string& filterName) const {
    return profile_.getSkin(ZuvSkinKey(filterName, 0)).getColor();
}

void ZuvWorkspaceView::addSkin(const std::string& filterName, const ZuvColor& color) {
    // The comparison is made after conversion to a wide string.
    if (VwLocalToWide(filterName) == L"<none>") return;
    // With four skins a filter already skinned is added again, with exactly five it is refused,
    // and a filter not yet skinned is never refused here.
    if (hasSkin(filterName) &&
        static_cast<int>(profile_.getSkins().size()) == kSkinsBeforeRefusingRepeats) {
        return;
    }
    profile_.addSkin(ZuvSkin(ZuvSkinKey(filterName, 0), color));
}

VwOstream& operator<<(VwOstream& stream, const ZuvWorkspaceView& view) {
    // A text dump for diagnostics, with hidden shown as 1 or 0.
    stream << " WPVIEW --------------------------" << vwendl;
    stream << "name=" << view.getName() << ",vtype=" << view.getType()
           << ",hidden=" << (view.isHidden() ? 1 : 0) << vwendl;
    stream << view.getProperties();
    return stream << " ---------------------------------";
}
