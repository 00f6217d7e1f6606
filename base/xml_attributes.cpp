/*
 * Reads integer and boolean attributes from a SAX attribute list. The name is converted to the
 * parser's text type for lookup, and the value is converted to local text for parsing.
 */
#include "base/xml_attributes.h"

#include "base/xml_string.h"

#include <xercesc/sax/AttributeList.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh* findAttribute(const AttributeList& attributes, const char* name, bool& found) {
    const XMLCh* value = attributes.getValue(VwXmlChString(name).get());
    // `found` is set whenever the attribute exists, even when its value does not parse.
    found = value != nullptr;
    return value;
}

}  // namespace

int VwXmlGetIntAttribute(const AttributeList& attributes, const char* name, bool& found) {
    const XMLCh* value = findAttribute(attributes, name, found);
    if (!value) return 0;
    // strtol stops at the first non-digit, so "12px" gives 12; clamping from long maps a value too
    // big for int to INT_MAX.
    const long number = std::strtol(VwLocalString(value).getText(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

bool VwXmlGetBoolAttribute(const AttributeList& attributes, const char* name, bool& found) {
    const XMLCh* value = findAttribute(attributes, name, found);
    // The comparison is case-sensitive, so "TRUE" gives false.
    return value && std::strcmp(VwLocalString(value).getText(), "true") == 0;
}
