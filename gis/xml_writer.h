#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class GISContainer;
class GISDbInstance;

// Appends the "gis" element, with every object and every manifold of the
// instance, to the parent (the root of a database document).
bool GISWriteDatabase(const GISDbInstance& instance, XERCES_CPP_NAMESPACE::DOMElement* parent,
                      XERCES_CPP_NAMESPACE::DOMDocument* document);

// Appends one element for each object of the container: owned objects in full,
// referenced line strings and chains by their id.
bool GISWriteObjects(const GISContainer& container, XERCES_CPP_NAMESPACE::DOMElement* parent,
                     XERCES_CPP_NAMESPACE::DOMDocument* document);
