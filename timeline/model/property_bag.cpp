#include "timeline/model/property_bag.h"

#include "base/output_stream.h"

#include <sstream>
#include <stdexcept>

bool ZuvIsInternalProperty(const std::string& name) { return name == "location.ftype"; }

void ZuvPropertyBag::add(const std::string& name, const ZuvPropertyValue& value) {
    if (!name.empty()) map_.edit().emplace(name, value);
}

void ZuvPropertyBag::set(const std::string& name, const ZuvPropertyValue& value, bool create) {
    if (create || has(name)) map_.edit()[name] = value;
}

void ZuvPropertyBag::remove(const std::string& name) {
    if (!has(name)) throw std::out_of_range("no property " + name);
    map_.edit().erase(name);
}

bool ZuvPropertyBag::get(const std::string& name, ZuvPropertyValue& value) const {
    const ZuvPropertyMap& entries = map_.get();
    auto found = entries.find(name);
    if (found == entries.end()) {
        value.clear();
        return false;
    }
    value = found->second;
    return true;
}

void ZuvPropertyBag::getNames(std::vector<std::string>& names) const {
    for (const auto& entry : map_.get()) names.push_back(entry.first);
}

std::ostream& operator<<(std::ostream& stream, const ZuvPropertyBag& bag) {
    for (const auto& [name, value] : bag.getMap()) {
        stream << "[" << name << "=\"" << value.getValue().asString() << "\"]";
    }
    return stream;
}

VwOstream& operator<<(VwOstream& stream, const ZuvPropertyBag& bag) {
    if (!stream.isActive()) return stream;
    std::ostringstream text;
    text << bag;
    return stream << text.str();
}
