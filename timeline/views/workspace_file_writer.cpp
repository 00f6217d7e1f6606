/*
 * Builds the DOM form of a workspace under a given element, in the order navigations, databases,
 * views, profiles, filters and property definitions; navigations and property definitions are
 * written only for a standalone workspace file. ZuvWriteWorkspace is the entry point, and each
 * helper appends one list element and fills it from the workspace's maps. Views and profiles share
 * writeRecord for geometry, settings and, for the "evv" and "gev" types, object skins. No state is
 * kept between calls: everything goes into the document passed in. Databases created in this
 * session and never saved, and view records without a type, are left out.
 */
#include "timeline/views/workspace_file_writer.h"

#include "dates/calendar.h"
#include "timeline/model/application.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_format.h"
#include "timeline/storage/native_writer_elements.h"
#include "timeline/storage/navigation.h"
#include "timeline/storage/property_definition_document.h"
#include "timeline/views/workspace.h"

#include <xercesc/dom/DOM.hpp>

#include <map>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

// Only a true flag is written, so a false flag is recorded by the attribute's absence.
void setTrueWhen(bool flag, DOMElement* element, const char16_t* name) {
    if (flag) element->setAttribute(name, u"true");
}

// A database created in this session and never saved has no file to open.
bool isNewDatabase(int dbid) {
    // findDatabase signals an unknown id by throwing an int; such an id counts as not new, so its
    // "db" element is still written.
    try {
        return ZuvGetDatabaseGroup().findDatabase(dbid).isNew();
    } catch (int) {
        return false;
    }
}

void writeNavigations(DOMElement* parent, DOMDocument* document) {
    DOMElement* list = ZuvAppendElement(parent, document, u"navigations");
    ZuvNavigation* navigation = ZuvApplication::getInstance(0)->getNavigation(0);
    // Without a navigation the "navigations" element is still written, only empty.
    if (!navigation) return;
    for (const auto& [name, url] : navigation->getUrls()) {
        DOMElement* element = ZuvAppendElement(list, document, u"url");
        ZuvSetAttribute(element, u"name", name);
        ZuvSetAttribute(element, u"url", url);
    }
}

void writeDatabases(const ZuvWorkspace& workspace, DOMElement* parent, DOMDocument* document) {
    DOMElement* list = ZuvAppendElement(parent, document, u"databases");
    const std::map<int, bool>& flags = workspace.getDatabaseFlags();
    for (const auto& [dbid, path] : workspace.getDatabases()) {
        // Skipping here keeps ids that have no file on disk out of the list.
        if (isNewDatabase(dbid)) continue;
        DOMElement* element = ZuvAppendElement(list, document, u"db");
        ZuvSetIntAttribute(element, u"id", dbid);
        ZuvSetAttribute(element, u"path", path);
        setTrueWhen(dbid == workspace.getActiveDbid(), element, u"active");
        // A database with no entry in the flags map is written the same way as one whose flag is
        // false.
        const auto flag = flags.find(dbid);
        setTrueWhen(flag != flags.end() && flag->second, element, u"unloaded");
    }
}

void writeGeometry(const ZuvWorkspaceView& record, DOMElement* parent, DOMDocument* document) {
    int x = 0, y = 0, cx = 0, cy = 0;
    record.getGeometry(x, y, cx, cy);
    DOMElement* element = ZuvAppendElement(parent, document, u"geometry");
    ZuvSetIntAttribute(element, u"x", x);
    ZuvSetIntAttribute(element, u"y", y);
    ZuvSetIntAttribute(element, u"cx", cx);
    ZuvSetIntAttribute(element, u"cy", cy);
    // Show state 0 writes neither attribute, and so does any value other than 1 or 2.
    setTrueWhen(record.getShowState() == 1, element, u"minimized");
    setTrueWhen(record.getShowState() == 2, element, u"maximized");
    setTrueWhen(record.isHidden(), element, u"hidden");
}

void writeObjectSkins(const ZuvProfile& profile, DOMElement* parent, DOMDocument* document) {
    DOMElement* element = ZuvAppendElement(parent, document, u"object-skins");
    // The profile's two colours go on "object-skins" itself, and each skin becomes a "skin" child
    // holding its filter name and colour.
    ZuvSetAttribute(element, u"bg-color", profile.getColor(1).toString());
    ZuvSetAttribute(element, u"pb-color", profile.getColor(2).toString());
    for (const ZuvSkin& skin : profile.getSkins()) {
        DOMElement* child = ZuvAppendElement(element, document, u"skin");
        ZuvSetAttribute(child, u"filter", skin.getKey().getName());
        ZuvSetAttribute(child, u"color", skin.getColor().toString());
    }
}

void writeRecord(const ZuvWorkspaceView& record, DOMElement* element, DOMDocument* document) {
    writeGeometry(record, element, document);
    ZuvWritePropertySet(element, record.getProperties(), document);
    // Only these two view types keep object skins; for any other type the profile is not written.
    if (record.getType() == "evv" || record.getType() == "gev") {
        writeObjectSkins(record.getProfile(), element, document);
    }
}

