// The parts of an object page that follow the object's references: its works,
// the objects it aggregates, its links to other pages and its sub-events.
#include "base/markup_escape.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/language_registry.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/model/reference.h"
#include "timeline/storage/html_fragments.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_page_names.h"
#include "timeline/storage/html_text.h"

#include <algorithm>
#include <set>

using namespace ZuvHtmlText;

namespace {

// Headings stop at the deepest level that HTML has.
constexpr int kDeepestHeading = 6;

int currentLanguage() { return ZuvApplication::getInstance(0)->getCurrentLanguage(); }

// " (" and the capitalised label of the work's sub-class, when it has one.
std::string subClassSuffix(const ZuvObject& object) {
    // An object without a "sub-class" property, or with an empty label for it, gives an empty
    // suffix.
    ZuvPropertyValue value;
    if (!object.getProperties().get("sub-class", value)) return {};
    const std::wstring label = VwCapitalize(value.getLabel("sub-class", currentLanguage()));
    return label.empty() ? "" : " (" + text(label) + ")";
}

void writeObjectLink(std::ostream& page, const ZuvObject& target, const std::string& prefix) {
    // The prefix is written unescaped, so callers pass fixed text such as "Up: ".
    page << "<a class=\"hstd\" href=\"" << pageLink(target) << "\">[" << prefix << name(target)
         << "]</a>";
}

// The targets of the object's references of one kind, in reference order.
std::vector<ZuvObject*> targetsOfKind(const ZuvObject& object, int kind) {
    std::vector<ZuvObject*> targets;
    // References whose target is null are dropped, and the others keep the order getReferences
    // gives them.
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(object.getOId())) {
        if (reference.getKind() != kind) continue;
        ZuvObject* target = reference.getObject();
        if (target != nullptr) targets.push_back(target);
    }
    return targets;
}

void writeTargetLinks(std::ostream& page, const ZuvObject& object, int kind,
                      const std::string& prefix) {
    const std::vector<ZuvObject*> targets = targetsOfKind(object, kind);
    // An object with no targets of the kind writes no empty paragraph.
    if (targets.empty()) return;
    page << "<p><span class=\"ainternal\">";
    for (const ZuvObject* target : targets) writeObjectLink(page, *target, prefix);
    page << "</span></p>\n";
}

// Every linked media object is listed here, each with the address that path(false) gives, and the
// address serves as both the link and its text.
void writeBookmarks(std::ostream& page, const ZuvObject& object) {
    std::vector<MObject*> media;
    ZuvGetDatabaseGroup().getLinkedMObjects(object.getOId(), media);
    if (media.empty()) return;
    page << "<p><b>Bookmark:</b><lu>";
    for (const MObject* bookmark : media) {
        const std::string path = bookmark->path(false);
        page << " <li class=\"list1\">" << name(*bookmark) << ": <a class=\"hstd\" href=\""
             << safeUrl(path) << "\">" << VwEscapeMarkupText(path) << "</a></li>";
    }
    page << "</lu></p>\n";
}

void writeTreeLevel(std::ostream& page, const std::list<ZuvObject*>& objects,
                    std::set<ZuvUIdent>& path);

// The objects that the object aggregates with references of its own kind.
void writeAggregated(std::ostream& page, const ZuvObject& object, std::set<ZuvUIdent>& path) {
    // Only aggregation references of the kind that matches the object's own kind count as
    // children.
    const ZuvUIdent& ident = object.getOId();
    std::list<ZuvObject*> children;
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(ident)) {
        if (reference.getKind() != ZuvReferenceKindOf(ident.getKind()) ||
            !reference.isAggregation()) {
            continue;
        }
        ZuvObject* child = reference.getObject();
        // A child that is already an ancestor on the current path is left out. A child shared by
        // two parents still appears under each of them.
        if (child != nullptr && path.count(child->getOId()) == 0) children.push_back(child);
    }
    if (children.empty()) return;
    page << "<ul>\n";
    writeTreeLevel(page, children, path);
    page << "</ul>\n";
}

void writeTreeLevel(std::ostream& page, const std::list<ZuvObject*>& objects,
                    std::set<ZuvUIdent>& path) {
    for (const ZuvObject* object : objects) {
        page << "<li class=\"list1\"><a class=\"hstd\" href=\"" << pageLink(*object) << "\">"
             << name(*object) << "</a>";
        // Only works carry the sub-class suffix.
        if (object->getOId().getKind() == ZUV_WORK) page << subClassSuffix(*object);
        if (object->getWhen().isValid()) page << ": " << when(*object) << "\n";
        page << "</li>\n";
        // An object met again below itself, in a file whose references loop, ends the walk.
        path.insert(object->getOId());
        writeAggregated(page, *object, path);
        path.erase(object->getOId());
    }
}

