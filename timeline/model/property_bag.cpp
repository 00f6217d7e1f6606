/*
 * Keeps an object's named properties in a vector of pairs sorted by name and found by binary
 * search, and lets copies of a bag share one map. The bag holds a counted block that is null while
 * empty. Reads go through getMap, which falls back to a static empty map, and every change goes
 * through edit, which first takes a private copy when the map is shared. remove, and set without
 * create, check the name on the read path first, so a miss leaves a shared map shared. The two
 * stream operators print the entries in name order.
 */
#include "timeline/model/property_bag.h"

#include "base/output_stream.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

// Compares an entry's name with a bare name, so lower_bound can search by string without building
// a pair; the order is std::string's operator<.
bool nameBelow(const ZuvPropertyMap::value_type& entry, const std::string& name) {
    return entry.first < name;
}

}  // namespace

// Matches the exact bytes, case included.
bool ZuvIsInternalProperty(const std::string& name) { return name == "location.ftype"; }

ZuvPropertyMap::const_iterator ZuvPropertyMap::find(const std::string& name) const {
    // lower_bound stops at the first entry not below the name. With "class" and "sub-class"
    // stored, looking up "color" stops at "sub-class", which does not match, so the result is
    // end().
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), name, nameBelow);
    return found != entries_.end() && found->first == name ? found : entries_.end();
}

ZuvPropertyMap::const_iterator ZuvPropertyMap::find(const std::string& name,
                                                    std::size_t& hint) const {
    // The bounds check comes first, so a hint kept from a longer map, or never set, just falls
    // through to the binary search.
    if (hint < entries_.size() && entries_[hint].first == name) return begin() + hint;
    const auto found = find(name);
    // The hint moves only on a hit; a miss leaves it as it was.
    if (found != end()) hint = static_cast<std::size_t>(found - begin());
    return found;
}

const ZuvPropertyValue& ZuvPropertyMap::at(const std::string& name) const {
    const auto found = find(name);
    if (found == end()) throw std::out_of_range("no property " + name);
    return found->second;
}

std::vector<ZuvPropertyMap::value_type>::iterator ZuvPropertyMap::place(const std::string& name) {
    // Objects with properties mostly have two or more ("class" and
    // "sub-class"): room for two spares a reallocation.
    if (entries_.empty()) entries_.reserve(2);
    // The returned place keeps the vector sorted when a new entry is inserted there.
    return std::lower_bound(entries_.begin(), entries_.end(), name, nameBelow);
}

void ZuvPropertyMap::emplace(const std::string& name, const ZuvPropertyValue& value) {
    const auto found = place(name);
    // A duplicate is not inserted. An insertion shifts every later entry, which makes iterators
    // and stored hints past that point stale.
    if (found == entries_.end() || found->first != name) entries_.emplace(found, name, value);
}

ZuvPropertyValue& ZuvPropertyMap::operator[](const std::string& name) {
    auto found = place(name);
    if (found == entries_.end() || found->first != name) {
        // The iterator is taken from emplace because the insertion may have reallocated the
        // buffer.
        found = entries_.emplace(found, name, ZuvPropertyValue());
    }
    return found->second;
}

void ZuvPropertyMap::erase(const std::string& name) {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), name, nameBelow);
    if (found != entries_.end() && found->first == name) entries_.erase(found);
}

// Drops only this bag's hold; other copies keep the map.
void ZuvPropertyBag::clear() { shared_.reset(); }

const ZuvPropertyMap& ZuvPropertyBag::getMap() const {
    // A function-local static, built once, so that a null block can stand for an empty map.
    static const ZuvPropertyMap empty;
    return shared_ ? shared_->map : empty;
}

ZuvPropertyMap& ZuvPropertyBag::edit() {
    // A block that exclusive() hands back is changed in place. Otherwise, when the block is null
    // or shared, a new block is built from a copy of the current map.
    if (Shared* own = shared_.exclusive()) return own->map;
    shared_ = VwBlockHolder<Shared>(new Shared(getMap()));
    return shared_.exclusive()->map;
}

void ZuvPropertyBag::add(const std::string& name, const ZuvPropertyValue& value) {
    // edit runs even when the name is already present, so a shared map is copied although emplace
    // then leaves it unchanged.
    if (!name.empty()) edit().emplace(name, value);
}

void ZuvPropertyBag::set(const std::string& name, const ZuvPropertyValue& value, bool create) {
    if (create || has(name)) edit()[name] = value;
}

void ZuvPropertyBag::remove(const std::string& name) {
    // The check comes before edit, so a failure neither changes nor unshares the map.
    if (!has(name)) throw std::out_of_range("no property " + name);
    edit().erase(name);
}

bool ZuvPropertyBag::get(const std::string& name, ZuvPropertyValue& value) const {
    const ZuvPropertyMap& entries = getMap();
    auto found = entries.find(name);
    if (found == entries.end()) {
        value.clear();
        return false;
    }
    value = found->second;
    return true;
}

const std::string& ZuvPropertyBag::getText(const std::string& name) const {
    static const std::string kEmpty;
    const ZuvPropertyMap& entries = getMap();
    const auto found = entries.find(name);
    return found == entries.end() ? kEmpty : found->second.getValue().asString();
}

void ZuvPropertyBag::getNames(std::vector<std::string>& names) const {
    // Appends without clearing the list first.
    for (const auto& entry : getMap()) names.push_back(entry.first);
}

std::ostream& operator<<(std::ostream& stream, const ZuvPropertyBag& bag) {
    for (const auto& [name, value] : bag.getMap()) {
        stream << "[" << name << "=\"" << value.getValue().asString() << "\"]";
    }
    return stream;
}

VwOstream& operator<<(VwOstream& stream, const ZuvPropertyBag& bag) {
    // Returns before formatting, so an inactive stream costs no string.
    if (!stream.isActive()) return stream;
    // Reuses the std::ostream operator into a buffer, then writes the text once.
    std::ostringstream text;
    text << bag;
    return stream << text.str();
}
