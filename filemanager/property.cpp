/*
 * Builds and prints user properties: the constructor keeps the name and value only when the name
 * passes the file-name check, and both stream operators print "name=value".
 */
#include "filemanager/property.h"

#include "base/file_utils.h"
#include "base/output_stream.h"

KyxProperty::KyxProperty(const std::string& name, const std::string& value) {
    if (!VwIsValidFileName(name)) return;
    name_ = name;
    value_ = value;
}

bool KyxProperty::isValid() const { return VwIsValidFileName(name_); }

std::ostream& operator<<(std::ostream& os, const KyxProperty& property) {
    return os << property.getName() << '=' << property.getValue();
}

VwOstream& operator<<(VwOstream& os, const KyxProperty& property) {
    return os << property.getName() << "=" << property.getValue();
}
