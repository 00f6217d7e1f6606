/*
 * Stores, finds, replaces and erases the objects of a database instance, and derives positions,
 * time spans and sizes from them. Events, locations, pictures and the other kinds each live in
 * their own store, the last in one folder per object type, so lookups and removals branch by kind
 * the same way. Creating or adding erases whatever is displaced under the same identifier, keeping
 * the references to it, then rebuilds the newcomer's parent from the aggregation mirrors filed
 * against it. Erasing first unfiles the references the object holds, and when asked those to it,
 * then deletes it and notes the removal. Most changes call setModified. Class property values used
 * by objects are copied from the process-wide property manager into a database's own.
 */
#include "timeline/model/database_instance.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "dates/time_order.h"
#include "gis/geometry.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/model/filter.h"
#include "timeline/model/object_factory.h"
#include "timeline/model/property_manager.h"
#include "timeline/model/shapes.h"

#include <algorithm>
#include <memory>
#include <utility>

ZuvObject* ZuvDatabaseInstance::findObject(const ZuvUIdent& ident) {
    ZuvObject* object = findObjectQuietly(ident);
    // Unlike findObjectQuietly, a valid event identifier that finds nothing throws an int; other
    // kinds just give null.
    if (object == nullptr && ident.isValid() && ident.getBaseKind() == ZUV_EVENT) throw 0;
    return object;
}

bool ZuvDatabaseInstance::stores(const ZuvUIdent& ident) {
    const ZuvObject* object = findObjectQuietly(ident);
    // A stored object whose own identifier is invalid does not count as stored.
    return object != nullptr && object->getOId().isValid();
}

ZuvObject* ZuvDatabaseInstance::findObjectQuietly(const ZuvUIdent& ident) {
    // Events, locations and pictures have their own stores; every other base kind is looked up in
    // the folder of its object type, null when there is no such folder.
    if (!ident.isValid()) return nullptr;
    const int baseKind = ident.getBaseKind();
    if (baseKind == ZUV_EVENT) {
        return events_.get(ident.getLid());
    }
    if (baseKind == ZUV_LOCATION) return locations_.getLocation(ident.getLid());
    if (baseKind == ZUV_PICTURE) {
        MObject* mobject = mobjects_.find(ident.getLid());
        // A picture whose identifier is invalid is treated as absent.
        return mobject->getOId().isValid() ? mobject : nullptr;
    }
    auto folder = folders_.find(ZuvObjectTypeOf(baseKind));
    if (folder == folders_.end()) return nullptr;
    return folder->second.find(ident.getLocalIdent());
}

ZuvEvent& ZuvDatabaseInstance::getEvent(int lid) {
    ZuvObject* event = events_.get(lid);
    // Throws an int when the lid holds no event.
    if (event == nullptr) throw 0;
    return static_cast<ZuvEvent&>(*event);
}

void ZuvDatabaseInstance::collectObjects(ZuvObjectMap& objects, int kind, bool rootsOnly) {
    auto take = [&objects, rootsOnly](ZuvObject* object, bool always) {
        // The map is keyed by identifier, so an object met twice is kept once. Objects of the work
        // folder are taken even when only roots are asked for.
        if (always || !rootsOnly || object->isTopLevel()) objects[object->getOId()] = object;
    };
    // ZUV_ANY takes locations, events and every folder; any other kind takes only its own store.
    if (kind == ZUV_LOCATION || kind == ZUV_ANY) {
        for (const auto& entry : locations_.getLocations()) take(entry.second, false);
    }
    if (kind == ZUV_EVENT || kind == ZUV_ANY) {
        for (const auto& entry : events_) take(entry.second, false);
    }
    const int type = ZuvObjectTypeOf(kind);
    for (const auto& [folderType, folder] : folders_) {
        if (kind != ZUV_ANY && folderType != type) continue;
        for (const auto& entry : folder.getObjects()) {
            take(entry.second, folderType == ZUV_TYPE_WORK);
        }
    }
}

void ZuvDatabaseInstance::collectObjects(ZuvObjectMap& objects, const ZuvFilter& filter,
                                         bool rootsOnly) {
    // As above, but every object must also pass the filter; locations are not walked here.
    auto take = [&](ZuvObject* object, bool always) {
        if ((always || !rootsOnly || object->isTopLevel()) && filter.match(object, false)) {
            objects[object->getOId()] = object;
        }
    };
    for (const auto& entry : events_) take(entry.second, false);
    for (const auto& [type, folder] : folders_) {
        for (const auto& entry : folder.getObjects()) take(entry.second, type == ZUV_TYPE_WORK);
    }
}