void writeViews(const ZuvWorkspace& workspace, DOMElement* parent, DOMDocument* document) {
    DOMElement* list = ZuvAppendElement(parent, document, u"views");
    for (const auto& [type, views] : workspace.getViews()) {
        for (const auto& [number, record] : views) {
            // A record only looked up, never made a view, has no type to be read back by.
            if (record.getType().empty()) continue;
            // Each byte of the type becomes one UTF-16 unit, so an ASCII type such as "evv" names
            // the element <evv>.
            const std::u16string name(record.getType().begin(), record.getType().end());
            DOMElement* element = ZuvCreateElement(document, name.c_str());
            ZuvSetIntAttribute(element, u"num", number);
            ZuvSetAttribute(element, u"name", record.getName());
            writeRecord(record, element, document);
            // Unlike the other lists, the element is made detached and appended only after its
            // record is filled.
            list->appendChild(element);
        }
    }
}

void writeProfiles(const ZuvWorkspace& workspace, DOMElement* parent, DOMDocument* document) {
    DOMElement* list = ZuvAppendElement(parent, document, u"profiles");
    for (const auto& [type, profiles] : workspace.getProfiles()) {
        // Profiles filed under an empty type are not written.
        if (type.empty()) continue;
        for (const auto& [name, record] : profiles) {
            DOMElement* element = ZuvAppendElement(list, document, u"profile");
            ZuvSetAttribute(element, u"type", type);
            // Profile names are wide strings, unlike view names.
            ZuvSetWideAttribute(element, u"name", name);
            writeRecord(record, element, document);
        }
    }
}

// The calendar and the modifier, with the names of the database files, so
// that the date reads back as itself; the usual ones are left out.
void writeDateQualifiers(const ZuvTime& date, DOMElement* element) {
    const ZuvCalendar* calendar = date.getCalendar();
    // A date without a calendar writes no calendar attribute, just like a date in the default
    // calendar.
    if (calendar && calendar->getName() != ZuvUdx::kDefaultCalendar) {
        ZuvSetAttribute(element, ZuvUdx::kCalendar, calendar->getName());
    }
    const std::u16string_view word = ZuvUdx::modifierWord(date.getModifier());
    // When modifierWord gives no word, no modifier attribute is written.
    if (!word.empty()) element->setAttribute(ZuvUdx::kModifier, std::u16string(word).c_str());
}

void writePattern(const ZuvFilterPattern& pattern, DOMElement* element) {
    switch (pattern.getKind()) {
        case ZuvFilterPattern::DATE: {
            // The format is written beside the text it produced, so the text can be parsed with
            // that same format.
            const std::string format = pattern.getDate().getDefaultFormat();
            element->setAttribute(u"pattern-kind", u"date");
            ZuvSetAttribute(element, u"format", format);
            ZuvSetWideAttribute(element, u"pattern", pattern.getDate().format(format));
            writeDateQualifiers(pattern.getDate(), element);
            break;
        }
        case ZuvFilterPattern::OBJECT:
            element->setAttribute(u"pattern-kind", u"object");
            ZuvSetAttribute(element, u"pattern", pattern.getObject().toString());
            break;
        // Any other kind gets no "pattern-kind" attribute, only the wide text of the pattern.
        default:
            ZuvSetWideAttribute(element, u"pattern", pattern.getWideText());
            break;
    }
}

void writeBasicFilter(const ZuvBasicFilter& filter, DOMElement* parent, DOMDocument* document) {
    DOMElement* element = ZuvAppendElement(parent, document, u"basic-filter");
    ZuvSetAttribute(element, u"operation", filter.getOperation());
    ZuvSetAttribute(element, u"algorithm", filter.getAlgorithm());
    ZuvSetAttribute(element, u"property", filter.getProperty());
    writePattern(filter.getPattern(), element);
}

void writeFilters(const ZuvWorkspace& workspace, DOMElement* parent, DOMDocument* document) {
    DOMElement* list = ZuvAppendElement(parent, document, u"filters");
    for (const auto& [name, filter] : workspace.getFilters()) {
        // A filter that is not a group still gets a "filter" element with operator "or" and strict
        // taken as false, but no children.
        const auto* group = dynamic_cast<const ZuvFilterGroup*>(filter.get());
        DOMElement* element = ZuvAppendElement(list, document, u"filter");
        ZuvSetAttribute(element, u"name", name);
        element->setAttribute(u"operator", group && group->isAnd() ? u"and" : u"or");
        ZuvSetBoolAttribute(group && group->isStrict(), "strict", element);
        if (!group) continue;
        // Only basic-filter members are written; a group nested inside a group, or any other kind
        // of member, is dropped.
        for (const VwRefPtr<ZuvFilter>& member : group->getFilters()) {
            if (const auto* basic = dynamic_cast<const ZuvBasicFilter*>(member.get())) {
                writeBasicFilter(*basic, element, document);
            }
        }
    }
}

}  // namespace

void ZuvWriteWorkspace(const ZuvWorkspace& workspace, bool asPartOfDatabase, DOMElement* parent,
                       DOMDocument* document) {
    // In a database file a new "workspace" element holds everything; otherwise the parent is
    // filled directly.
    DOMElement* target =
        asPartOfDatabase ? ZuvAppendElement(parent, document, u"workspace") : parent;
    if (!asPartOfDatabase) writeNavigations(target, document);
    writeDatabases(workspace, target, document);
    writeViews(workspace, target, document);
    writeProfiles(workspace, target, document);
    writeFilters(workspace, target, document);
    if (!asPartOfDatabase) {
        // Property definitions come from the global property manager rather than from the
        // workspace.
        ZuvWritePropertyManager(*ZuvPropertyManager::instance(), target, document);
    }
}
