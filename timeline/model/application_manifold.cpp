/*
 * Gathers the GIS objects of locations into a manifold. Without `rec`, getManifold walks a
 * location and, through its location references, every location below it, each only once because a
 * visited set is shared across the walk. With `rec`, it first works out a search box from the
 * location's own objects when the box given is not valid and writes it back to the caller, then
 * climbs to the topmost parent through getParentLocIntersec and gathers that parent's tree with
 * the box. getManifold2 gathers the location's own objects, then those of every other location of
 * every open database, with the same box. Each entry point clears the manifold first only when
 * asked.
 */
#include "timeline/model/application.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "gis/manifold.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/reference.h"
#include "timeline/model/visited_set.h"

namespace {

// Half-width of the box given to a single-point location: a point at (10, 5) gets the box from
// (9.8, 4.8) to (10.2, 5.2).
constexpr double kSinglePointMargin = 0.2;

// Only a location or a location reference in a database with a dbid other than 0 has objects to
// gather; for any other identifier the callers return with nothing added.
bool isLocationIdent(const ZuvUIdent& ident) {
    return ident.getDbid() != 0 &&
           (ident.getKind() == ZUV_LOCATION || ident.getKind() == ZUV_LOCREF);
}

// The location itself, whichever of its two kinds the identifier carries: the
// key under which a walk remembers it.
ZuvUIdent locationIdent(const ZuvUIdent& ident) {
    return ZuvUIdent(ident.getDbid(), ident.getLid(), ZUV_LOCATION);
}

// getDatabase reports and throws the integer 0 when the dbid is not open.
ZuvLogicalLocation& locationOf(ZuvDatabaseGroup& group, const ZuvUIdent& ident) {
    return *group.getDatabase(ident.getDbid()).getLocationDatabase().getLocation(ident.getLid());
}

// A location on one point still gets an area to search around it.
GISBoundingBox boundsOf(const GISManifold& manifold) {
    GISBoundingBox bounds;
    manifold.getBounds(bounds);
    // A box that is not valid is returned unchanged, and so is any box covering more than one
    // point.
    if (bounds.isValid() && bounds.isPoint()) {
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "Location is a single location. Set a default bound." << vwendl;
        const GISPoint& point = bounds.getMin();
        bounds = GISBoundingBox(
            GISPoint(point.getX() - kSinglePointMargin, point.getY() - kSinglePointMargin),
            GISPoint(point.getX() + kSinglePointMargin, point.getY() + kSinglePointMargin));
    }
    return bounds;
}

void clearManifold(GISManifold& manifold) {
    VwFileLine(vwout(), __FILE__, __LINE__) << "Clear manifold." << vwendl;
    manifold.clear();
}

// The location's GIS objects and, through its location references, those of
// the locations below it; each location once, however the references loop.
void collectLocationManifold(ZuvDatabaseGroup& group, const ZuvUIdent& ident,
                             const GISBoundingBox& box, GISManifold& manifold, bool clear,
                             ZuvVisitedSet& visited) {
    // The trace names getManifold, the public method this walk serves, at every level of
    // recursion.
    VwTraceScope trace("\"ZuvApplication::getManifold\"", __FILE__, __LINE__, 100);
    VwFileLine(vwout(), __FILE__, __LINE__) << "id=" << ident << ",rec=false" << vwendl;
    // Only the first call may clear: recursive calls pass false, so children add to what their
    // parent gathered.
    if (clear) clearManifold(manifold);
    // visit answers false for a location already seen in this walk, which ends reference cycles;
    // the key is the LOCATION form, so a LOCREF and its location count once.
    if (!isLocationIdent(ident) || !visited.visit(locationIdent(ident))) return;
    ZuvDatabaseInstance& database = group.getDatabase(ident.getDbid());
    database.getLocationDatabase().getLocation(ident.getLid())->getManifold(box, manifold);
    VwFileLine(vwout(), __FILE__, __LINE__) << "Get GIS for child locations..." << vwendl;
    // The references held by the location itself, of kind ZUV_REF_LOC, are the links to the
    // locations below it.
    const ZuvLocalIdent holder(ident.getLid(), ZUV_LOCATION);
    for (const ZuvReference& reference :
         database.collectReferences(holder, ZUV_REF_LOC, false, false)) {
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "Get for child: " << reference.getUIdent(false) << vwendl;
        // A reference into a database that is not open is skipped, so the recursion never reaches
        // getDatabase's throw for it.
        if (reference.isDatabaseOpen()) {
            collectLocationManifold(group, reference.getUIdent(true), box, manifold, false,
                                    visited);
        }
    }
}

}  // namespace

