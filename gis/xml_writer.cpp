/*
 * Builds the XML DOM form of a GIS database. GISWriteDatabase appends a "gis" element carrying the
 * instance id and version 1.0, writes the instance's top container into it, then adds a "gt"
 * element for each manifold holding that manifold's objects. GISWriteObjects walks a container's
 * entries. createObjectElement makes the element for each entry's kind, and GISWriteObjects then
 * adds the parts every kind shares: name, layer code, nested objects of owned chains, and id.
 * Every element is created in the namespace of the document's root, and coordinates are written as
 * the shortest text that reads back exactly.
 */
#include "gis/xml_writer.h"

#include "base/xml_string.h"
#include "gis/chain.h"
#include "gis/db_instance.h"
#include "gis/layer_codes.h"
#include "gis/line_string.h"
#include "gis/node_label.h"
#include "gis/text.h"

#include <xercesc/dom/DOM.hpp>

#include <charconv>
#include <cmath>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

// Widens each byte into one char16_t unit, which keeps the text intact only while every byte is
// ASCII, as the digits from integerText are.
std::u16string asciiText(const std::string& text) { return {text.begin(), text.end()}; }

std::u16string integerText(int value) { return asciiText(std::to_string(value)); }

// The shortest text that reads back as the same double, in the XML Schema syntax.
std::u16string coordinateText(double value) {
    // The XML Schema spellings NaN, INF and -INF are written by hand, because to_chars would write
    // "nan" and "inf".
    if (std::isnan(value)) return u"NaN";
    if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";
    // With no format given, to_chars writes the shortest form that parses back to the same value,
    // e.g. 0.1 as "0.1" and 1e300 as "1e+300". The longest such form, like
    // -2.2250738585072014e-308, is 24 chars, so 32 is enough.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null; result.ptr marks the end, so exactly the written chars
    // are copied, each widened to one char16_t.
    return {buffer, result.ptr};
}

// In the namespace of the document's root: the GIS part of a database file
// belongs to the database's namespace, and an element made without it would
// be written with an empty default namespace of its own.
DOMElement* createElement(DOMDocument* document, const XMLCh* name) {
    const DOMElement* root = document->getDocumentElement();
    // Before the document has a root element, root is null and the element gets no namespace.
    return document->createElementNS(root ? root->getNamespaceURI() : nullptr, name);
}

void setAttribute(DOMElement* element, const XMLCh* name, const std::u16string& value) {
    element->setAttribute(name, value.c_str());
}

// X goes to "la" and Y to "lo", the pair the reader turns back into one point.
void setPoint(DOMElement* element, const GISPoint& point) {
    setAttribute(element, u"la", coordinateText(point.getX()));
    setAttribute(element, u"lo", coordinateText(point.getY()));
}

// Each point becomes an empty "ne" child, in the order of the point list.
void appendPoints(DOMElement* element, const GISLineString& lineString, DOMDocument* document) {
    for (const GISPoint& point : lineString.getPointList()) {
        DOMElement* node = createElement(document, u"ne");
        setPoint(node, point);
        element->appendChild(node);
    }
}

void appendName(DOMElement* element, const std::wstring& label, DOMDocument* document) {
    DOMElement* name = createElement(document, u"name");
    // Every name is tagged with the language "fr", whatever the label's text.
    setAttribute(name, u"lg", u"fr");
    setAttribute(name, u"val", VwWideToXmlCh(label));
    element->appendChild(name);
}

// The element of one entry with what only its kind writes; null for the kinds
// that have no element of their own.
DOMElement* createObjectElement(const GISContainerEntry& entry, DOMDocument* document) {
    const GISObject& object = *entry.getObject();
    DOMElement* element = nullptr;
    switch (object.getKind()) {
        case GIS_CHAIN:
            element = createElement(document, u"ru");
            // Only layer -1 leaves out "level"; layer 0 is written. For other layers
            // GISWriteObjects also adds "fc", so a chain on layer 5 carries both.
            if (object.getLayer() != -1)
                setAttribute(element, u"level", integerText(object.getLayer()));
            break;
        case GIS_STRING:
            element = createElement(document, u"ls");
            // A line string the container only references gets no points; it is written as an
            // empty "ls" that the id added later identifies.
            if (entry.isOwned()) {
                appendPoints(element, dynamic_cast<const GISLineString&>(object), document);
            }
            break;
        case GIS_NODE_LABEL:
            element = createElement(document, u"nl");
            setPoint(element, dynamic_cast<const GISNodeLabel&>(object).getPoint());
            break;
        case GIS_TEXT: {
            const auto& text = dynamic_cast<const GISText&>(object);
            element = createElement(document, u"txt");
            setPoint(element, text.getPosition());
            setAttribute(element, u"txt", VwWideToXmlCh(text.getText()));
            break;
        }
        default:
            // Other kinds give null, and GISWriteObjects then skips the entry entirely, including
            // its name and id.
            break;
    }
    return element;
}

}  // namespace

bool GISWriteObjects(const GISContainer& container, DOMElement* parent, DOMDocument* document) {
    for (const GISContainerEntry& entry : container.getEntries()) {
        DOMElement* element = createObjectElement(entry, document);
        if (!element) continue;
        const GISObject& object = *entry.getObject();
        if (!object.getLabel().empty()) appendName(element, object.getLabel(), document);
        // Layers 0 and -1 carry no "fc" code.
        if (object.getLayer() != 0 && object.getLayer() != -1) {
            setAttribute(element, u"fc", asciiText(GISLayerToCode(object.getLayer())));
        }
        // Only an owned chain writes its entries as children, through this same function; a
        // referenced chain stays an empty "ru" with its id. A false result from the nested call
        // stops the walk, and the elements appended so far stay in the DOM.
        if (object.getKind() == GIS_CHAIN && entry.isOwned() &&
            !GISWriteObjects(dynamic_cast<const GISContainer&>(object), element, document)) {
            return false;
        }
        // An id of 0 is not written, so such an object reads back with no id.
        if (object.getId() != 0) setAttribute(element, u"id", integerText(object.getId()));
        parent->appendChild(element);
    }
    return true;
}

bool GISWriteDatabase(const GISDbInstance& instance, DOMElement* parent, DOMDocument* document) {
    DOMElement* gis = createElement(document, u"gis");
    setAttribute(gis, u"id", integerText(instance.getId()));
    setAttribute(gis, u"version", u"1.0");
    // The "gis" element joins the parent before its content is written, so a false result leaves
    // it in the document partly filled.
    parent->appendChild(gis);
    if (!GISWriteObjects(instance.getContainer(), gis, document)) return false;
    for (const auto& [key, manifold] : instance.getManifolds()) {
        // Each manifold's key becomes its "id", with an empty "accuracy". Unlike objects, a
        // manifold always gets "fc", even on layer 0 or -1.
        DOMElement* element = createElement(document, u"gt");
        setAttribute(element, u"id", integerText(key));
        setAttribute(element, u"label", VwWideToXmlCh(manifold.getLabel()));
        setAttribute(element, u"accuracy", u"");
        setAttribute(element, u"fc", asciiText(GISLayerToCode(manifold.getLayer())));
        gis->appendChild(element);
        if (!GISWriteObjects(manifold, element, document)) return false;
    }
    return true;
}
