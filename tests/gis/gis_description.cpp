/*
 * Turns a GISDbInstance into text that depends only on its data: first the instance id, then the
 * top container's entries, then each manifold with its key, id, layer, label and entries.
 * describeObject writes one line per entry. Only an owned object adds its geometry and its nested
 * entries, indented two more spaces, so an object reached by reference shows only its identity and
 * a shared object is spelt out once.
 */
#include "gis_description.h"

#include "base/text_transcoding.h"
#include "gis/chain.h"
#include "gis/line_string.h"
#include "gis/node_label.h"
#include "gis/text.h"

#include <limits>
#include <sstream>

namespace {

// Declared ahead because this function and describeObject call each other to walk nested
// containers.
void describeEntries(std::ostream& out, const GISContainer& container, const std::string& indent);

void describeObject(std::ostream& out, const GISObject& object, bool owned,
                    const std::string& indent) {
    out << indent << (owned ? "owns " : "refers to ") << "kind " << object.getKind() << " id "
        << object.getId() << " layer " << object.getLayer() << " label \""
        << VwWideToLocal(object.getLabel()) << "\"";
    if (!owned) {
        out << "\n";
        return;
    }
    if (const auto* text = dynamic_cast<const GISText*>(&object)) {
        out << " at " << text->getPosition() << " \"" << VwWideToLocal(text->getText()) << "\"";
    } else if (const auto* label = dynamic_cast<const GISNodeLabel*>(&object)) {
        out << " at " << label->getPoint();
    } else if (const auto* line = dynamic_cast<const GISLineString*>(&object)) {
        for (const GISPoint& point : line->getPointList()) out << " " << point;
    }
    out << "\n";
    if (const auto* container = dynamic_cast<const GISContainer*>(&object)) {
        describeEntries(out, *container, indent + "  ");
    }
}

void describeEntries(std::ostream& out, const GISContainer& container, const std::string& indent) {
    for (const GISContainerEntry& entry : container.getEntries()) {
        describeObject(out, *entry.getObject(), entry.isOwned(), indent);
    }
}

}  // namespace

std::string describeGis(const GISDbInstance& instance) {
    std::ostringstream out;
    // max_digits10 prints each double with enough digits to tell it from every other double, so
    // 0.1 + 0.2 shows as 0.30000000000000004 and any loss in a round trip shows up.
    out.precision(std::numeric_limits<double>::max_digits10);
    out << "gis " << instance.getId() << "\n";
    describeEntries(out, instance.getContainer(), "  ");
    for (const auto& [key, manifold] : instance.getManifolds()) {
        out << "manifold " << key << " id " << manifold.getId() << " layer " << manifold.getLayer()
            << " label \"" << VwWideToLocal(manifold.getLabel()) << "\"\n";
        describeEntries(out, manifold, "  ");
    }
    return out.str();
}