int ZuvDatabaseInstance::nextEventLid() const { return ZuvNextLocalId(events_); }

void ZuvDatabaseInstance::storeEvent(int lid, ZuvEvent* event) {
    // put gives back what the lid held before, which is deleted unless it is this very event, so
    // storing an event twice does not free it.
    ZuvObject* displaced = events_.put(lid, event);
    if (displaced != event) delete displaced;
}

bool ZuvDatabaseInstance::eraseDisplaced(const ZuvUIdent& ident, const ZuvObject* newcomer) {
    // Only an object that stores() confirms, and that is not the newcomer itself, is erased.
    // References to it are kept, so its referrers can give the newcomer its parent.
    if (!stores(ident) || findObjectQuietly(ident) == newcomer) return false;
    eraseObject(ident.getLocalIdent(), false);
    return true;
}

ZuvObject* ZuvDatabaseInstance::createObject(const ZuvUIdent& ident) {
    // Anything stored under the identifier goes first, together with the references it held.
    eraseDisplaced(ident, nullptr);
    ZuvUIdent id = ident;
    ZuvObject* object = nullptr;
    int storedId = 0;
    if (ident.getKind() == ZUV_EVENT) {
        // An event without a valid identifier gets the next free lid of this database; storedId
        // then makes the identifier final below.
        if (!id.isValid()) {
            id = ZuvUIdent(dbid_, nextEventLid(), ZUV_EVENT);
            storedId = id.getLid();
        }
        auto* event = new ZuvEvent(id.getLid(), id.getDbid());
        storeEvent(id.getLid(), event);
        object = event;
    } else if (ident.getKind() == ZUV_LOCATION) {
        auto* location = new ZuvLogicalLocation(id.getLid(), id.getDbid());
        // The store gives the lid the location was filed under, and the identifier is rewritten
        // with it.
        storedId = locations_.addLocation(location);
        object = location;
    } else {
        // Other kinds come from the object factory. A GIS object is returned unstored, and a
        // refusal by addObject (lid 0) makes the result null, since addObject has deleted it.
        object = ZuvCreateObject(id);
        if (object->getType() != ZUV_TYPE_GIS) {
            storedId = addObject(object);
            if (storedId == 0) object = nullptr;
        }
    }
    // storedId stays 0 for an event that came with a valid identifier, which keeps it unchanged.
    if (object != nullptr && storedId != 0) {
        id = ZuvUIdent(id.getDbid(), storedId, id.getKind());
        object->setOId(id);
    }
    // The parent comes from the aggregation mirrors filed under the identifier, which survived the
    // displacement.
    if (object != nullptr) setParentFromReferrers(*object, ownTarget(id.getLocalIdent()));
    setModified();
    return object;
}

int ZuvDatabaseInstance::addObject(ZuvObject* raw) {
    // Refused or not, the object is ours: what is not stored is deleted.
    std::unique_ptr<ZuvObject> object(raw);
    const int type = object->getType();
    // Events, locations and GIS objects are stored by other paths; for them 0 is returned and the
    // unique_ptr deletes the object.
    if (type == ZUV_TYPE_EVENT || type == ZUV_TYPE_LOCATION || type == ZUV_TYPE_GIS) return 0;
    eraseDisplaced(object->getOId(), object.get());
    // release happens inside the call, so the store takes ownership whatever it returns.
    const int id = type == ZUV_TYPE_MOBJECT ? mobjects_.add(static_cast<MObject*>(object.release()))
                                            : getFolder(type).add(object.release());
    if (id != 0) setModified();
    return id;
}

int ZuvDatabaseInstance::addLocation(ZuvLogicalLocation& location) {
    // A copy is stored, not the argument, and its lid comes from the store.
    const bool displaced = eraseDisplaced(location.getOId(), nullptr);
    const int lid = locations_.addLocationCopy(location);
    // A parent taken from what the displaced location's holders held went with it.
    if (displaced)
        setParentFromReferrers(*locations_.getLocation(lid),
                               ownTarget(location.getOId().getLocalIdent()));
    return lid;
}

