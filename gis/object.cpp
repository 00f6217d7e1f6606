/*
 * Gives the base object its defaults: nothing to resolve, an empty label, and a print that shows
 * the id, the address and the kind. The kind legend pairs each number of GISObjectKind with a
 * name.
 */
#include "gis/object.h"

bool GISObject::resolveReferences(GISObjectMap& /*objects*/) { return true; }

const std::wstring& GISObject::getLabel() const {
    static const std::wstring noLabel;
    return noLabel;
}

void GISObject::print(std::ostream& stream, const std::string& indent) const {
    stream << indent << "[GIS Object (" << id_ << ") ths=" << static_cast<const void*>(this)
           << ", kind=" << getKind() << "]";
}

std::ostream& operator<<(std::ostream& stream, const GISObject& object) {
    object.print(stream, "");
    return stream;
}

void GISPrintKindLegend(std::ostream& stream) {
    stream << "0: NONE, 1: TEXT, 2: CHAIN(RU), 3: RING, 4: STRING(LS), 5: NODE(NE), "
              "6: NODE LABEL(NL), 7: MANIFOLD(MF)";
}
