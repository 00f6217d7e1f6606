/*
 * Gives timeline locations their geography through GIS references held in the location's database.
 * positionKey finds the single reference to a manifold labelled "[position]". hasPosition,
 * getPosition and createPosition build on positionKey, while getManifold gathers every referenced
 * manifold into a caller's result. getGeoLabel walks the parent chain and joins the parts of
 * places whose "geoloc" property is "out". Each helper finds the location's database by the dbid
 * in its identifier.
 */
#include "timeline/model/logical_location.h"

#include "base/output_stream.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "gis/layer_codes.h"
#include "gis/node_label.h"
#include "timeline/model/application.h"
#include "timeline/model/visited_set.h"

#include <optional>

namespace {

// Marks a manifold as the location's position: createPosition gives new manifolds this label, and
// positionKey accepts only manifolds carrying it.
const wchar_t* const kPositionLabel = L"[position]";

int currentLanguage() { return ZuvApplication::getInstance(0)->getCurrentLanguage(); }

// The database is chosen by the dbid of the object's identifier alone.
ZuvDatabaseInstance& databaseOf(const ZuvObject& object) {
    return ZuvGetDatabaseGroup().findDatabase(object.getOId().getDbid());
}

// The key of the location's position manifold, when it has a position.
std::optional<int> positionKey(const ZuvObject& location) {
    // Without a valid identifier no database holds the location's references, so there is nothing
    // to look up.
    if (!location.getOId().isValid()) return std::nullopt;
    ZuvDatabaseInstance& database = databaseOf(location);
    const ZuvSourcedReferenceList references =
        database.collectReferences(location.getLocalOId(), ZUV_REF_GIS, false, false);
    // Zero references, or more than one, mean no position: a location with both an area and a
    // point, two references, counts as having none.
    if (references.size() != 1) return std::nullopt;
    const GISManifoldMap& manifolds = database.getGis().getManifolds();
    // The manifold is looked up in the GIS part of the location's own database.
    auto found = manifolds.find(references.front().getId());
    if (found == manifolds.end() || found->second.getLabel() != kPositionLabel) return std::nullopt;
    return found->first;
}

// What the place adds to a geographic label.
std::string geoLabelPart(const ZuvObject& place) {
    // A non-empty "geoloc.label" property wins; otherwise the name in the current language is
    // used, with what lies between '(' and ')' removed and the result trimmed.
    std::string part = place.getProperties().getText("geoloc.label");
    if (!part.empty()) return part;
    return VwWideToLocal(VwTrim(VwRemoveEnclosed(place.getName(currentLanguage()), L'(', L')')));
}

}  // namespace

bool ZuvLogicalLocation::hasPosition() const { return positionKey(*this).has_value(); }

bool ZuvLogicalLocation::getPosition(GISPoint& point) const {
    // Checking first means getManifold runs only for a location with exactly one reference, so the
    // one manifold gathered is the position.
    if (!hasPosition()) return false;
    GISManifold position;
    // The default bounding box is passed as the envelope, which makes getManifold skip its
    // envelope test and add every referenced manifold.
    getManifold(GISBoundingBox(), position);
    GISBoundingBox bounds;
    position.getBounds(bounds);
    point = bounds.getMin();
    return true;
}

int ZuvLogicalLocation::getFeatureType() const {
    ZuvPropertyValue value;
    if (!getProperties().get("location.ftype", value)) return 0;
    return value.getValue().toInt();
}

void ZuvLogicalLocation::setFeatureType(int featureType) {
    getProperties().set("location.ftype", ZuvPropertyValue(VwValue(featureType), true, true, true),
                        true);
}

void ZuvLogicalLocation::getManifold(const GISBoundingBox& envelope, GISManifold& result) const {
    VwTraceScope scope("\"ZuvLogicalLocation::getManifold\"", __FILE__, __LINE__, VwLevelDebug);
    const std::wstring name = getName(currentLanguage());
    VwFileLine(vwout(), __FILE__, __LINE__) << "name=" << VwWideToLocal(name) << vwendl;
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const ZuvSourcedReferenceList references =
        databaseOf(*this).collectReferences(getLocalOId(), ZUV_REF_GIS, false, false);
    for (const ZuvSourcedReference& reference : references) {
        try {
            ZuvDatabaseInstance& database = group.findDatabaseByUri(reference.getDatabaseName());
            // A reference to a key the GIS part lacks creates an empty manifold there instead of
            // failing.
            GISManifold& manifold = database.getGis().getOrCreateManifold(reference.getId());
            GISBoundingBox bounds;
            manifold.getBounds(bounds);
            // With a valid envelope, manifolds whose bounds are invalid (a freshly created empty
            // one) or lie outside it are skipped; an invalid envelope lets every manifold through.
            if (envelope.isValid() && (!bounds.isValid() || !bounds.intersects(envelope))) continue;
            VwFileLine(vwout(), __FILE__, __LINE__)
                << "add GIS object:" << VwWideToLocal(manifold.getLabel()) << vwendl;
            // The first object of a one-point manifold is relabelled with the location's name on
            // every call, changing the stored manifold itself.
            if (manifold.isPoint()) manifold.getEntries().front().getObject()->setLabel(name);
            result.addObject(&manifold, false);
        } catch (int) {
            // A reference into a database that is not open, or to a broken
            // manifold, adds nothing.
        }
    }
}

int ZuvLogicalLocation::createPosition(const GISPoint& point) {
    // The layer follows from the feature type (type to code to layer), so a feature type set
    // before this call decides the layer of the point.
    const int layer = GISLayerFromCode(GISFeatureTypeToCode(getFeatureType()));
    GISDbInstance& gis = databaseOf(*this).getGis();
    if (const std::optional<int> key = positionKey(*this)) {
        GISManifold& manifold = gis.getManifold(*key);
        // An existing position manifold with no objects is returned as it is, without placing the
        // point.
        if (manifold.getCount() == 0) return *key;
        GISObject* object = manifold.getEntries().front().getObject();
        // Only a node label takes the point; any other first object keeps its geometry but still
        // moves to the layer.
        if (auto* label = dynamic_cast<GISNodeLabel*>(object)) label->setPoint(point);
        object->setLayer(layer);
        manifold.setLayer(layer);
        gis.setModified();
        return *key;
    }
    // The GIS part is saved with the database: a new place must not be lost.
    gis.setModified();
    // Until the caller adds the GIS reference to this key, positionKey does not find it, and
    // another call would create a second manifold.
    const int key = gis.newManifold();
    GISManifold& manifold = gis.getManifold(key);
    manifold.setLabel(kPositionLabel);
    manifold.setLayer(layer);
    manifold.addObject(new GISNodeLabel(point, layer), true);
    return key;
}

bool ZuvLogicalLocation::isGeolocOut() const { return getProperties().getText("geoloc") == "out"; }

std::string ZuvLogicalLocation::getGeoLabel() const {
    std::string label;
    bool first = true;
    ZuvVisitedSet visited;
    // The visited set ends the walk at the first identifier seen twice, so a cycle in the parent
    // chain cannot loop forever.
    for (const ZuvObject* place = this; place != nullptr && visited.visit(place->getOId());
         place = place->getParent()) {
        // For a location A ("out", label "X") with parent B (not "out") and grandparent C ("out",
        // label "Y"), the label is "X, Y".
        if (place->getProperties().getText("geoloc") != "out") continue;
        // An empty part still counts: the next one follows its ", ".
        if (!first) label += ", ";
        label += geoLabelPart(*place);
        first = false;
    }
    return label;
}