void ZuvApplication::getManifold(const ZuvUIdent& ident, GISBoundingBox& box, GISManifold& manifold,
                                 bool clear, bool rec) {
    // Without `rec` this set spans the whole walk; with `rec` only the bounds pass uses it,
    // because getParentLocIntersec makes a fresh call.
    ZuvVisitedSet visited;
    if (!rec) {
        collectLocationManifold(databaseGroup, ident, box, manifold, clear, visited);
        return;
    }
    VwTraceScope trace("\"ZuvApplication::getManifold\"", __FILE__, __LINE__, 100);
    VwFileLine(vwout(), __FILE__, __LINE__) << "id=" << ident << ",rec=true" << vwendl;
    if (clear) clearManifold(manifold);
    if (!isLocationIdent(ident)) return;
    // With no valid box, the box becomes the bounds of the tree's own objects, gathered with a
    // default box into a scratch manifold and written back through `box`.
    if (!box.isValid()) {
        VwFileLine(vwout(), __FILE__, __LINE__) << "Evaluate location bounds..." << vwendl;
        GISManifold own;
        collectLocationManifold(databaseGroup, ident, GISBoundingBox(), own, false, visited);
        box = boundsOf(own);
        own.clear();
    }
    // The objects added come from the tree of the topmost parent, not only from this location.
    getParentLocIntersec(ident, manifold, box);
}

void ZuvApplication::getManifold2(const ZuvUIdent& ident, GISBoundingBox& box,
                                  GISManifold& manifold, bool clear) {
    VwTraceScope trace("\"ZuvApplication::getManifold2\"", __FILE__, __LINE__, 100);
    VwFileLine(vwout(), __FILE__, __LINE__) << "id=" << ident << vwendl;
    if (clear) clearManifold(manifold);
    if (!isLocationIdent(ident)) return;
    // The location's own objects come first, so that their bounds can stand in for a missing box.
    locationOf(databaseGroup, ident).getManifold(box, manifold);
    const GISBoundingBox bounds = boundsOf(manifold);
    if (!box.isValid()) box = bounds;
    // The starting location is skipped because its objects were added already; all others use the
    // same box.
    for (auto& [dbid, database] : databaseGroup.getDatabases()) {
        for (const auto& [lid, location] : database.getLocationDatabase().getLocations()) {
            if (dbid == ident.getDbid() && lid == ident.getLid()) continue;
            location->getManifold(box, manifold);
        }
    }
}

void ZuvApplication::getParentLocIntersec(const ZuvUIdent& ident, GISManifold& manifold,
                                          const GISBoundingBox& box) {
    VwTraceScope trace("\"ZuvApplication::getParentLocIntersec\"", __FILE__, __LINE__, 100);
    VwFileLine(vwout(), __FILE__, __LINE__) << "id=" << ident << vwendl;
    // Climbs parent links to the last ancestor reached; a missing object ends the climb, and the
    // visited set stops a parent loop.
    ZuvUIdent top = locationIdent(ident);
    ZuvVisitedSet visited;
    for (ZuvObject* object = databaseGroup.getObject(top);
         object != nullptr && visited.visit(object->getOId()); object = object->getParent()) {
        top = object->getOId();
    }
    GISBoundingBox area = box;
    // getManifold takes the box by non-const reference, so a copy is passed; it clears the
    // manifold before gathering.
    getManifold(top, area, manifold, true, false);
}