bool ZuvDatabaseInstance::modifyObject(const ZuvUIdent& ident, const ZuvObject& source) {
    if (ident.getKind() == ZUV_EVENT) {
        auto found = events_.find(ident.getLid());
        if (found == events_.end()) {
            VwGetMessageSink()->error("Invalid event identifier.", 0);
            return false;
        }
        // Assigned through the ZuvObject base, so only that part of the stored event is taken from
        // source.
        static_cast<ZuvObject&>(*found->second) = source;
        setModified();
        return true;
    }
    // Locations and pictures defer to their stores, whose result is returned; neither path calls
    // setModified here.
    if (ident.getKind() == ZUV_LOCATION) return locations_.replaceLocation(ident.getLid(), source);
    if (ident.getKind() == ZUV_PICTURE) {
        // A picture source that is not an MObject falls through to the generic path.
        if (const auto* mobject = dynamic_cast<const MObject*>(&source)) {
            return mobjects_.update(ident.getLid(), *mobject);
        }
    }
    // Events returned earlier, so findObject throws for none here; null means no such object.
    ZuvObject* object = findObject(ident);
    if (object == nullptr) {
        VwGetMessageSink()->error("ZuvDatabaseInstance::modifyObject: Unsupported object kind.", 0);
        return false;
    }
    *object = source;
    setModified();
    return true;
}

int ZuvDatabaseInstance::addEvent(ZuvEvent& event) {
    VwTraceScope scope("ZuvDatabaseInstance::addEvent", __FILE__, __LINE__, VwLevelDebug);
    VwFileLine(vwout(), __FILE__, __LINE__) << "ev=\"" << event << "\" " << vwendl;
    // An event without a valid identifier gets the next lid, written back into the caller's event.
    if (!event.getOId().isValid()) event.setOId(ZuvUIdent(dbid_, nextEventLid(), ZUV_EVENT));
    const bool displaced = eraseDisplaced(event.getOId(), nullptr);
    const int lid = event.getOId().getLid();
    // A copy is stored; the caller keeps its own event.
    auto* stored = new ZuvEvent(event);
    storeEvent(lid, stored);
    // A parent taken from what the displaced event's holders held went with it.
    if (displaced) setParentFromReferrers(*stored, ownTarget(stored->getLocalOId()));
    setModified();
    return lid;
}

void ZuvDatabaseInstance::setEvent(int lid, const ZuvEvent& event) {
    ZuvObject* stored = events_.get(lid);
    if (stored == nullptr) {
        VwGetMessageSink()->error("Invalid event identifier.", 0);
        return;
    }
    *stored = event;
    setModified();
}

void ZuvDatabaseInstance::removeEvent(int lid) {
    eraseObject(ZuvLocalIdent(lid, ZUV_EVENT), false);
}

void ZuvDatabaseInstance::deleteObject(const ZuvUIdent& ident, bool removeReferences) {
    VwTraceScope scope("\"ZuvDatabaseInstance::deleteObject\"", __FILE__, __LINE__, VwLevelDebug);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "oid=" << ident << ",remove_references=" << (removeReferences ? "true" : "false")
        << vwendl;
    // With references removed, a relation goes tie by tie through undoTiesOf, whose last undoing
    // erases it; only a relation with no tie is erased directly.
    if (removeReferences && ident.getKind() == ZUV_RELATION && undoTiesOf(ident.getLid())) return;
    eraseObject(ident.getLocalIdent(), removeReferences);
}

void ZuvDatabaseInstance::eraseObject(const ZuvLocalIdent& ident, bool dropReferencesTo) {
    // References to the object go first when asked, then those it holds, so no mirror or relation
    // tie is left naming a deleted holder.
    if (dropReferencesTo) removeReferencesTo(ident);
    dropReferencesHeldBy(ident);
    // The removal is noted while removals are kept, checked before the object goes, since
    // afterwards stores() would say no.
    if (keepsRemovals_ && stores(ZuvUIdent(dbid_, ident))) {
        removals_.removed.emplace_back(dbid_, ident);
    }
    const int lid = ident.getLid();
    switch (ident.getKind()) {
        case ZUV_EVENT:
            // erase hands back the event, which is deleted here, and its position under parent 0
            // goes with it.
            delete events_.erase(lid);
            removePosition(lid);
            break;
        case ZUV_LOCATION:
            locations_.removeLocation(lid);
            break;
        case ZUV_PICTURE:
            mobjects_.remove(lid);
            break;
        default:
            getFolder(ZuvObjectTypeOf(ident.getKind())).remove(lid);
    }
    setModified();
}