void writeEventSections(std::ostream& page, const ZuvObject& object, int depth,
                        const ZuvHtmlLinkList& links, std::set<ZuvUIdent>& path) {
    // The starting object is on the path too, so an event that aggregates its own ancestor gets no
    // section.
    path.insert(object.getOId());
    // The level follows the depth but stops at h6. For example, depth 2 gives h2, and depth 7 or
    // more gives h6.
    const int level = std::min(depth, kDeepestHeading);
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(object.getOId())) {
        // The reference's ident is read as getUIdent(true). Only references that aggregate an
        // event count.
        if (!reference.isAggregation() || reference.getUIdentKind(true) != ZUV_EVENT) continue;
        const ZuvObject* event = ZuvGetDatabaseGroup().findObject(reference.getUIdent(true));
        if (event == nullptr || path.count(event->getOId()) != 0) continue;
        page << "<hr/>\n<a class=\"hstd\" href=\"" << pageLink(*event) << "\"><h" << level << ">"
             << name(*event);
        if (event->getWhen().isValid()) {
            page << " " << when(*event) << " ("
                 << VwEscapeMarkupText(event->getWhen().getCalendar()->getName()) << ")";
        }
        page << "</h" << level << "></a>\n";
        ZuvHtmlWriteInternalLinks(page, *event);
        // Sub-event comments exclude no words, so a sub-event's own name may become a link.
        page << "<p class=\"std\">" << withBreaks(links.linkText(comment(*event), {})) << "</p>\n";
        // Each sub-event's sections follow its own text, one level deeper.
        writeEventSections(page, *event, depth + 1, links, path);
    }
    path.erase(object.getOId());
}

}  // namespace

void ZuvHtmlWriteWorkList(std::ostream& page, const ZuvObject& object) {
    const ZuvSourcedReferenceList works =
        ZuvGetDatabaseGroup().collectReferences(object.getOId(), ZUV_REF_WORK, false, true);
    if (works.empty()) return;
    page << "<div class=\"left floating-list\">\n";
    for (const ZuvSourcedReference& reference : works) {
        const ZuvObject* work = reference.getObject();
        // A work reference whose object cannot be found is skipped.
        if (work == nullptr) continue;
        page << "<li class=\"list1\"><b><a class=\"hstd\" href=\"" << pageLink(*work) << "\">"
             << name(*work) << "</a>" << subClassSuffix(*work);
        // A dated work puts its date after the bold part. The closing tag moves so that "</b>"
        // always ends before the list item does.
        if (work->getWhen().isValid()) {
            page << ": </b>" << when(*work) << "</li>";
        } else {
            page << "</b></li>";
        }
        page << "\n";
    }
    page << "</div>\n";
}

void ZuvHtmlWriteObjectTree(std::ostream& page, const std::list<ZuvObject*>& objects) {
    std::set<ZuvUIdent> path;
    writeTreeLevel(page, objects, path);
}

void ZuvHtmlWriteInternalLinks(std::ostream& page, const ZuvObject& object) {
    const ZuvUIdent& ident = object.getOId();
    page << "<span class=\"ainternal\">\n"
         << "<a class=\"hstd\" href=\"./"
         << VwEscapeMarkupAttribute(ZuvHtmlPageName(ZuvUIdent(ident.getDbid(), 0, ZUV_DB), ""))
         << "\">[Book] </a>";
    if (const ZuvObject* parent = object.getParent()) writeObjectLink(page, *parent, "Up: ");
    // Locations get no location link. Only locations list their sub-locations, and person links
    // carry no prefix.
    if (ident.getKind() != ZUV_LOCATION) {
        if (const ZuvObject* location = object.getLocation()) {
            writeObjectLink(page, *location, "Location: ");
        }
    }
    page << "</span>\n";
    if (ident.getKind() == ZUV_LOCATION)
        writeTargetLinks(page, object, ZUV_REF_LOC, "Sub-Location: ");
    writeTargetLinks(page, object, ZUV_REF_PERSON, "");
    writeBookmarks(page, object);
}

void ZuvHtmlWriteEventSections(std::ostream& page, const ZuvObject& object, int depth,
                               const ZuvHtmlLinkList& links) {
    std::set<ZuvUIdent> path;
    writeEventSections(page, object, depth, links, path);
}

bool ZuvHtmlObjectRow(const ZuvObject& object, std::vector<std::string>& row) {
    const int languageId = currentLanguage();
    // For example, "Paris (France)" becomes "Paris": the part in parentheses is removed and the
    // rest is trimmed.
    const std::string trimmedName =
        VwWideToLocal(VwTrim(VwRemoveEnclosed(object.getName(languageId), L'(', L')')));
    const ZuvObject* place = &object;
    // A relation with a linked object takes its geographic label from that object. The name
    // columns still come from the relation itself.
    if (object.getOId().getKind() == ZUV_RELATION && object.getLinkedObject() != nullptr) {
        place = object.getLinkedObject();
    }
    // Only logical locations have a geographic label, and any other object falls back to the
    // trimmed name.
    const auto* location = dynamic_cast<const ZuvLogicalLocation*>(place);
    row.push_back(location != nullptr ? location->getGeoLabel() : trimmedName);
    row.push_back(trimmedName);
    row.push_back(ZuvLanguageRegistry::instance()->getIsoCode(languageId));
    row.push_back(object.getProperties().getText("class"));
    row.push_back(object.getProperties().getText("sub-class"));
    // The row always grows by exactly five texts, and the result is always true.
    return true;
}
