#include "base/xml_string.h"

#include "base/text_transcoding.h"

VwLocalString::VwLocalString(const XMLCh* text)
    : text_(text ? VwWideToLocal(VwXmlChToWide(text)) : std::string()) {}

VwXmlChString::VwXmlChString(const char* text)
    : text_(VwWideToXmlCh(VwLocalToWide(text ? text : ""))) {}