int ZuvDatabaseInstance::getPosition(int parentId, int lid) const {
    auto parent = positions_.find(parentId);
    // -1 means no position under that parent.
    if (parent == positions_.end()) return -1;
    auto found = parent->second.find(lid);
    return found == parent->second.end() ? -1 : found->second;
}

bool ZuvDatabaseInstance::removePosition(int lid) {
    // Only the position under parent 0 is erased, whatever parent the lid had.
    positions_[0].erase(lid);
    return true;
}

int ZuvDatabaseInstance::getLastPosition(int parentId) const {
    int last = 0;
    auto parent = positions_.find(parentId);
    // 0 when the parent has no positions, so the first event placed gets 1.
    if (parent == positions_.end()) return last;
    for (const auto& entry : parent->second) last = std::max(last, entry.second);
    return last;
}

bool ZuvDatabaseInstance::isPlaced(int lid) const {
    return std::any_of(positions_.begin(), positions_.end(),
                       [lid](const auto& parent) { return parent.second.count(lid) != 0; });
}

void ZuvDatabaseInstance::placeEvents() {
    // Unplaced events are appended under parent 0 after the highest position there, in the order
    // events_ is walked. Example: with positions 1 and 4 taken, two unplaced events get 5 and 6.
    int last = getLastPosition(0);
    for (const auto& entry : events_) {
        if (!isPlaced(entry.first)) setPosition(0, entry.first, ++last);
    }
}

EventTime ZuvDatabaseInstance::getTimeSpan(ZuvTimeUnit unit) {
    // Starts unknown at both ends and widens with the time of every event and folder object;
    // locations and pictures are not counted.
    EventTime span("[?;?]");
    for (const auto& entry : events_) span.extend(std::as_const(*entry.second).getWhen(), unit);
    for (const auto& folder : folders_) {
        for (const auto& entry : folder.second.getObjects()) {
            span.extend(std::as_const(*entry.second).getWhen(), unit);
        }
    }
    return span;
}

void ZuvDatabaseInstance::autoSize() {
    VwTraceScope scope("ZuvDatabaseInstance::autoSize", __FILE__, __LINE__, VwLevelDebug);
    VwFileLine(vwout(), __FILE__, __LINE__) << vwendl;
    // Every object is sized first, so the death rule below reads parents whose ends are already
    // final.
    for (const auto& entry : events_) entry.second->autoSize(true, false);
    for (const auto& folder : folders_) {
        for (const auto& entry : folder.second.getObjects()) entry.second->autoSize(true, false);
    }
    // An event that ends with a death ends when its parent ends, unless the
    // parent ends before the event begins (a person whose last known date is
    // the birth, before a title's start): the event then keeps its own end,
    // open until the death not known, rather than run backwards.
    for (const auto& entry : events_) {
        const EventTime& when = std::as_const(*entry.second).getWhen();
        // Only events that are not punctual and whose end bound carries the death modifier are
        // adjusted.
        if (when.isPunctual(ZuvTimeUnit::NONE) ||
            when.getBound(1).getModifier() != ZuvTimeModifier::MOD_DEATH) {
            continue;
        }
        const ZuvObject* parent = entry.second->getParent();
        if (parent == nullptr) continue;
        // The parent's end is the last bound of its time.
        const ZuvTime parentEnd = parent->getWhen().getLast().getTime();
        const ZuvTime& start = when.getBound(0);
        // A start without precision cannot be compared, so the event then always takes its
        // parent's end.
        if (start.getPrecision() != ZuvTimePrecision::NONE && ZuvEndsBefore(parentEnd, start)) {
            continue;
        }
        entry.second->getWhen().getBound(1) = parentEnd;
    }
}

void ZuvDatabaseInstance::collectPositions(ZuvShapeCollection& shapes, const GISBoundingBox& box) {
    for (const auto& [lid, event] : events_) {
        // Only the location references the event itself holds are read, not those of its children.
        const ZuvSourcedReferenceList locations =
            collectReferences(event->getLocalOId(), ZUV_REF_LOC, false, false);
        // An event with more than one location is reported and left off the map.
        if (locations.size() > 1) {
            VwGetMessageSink()->error(
                "Event \"" + VwWideToLocal(event->getName(0)) + "\" has several location.", 0);
            continue;
        }
        if (locations.empty()) continue;
        const ZuvObject* location =
            findObject(ZuvUIdent(dbid_, locations[0].getId(), ZUV_LOCATION));
        GISPoint point;
        if (location != nullptr && location->getPosition(point) && box.contains(point)) {
            shapes.addPoint(ZuvPointShape(event, point));
        }
    }
    // Locations add their own points after the events.
    locations_.collectPositions(shapes, box);
}

