#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class ZuvPropertyManager;

// Appends to the parent one "property-manager" element holding every
// property definition of the manager, as the definition reader reads it back.
void ZuvWritePropertyManager(const ZuvPropertyManager& manager,
                             XERCES_CPP_NAMESPACE::DOMElement* parent,
                             XERCES_CPP_NAMESPACE::DOMDocument* document);

// The element that names the (object, parent) pairs of a kind: "enumeration",
// "string", "integer", "date", "object" (kinds 5 to 10) or "exif"; empty for
// any other kind.
std::string ZuvPropertyTypeName(int kind);
// The "type" of an "object" pair element for kinds 5 to 10; empty otherwise.
std::string ZuvPropertyObjectTypeName(int kind);
