#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class AttributeList;
XERCES_CPP_NAMESPACE_END

// The attribute's leading decimal number (0 when it starts with none, clamped
// to the int range); `found` tells whether the attribute is there at all.
int VwXmlGetIntAttribute(const XERCES_CPP_NAMESPACE::AttributeList& attributes, const char* name,
                         bool& found);

// True exactly for the value "true"; `found` tells whether the attribute is there.
bool VwXmlGetBoolAttribute(const XERCES_CPP_NAMESPACE::AttributeList& attributes, const char* name,
                           bool& found);
