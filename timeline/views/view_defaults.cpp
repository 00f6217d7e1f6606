/*
 * Creates or reuses a workspace view slot keyed by type, then by number, and gives it the type as
 * both name and type. It then writes the default property pairs for that type. Event views also
 * get an overview cache remapped to the database group unless the workspace is staged. Geographic
 * views also set profile colour 1 to white. Any other type gets only its name and type.
 */
#include "timeline/views/workspace.h"

#include "dates/calendar_registry.h"
#include "timeline/model/color.h"
#include "timeline/model/database_group.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/time_unit.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Defaults = std::vector<std::pair<std::string, std::string>>;

// Event views: the settings that the overview cache and the drawing read.
Defaults eventViewDefaults() {
    // Built on every call because it reads shared state: sf asks centuryByDecade, which builds
    // that unit if needed (16 with the shown table), and tu is DECADE's integer value.
    return {
        {"sort-criteria", "none"},
        {"tu", std::to_string(static_cast<int>(ZuvTimeUnit::DECADE))},
        {"sf", std::to_string(GTimeUnit::centuryByDecade()->getMinSubDivisionWidth())},
        {"style", "1"},
        {"grid", "true"},
        {"cent", "true"},
        {"label", "true"},
        {"period", "true"},
        {"cperiod", "true"},
        {"calendar", ZuvCalendarOfType(ZuvCalendarType::Gregorian)->getName()},
        {"font-lb", "----roman.arial+14+6"},
        {"font-lbe", "*---roman.arial+14+6"},
        {"font-tl", "----roman.elite+8+4"},
        {"font-dtl", "----roman.elite+10+6"},
        {"font-bg", "----roman.papyrus+14+8"},
        {"rh", "20"},
    };
}

const Defaults& timelineViewDefaults() {
    // Built once, on the first call, because its values are fixed strings.
    static const Defaults defaults = {
        {"font-mtl", "----roman.elite+8+4"},
        {"hzoom-f", "1"},
        {"vzoom-f", "1"},
        {"hzoom", "true"},
        {"vzoom", "false"},
        {"get-links", "true"},
        {"follow-links", "false"},
        {"follow-child", "true"},
        {"scale", "true"},
        {"style", "thin"},
        {"bg-color", "RGB(234,234,234)"},
        {"tl-color", "RGB(128,255,0)"},
        {"lb-bg-color", ""},
        {"widget-color", "RGB(0,128,0)"},
    };
    return defaults;
}

const Defaults& geographicViewDefaults() {
    static const Defaults defaults = {
        {"hzoom-f", "1"},
        {"vzoom-f", "1"},
        {"hzoom", "true"},
        {"vzoom", "true"},
        {"bg-color", "RGB(234,234,234)"},
    };
    return defaults;
}

void setDefaults(ZuvWorkspaceView& view, const Defaults& defaults) {
    // Properties are set in list order.
    for (const auto& [name, value] : defaults) view.setProperty(name, value);
}

}  // namespace

ZuvWorkspaceView& ZuvWorkspace::addView(const ZuvViewKey& key) {
    const std::string& type = key.getName();
    // operator[] builds a default view when the key is new; for an existing key the same view is
    // reused and its defaults are set on it again.
    ZuvWorkspaceView& view = views_[type][key.getNumber()];
    view.setName(type);
    view.setType(type);
    if (type == "evv") {
        setDefaults(view, eventViewDefaults());
        // The cache is created under the same key as the view.
        if (!staged_) ZuvOVCacheRepository::getInstance()->create(key).remap(ZuvGetDatabaseGroup());
    } else if (type == "tlv") {
        setDefaults(view, timelineViewDefaults());
    } else if (type == "gev") {
        setDefaults(view, geographicViewDefaults());
        view.getProfile().setColor(1, ZuvColor("RGB(255,255,255)"));
    }
    return view;
}
