/*
 * Evaluates filters against timeline objects. ZuvGetFilterAttribute turns a named attribute of an
 * object into a pattern (text, date or object identifier), which a property filter passes, with
 * its own pattern, to its operator. The childs, relation and relation-from filters, and non-strict
 * groups, first walk the aggregated children depth-first and stop at the first match. A Visited
 * set is shared across that walk, and an object it refuses is not tried again. Groups combine
 * their members' answers by "and" or "or".
 */
#include "timeline/model/filters.h"

#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/media_object.h"
#include "timeline/model/object.h"
#include "timeline/model/picture_metadata.h"
#include "timeline/model/property_manager.h"
#include "timeline/model/reference.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Every database lookup in this file goes through the group of application instance 0.
ZuvDatabaseGroup& databaseGroup() { return ZuvApplication::getInstance(0)->getDatabaseGroup(); }

// The references the object holds; none when its database is not open.
ZuvReferenceSpan heldReferences(const ZuvObject& object) {
    // Catching the int keeps a closed database from ending a filter walk; the match just sees no
    // children or links.
    try {
        return databaseGroup().getReferences(object.getOId());
    } catch (int) {
        return {};
    }
}

// The first aggregated child (in reference order) for which `matchChild`
// answers an object.
ZuvObject* firstAggregatedMatch(const ZuvObject& object,
                                const std::function<ZuvObject*(ZuvObject*)>& matchChild) {
    // Children are tried in reference order and the first non-null answer wins, so later children
    // are not tried at all.
    for (const ZuvReference& reference : heldReferences(object)) {
        // Only aggregation references count as children; plain links are left to matchLinked.
        if (!reference.isAggregation()) continue;
        ZuvObject* child = reference.getObject();
        if (child == nullptr) continue;
        if (ZuvObject* found = matchChild(child)) return found;
    }
    return nullptr;
}

void setPropertyAttribute(const ZuvObject& object, const std::string& name,
                          ZuvFilterPattern& pattern) {
    const ZuvPropertyBag& properties = object.getProperties();
    ZuvPropertyValue value;
    // A missing property gives empty text rather than leaving the pattern with its earlier kind
    // and value.
    if (!properties.get(name, value)) {
        pattern.setText(std::string());
    } else if (name == "sub-class") {
        ZuvPropertyValue objectClass;
        properties.get("class", objectClass);
        pattern.setText("class::" + objectClass.getValue().asString() +
                        "::" + value.getValue().asString());
    } else {
        // Other properties give "name::value", e.g. "colour::red".
        pattern.setText(name + "::" + value.getValue().asString());
    }
}

void setLocationAttribute(const ZuvObject& object, ZuvFilterPattern& pattern) {
    const ZuvUIdent& ident = object.getOId();
    const ZuvSourcedReferenceList locations =
        databaseGroup()
            .findDatabase(ident.getDbid())
            .collectReferences(ident.getLocalIdent(), ZUV_REF_LOC, false, false);
    // Only the first location reference found is used; with none, the pattern is left unchanged.
    if (!locations.empty()) pattern.setObject(locations.front().getUIdent(true));
}

// A tag of the picture's EXIF metadata, read from its local file (nothing is
// fetched); other objects have no pictures.
void setExifAttribute(ZuvObject& object, const std::string& name, ZuvFilterPattern& pattern) {
    // Only media objects carry EXIF tags here; for any other type the pattern stays as it was.
    if (object.getType() != ZUV_TYPE_MOBJECT) return;
    const MObject& picture = static_cast<const MObject&>(object);
    const ZuvExifReader metadata(picture.getLocalPath(false));
    pattern.setText(metadata.getValue(name).toString());
}

}  // namespace

// Rules are tried in order: the fixed event.* names first, then the kind of the property class
// named decides between a stored property and an EXIF tag.
void ZuvGetFilterAttribute(ZuvObject* object, const std::string& name, ZuvFilterPattern& pattern) {
    // A null object leaves the pattern untouched, so the caller compares whatever it passed in.
    if (object == nullptr) return;
    if (name == "event.name") {
        const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
        pattern.setText(object->getNames().getText(language, false));
    } else if (name == "event.kind") {
        // The type name is prefixed like a property, e.g. type 3 gives "event.kind::person"; a
        // type outside the name table gives "event.kind::".
        pattern.setText("event.kind::" + ZuvObjectTypeName(object->getType()));
    } else if (name == "event.date.first") {
        // std::as_const selects the const overload of getWhen; both ends of the date are taken to
        // the second.
        pattern.setDate(std::as_const(*object).getWhen().getStart(ZuvTimeUnit::SECOND));
    } else if (name == "event.date.last") {
        pattern.setDate(std::as_const(*object).getWhen().getEnd(ZuvTimeUnit::SECOND));
    } else if (name == "event.location") {
        setLocationAttribute(*object, pattern);
    } else if (ZuvPropertyManager::instance()->getClasses().getClass(name).getKind() !=
               ZUV_PROPERTY_EXIF) {
        // Any name whose class kind is not EXIF is read from the stored properties.
        setPropertyAttribute(*object, name, pattern);
    } else {
        setExifAttribute(*object, name, pattern);
    }
}

// A null operator is replaced by the one named "equals".
ZuvPropertyFilter::ZuvPropertyFilter(const std::string& property, const ZuvFilterOperator* op,
                                     const ZuvFilterPattern& pattern)
    : property_(property),
      pattern_(pattern),
      operator_(op != nullptr ? op : ZuvFilterOperator::byName("equals")) {}

std::string ZuvPropertyFilter::getOperation() const { return operator_->getName(); }

