#include "timeline/views/view_width.h"

#include "timeline/views/event_table_items.h"
#include "timeline/views/time_scale.h"
#include "timeline/views/view.h"

#include <algorithm>
#include <vector>

namespace {

struct PlacedRuler {
    const GTimeScale* scale;
    int left;
};

// The width that the names of the group's items need, the group lying at the
// offset in the view; the rulers met are kept for their labels.
int widthForNames(GView& view, const GGroup& group, const GPoint& offset,
                  std::vector<PlacedRuler>& rulers) {
    int width = view.getWidth();
    for (const GGroupChild& child : group.getChildren()) {
        const GPoint at = offset + child.position;
        if (const auto* item = dynamic_cast<const GEventItem*>(child.element)) {
            width = std::max(width, item->viewWidthForName(view, at.x()));
        } else if (const auto* scale = dynamic_cast<const GTimeScale*>(child.element)) {
            rulers.push_back({scale, at.x()});
        } else if (const auto* inner = dynamic_cast<const GGroup*>(child.element)) {
            width = std::max(width, widthForNames(view, *inner, at, rulers));
        }
    }
    return width;
}

}  // namespace

// A name that lies whole in a view lies whole in a wider one, so names are
// asked once. A ruler made wider can show a new label, and the widening that
// one ruler asks for can cut a label of another: the rulers are asked in
// turn until each, last asked at the present width, has all its labels whole.
int GViewWidthForTexts(GView& view, int most) {
    std::vector<PlacedRuler> rulers;
    int width =
        std::min(widthForNames(view, view, GPoint(), rulers), std::max(most, view.getWidth()));
    std::size_t settled = 0;
    for (std::size_t i = 0; settled < rulers.size() && width < most; i = (i + 1) % rulers.size()) {
        const PlacedRuler& ruler = rulers[i];
        const int needed =
            ruler.left + ruler.scale->widthForLabels(view, width - ruler.left, most - ruler.left);
        settled = needed > width ? 1 : settled + 1;
        width = std::max(width, needed);
    }
    return width;
}