void ZuvDatabaseInstance::collectMObjects(const ZuvUIdent& ident, std::vector<MObject*>& mobjects) {
    // The vector is cleared first, then gets one entry per picture reference, in filing order.
    mobjects.clear();
    for (const ZuvSourcedReference& reference :
         collectReferences(ident.getLocalIdent(), ZUV_REF_MOBJ, false, false)) {
        mobjects.push_back(mobjects_.find(reference.getId()));
    }
}

void ZuvDatabaseInstance::collectLocations(const ZuvUIdent& ident,
                                           std::vector<ZuvObject*>& locations) {
    // Cleared first, then one entry per location reference, in filing order.
    locations.clear();
    for (const ZuvSourcedReference& reference :
         collectReferences(ident.getLocalIdent(), ZUV_REF_LOC, false, false)) {
        locations.push_back(locations_.getLocation(reference.getId()));
    }
}

namespace {

// A class of `manager` made after the process-wide one of that name.
ZuvPropertyClass& copyClassDefinition(ZuvPropertyManager& manager, const std::string& name,
                                      const ZuvPropertyClass& global) {
    // The class is registered under the same name in this manager, with the global's group and
    // flags, and is always made an enumeration; the global's value names are copied after.
    ZuvPropertyClass copy(manager.registerName(name, false), global.getGroup(), global.isReadonly(),
                          global.isPersistent(), global.isInternal(), global.getClassName(),
                          ZUV_PROPERTY_ENUMERATION);
    copy.getNames() = global.getNames();
    manager.getClasses().add(name, copy);
    // add files a copy, so the class is fetched back from the manager to return the stored one.
    return manager.getClasses().getClass(name);
}

}  // namespace

void ZuvRegisterClassValues(const ZuvObject* object, ZuvPropertyManager& manager) {
    ZuvPropertyValue classValue;
    // An object without a class property adds nothing.
    if (object == nullptr || !object->getProperties().get("class", classValue)) return;
    const ZuvPropertyManager& globalManager = *ZuvPropertyManager::instance();
    const ZuvPropertyClass& globalClass = globalManager.getClasses().getClass("class");
    const ZuvPropertyClass& globalSub = globalManager.getClasses().getClass("sub-class");
    // Both definitions are made together, the first time class is missing, and sub-class takes
    // class as its parent.
    if (!manager.getClasses().has("class")) {
        copyClassDefinition(manager, "class", globalClass);
        copyClassDefinition(manager, "sub-class", globalSub).setPid(globalClass.getId());
    }
    const std::string& value = classValue.getValue().asString();
    // A value this manager already knows is not added again.
    if (manager.getIdByShortName(value) != 0) return;
    const int globalId = globalClass.getValueIdByName(value, &globalManager);
    // A value unknown to the global class is skipped.
    if (globalId == 0) return;
    int objectKind = 0;
    int parentKind = 0;
    globalClass.findEnumOfValue(globalId, objectKind, parentKind);
    ZuvPropertyClass& ownClass = manager.getClasses().getClass("class");
    const int ownId = ownClass.addValue(value, objectKind, parentKind, 0, &manager);
    ownClass.getValueNames(ownId) = globalClass.getValueNames(globalId);
    ZuvPropertyClass& ownSub = manager.getClasses().getClass("sub-class");
    // Each sub-class value of the global value is added under the own value, by the short name
    // split from its qualified global name, with its value names.
    for (int subId : globalSub.getSubEnumValues(globalId)) {
        int owner = 0;
        std::string subName;
        ZuvSplitQualifiedName(globalManager.getName(subId), owner, subName);
        const int ownSubId = ownSub.addValue(subName, 0, 0, ownId, &manager);
        ownSub.getValueNames(ownSubId) = globalSub.getValueNames(subId);
    }
}

void ZuvDatabaseInstance::registerClasses(ZuvPropertyManager& manager) const {
    // Events and folder objects only; locations and pictures register nothing.
    for (const auto& entry : events_) ZuvRegisterClassValues(entry.second, manager);
    for (const auto& folder : folders_) {
        for (const auto& entry : folder.second.getObjects()) {
            ZuvRegisterClassValues(entry.second, manager);
        }
    }
}