std::string ZuvPropertyFilter::getText() const {
    std::vector<std::string> parts;
    // E.g. "class::sport::ski" gives "cl=sport&scl=ski"; any other number of parts gives empty
    // text.
    if (ZuvSplitNamePath(pattern_.getText(), parts) != 3) return {};
    return "cl=" + parts[1] + "&scl=" + parts[2];
}

ZuvObject* ZuvPropertyFilter::matchItself(ZuvObject* object) const {
    // The attribute starts as a default pattern of kind NONE, and that is what the operator
    // receives when no rule sets it.
    ZuvFilterPattern attribute;
    ZuvGetFilterAttribute(object, property_, attribute);
    return operator_->evaluate(attribute, pattern_) ? object : nullptr;
}

ZuvObject* ZuvPropertyFilter::matchLinked(ZuvObject* object, bool fromOthers) const {
    // Only the pattern's object identifier matters here; the property name and the operator are
    // not read.
    const ZuvUIdent& wanted = pattern_.getObject();
    if (!fromOthers) {
        // The object matches when one of its own non-aggregation references points at the wanted
        // identifier.
        for (const ZuvReference& reference : heldReferences(*object)) {
            if (reference.isAggregation()) continue;
            const ZuvObject* target = reference.getObject();
            if (target != nullptr && target->getOId() == wanted) return object;
        }
        return nullptr;
    }
    ZuvSourcedReferenceList mirrors;
    // References pointing at this object are gathered from the database group, and the object
    // matches when one of them is held by the wanted object.
    databaseGroup().collectReferencesTo(mirrors, object->getOId(), true);
    for (const ZuvSourcedReference& mirror : mirrors) {
        if (mirror.isAggregation()) continue;
        const ZuvObject* holder = mirror.getObject();
        if (holder != nullptr && holder->getOId() == wanted) return object;
    }
    return nullptr;
}

// Ignores noDescent and the visited set: only the object itself is tested.
ZuvObject* ZuvStrictFilter::match(ZuvObject* object, bool, Visited&) const {
    return object == nullptr ? nullptr : matchItself(object);
}

ZuvObject* ZuvChildsFilter::match(ZuvObject* object, bool noDescent, Visited& visited) const {
    // An object the visited set refuses gives null, so an object reached again during the walk is
    // not tried twice.
    if (object == nullptr || !visited.visit(object->getOId())) return nullptr;
    if (!noDescent) {
        ZuvObject* child = firstAggregatedMatch(
            *object, [&](ZuvObject* each) { return match(each, false, visited); });
        if (child != nullptr) return child;
    }
    return matchItself(object);
}

ZuvObject* ZuvRelationFilter::match(ZuvObject* object, bool noDescent, Visited& visited) const {
    if (object == nullptr || !visited.visit(object->getOId())) return nullptr;
    if (!noDescent) {
        ZuvObject* child = firstAggregatedMatch(
            *object, [&](ZuvObject* each) { return match(each, false, visited); });
        if (child != nullptr) return child;
    }
    // Links are checked only after no aggregated descendant matched.
    return matchLinked(object, false);
}

ZuvObject* ZuvRelationFromFilter::match(ZuvObject* object, bool noDescent, Visited& visited) const {
    if (object == nullptr || !visited.visit(object->getOId())) return nullptr;
    if (!noDescent) {
        ZuvObject* child = firstAggregatedMatch(
            *object, [&](ZuvObject* each) { return match(each, false, visited); });
        if (child != nullptr) return child;
    }
    return matchLinked(object, true);
}

ZuvObject* ZuvFilterGroup::match(ZuvObject* object, bool noDescent, Visited& visited) const {
    // An empty group matches nothing, under "and" as under "or".
    if (filters_.empty() || object == nullptr || !visited.visit(object->getOId())) {
        return nullptr;
    }
    // A strict group, or a call with noDescent, tests only this object against its members.
    if (!noDescent && !strict_) {
        ZuvObject* child = firstAggregatedMatch(
            *object, [&](ZuvObject* each) { return match(each, false, visited); });
        if (child != nullptr) return child;
    }
    return matchEach(object, noDescent);
}

bool ZuvFilterGroup::readsLinks() const {
    // Null members are skipped; one member that reads links is enough.
    return std::ranges::any_of(filters_, [](const VwRefPtr<ZuvFilter>& filter) {
        return filter.get() != nullptr && filter->readsLinks();
    });
}

ZuvObject* ZuvFilterGroup::matchEach(ZuvObject* object, bool noDescent) const {
    ZuvObject* first = nullptr;
    for (const VwRefPtr<ZuvFilter>& filter : filters_) {
        // A null member counts as no match: it fails an "and" group and is passed over in an "or"
        // group.
        ZuvObject* found = filter.get() == nullptr ? nullptr : filter->match(object, noDescent);
        // "Or" returns the first member's match at once; "and" stops at the first miss.
        if (!and_ && found != nullptr) return found;
        if (and_ && found == nullptr) return nullptr;
        if (first == nullptr) first = found;
    }
    // An "and" group returns the first member's answer, which may be a descendant found by that
    // member rather than the object; an "or" group reaching here found nothing.
    return and_ ? first : nullptr;
}

ZuvBasicFilter* ZuvCreateBasicFilter(const std::string& algorithm, const std::string& property,
                                     const ZuvFilterOperator* op, const ZuvFilterPattern& pattern) {
    // The filter is returned as a raw new object; the caller takes ownership.
    if (algorithm == "strict") return new ZuvStrictFilter(property, op, pattern);
    if (algorithm == "relation") return new ZuvRelationFilter(property, op, pattern);
    if (algorithm == "relation-from") return new ZuvRelationFromFilter(property, op, pattern);
    return new ZuvChildsFilter(property, op, pattern);
}
