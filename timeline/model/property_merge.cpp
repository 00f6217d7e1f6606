/*
 * Compares another manager's property definitions with this one's and, when asked, takes over what
 * is new. compareDefinitions walks the other manager's properties. Names unknown here are added
 * whole through addClass, while known ones go to compareProperty, which matches each value by its
 * short name and compares or copies label texts one language at a time. Every difference is
 * appended to a wide-text report, and PropertyReport writes each property's header line only when
 * that property has a first difference. An added property reuses its own ids only when idsAreFree
 * finds no clash with this registry, and super-property links are set after all additions.
 */
#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "timeline/model/property_manager.h"

#include <set>

namespace {

// Returns the part after the first "::", such as "red" from "9::red"; a name without "::" comes
// back whole, and an unknown id gives the empty string.
std::string shortName(const ZuvPropertyManager& manager, int id) {
    int owner = 0;
    std::string name;
    ZuvSplitQualifiedName(manager.getName(id), owner, name);
    return name;
}

// The differences of one property: its header line goes once, before the first.
class PropertyReport {
  public:
    PropertyReport(const std::string& name, std::wstring& report) : name_(name), report_(report) {}

    // The header is written on the first call only, so a property without differences adds nothing
    // to the report; callers append their own line to the text returned.
    std::wstring& difference() {
        if (!written_) report_ += L"(modified) " + VwLocalToWide(name_) + L" property\n";
        written_ = true;
        return report_;
    }

  private:
    // Held by reference, so the string passed in must stay alive for as long as difference() can
    // still be called.
    const std::string& name_;
    std::wstring& report_;
    bool written_ = false;
};

void copyLabel(const ZuvMultiLangLabel& from, ZuvMultiLangLabel& to) {
    // Adds or replaces each of from's texts in to, language by language.
    for (const auto& [languageId, text] : from.getTexts()) to.setText(text, languageId);
}

// Compares the texts of one value's label, language by language.
bool compareLabels(const ZuvMultiLangLabel& incoming, ZuvPropertyClass& target, int targetId,
                   bool apply, bool keepExisting, PropertyReport& report) {
    bool different = false;
    const ZuvPropertyClass& held = target;
    const ZuvMultiLangLabel& existing = held.getValueNames(targetId);
    for (const auto& [languageId, text] : incoming.getTexts()) {
        const bool hasText = existing.hasText(languageId);
        // An equal text is no difference. With keepExisting, a different text that is already held
        // is also passed over, so only languages new to the value are reported.
        if (hasText && existing.getText(languageId, true) == text) continue;
        if (keepExisting && hasText) continue;
        different = true;
        // Each line gives the language name and the incoming text, marked modified when a text was
        // already held and new otherwise.
        report.difference() += std::wstring(hasText ? L"       (modified)" : L"       (new)") +
                               L" (" + ZuvGetLanguageName(languageId, 0) + L") " + text + L"\n";
        // A value found by its short name may belong to another property:
        // only this property's own values take the text.
        if (apply && target.hasValue(targetId)) {
            target.getValueNames(targetId).setText(text, languageId);
        }
    }
    return different;
}

}  // namespace

void ZuvAppendLabelLines(const ZuvMultiLangLabel& label, std::wstring& report) {
    for (const auto& [languageId, text] : label.getTexts()) {
        report += L"      (" + ZuvGetLanguageName(languageId, 0) + L") " + text + L"\n";
    }
}

bool ZuvPropertyManager::hasNewDefinitions(const ZuvPropertyManager& other,
                                           std::wstring& report) const {
    // Without applying, the comparison changes nothing; it only needs the
    // writable form to share its code with the merge.
    return const_cast<ZuvPropertyManager*>(this)->compareDefinitions(other, false, false, report);
}

void ZuvPropertyManager::merge(const ZuvPropertyManager& other) {
    VwTraceScope trace("\"ZuvPropertyManager::merge\"", __FILE__, __LINE__, 100);
    std::wstring report;
    // keepExisting holds when this manager's version string compares greater. The comparison is of
    // strings, so "10" counts as less than "9".
    compareDefinitions(other, true, version_ > other.getVersion(), report);
    vwout() << "Merge report:" << VwWideToLocal(report) << vwendl;
}

bool ZuvPropertyManager::compareDefinitions(const ZuvPropertyManager& other, bool apply,
                                            bool keepExisting, std::wstring& report) {
    bool different = false;
    // Points into the other manager's class map, so it stays valid only while other lives and its
    // classes are unchanged.
    std::vector<const ZuvPropertyClass*> takenOver;
    for (const auto& entry : other.getClasses().getMap()) {
        const ZuvPropertyClass& definition = entry.second;
        // Properties are matched by registered name, not by id, because the two managers number
        // their names independently.
        const std::string& name = other.getName(definition.getId());
        // The check covers every registered name, including tag and value names, not only the
        // names of properties.
        if (getId(name) == 0) {
            different = true;
            report += L"(new) " + VwLocalToWide(name) + L" property\n";
            if (apply) {
                addClassFrom(definition, other);
                takenOver.push_back(&definition);
            }
            continue;
        }
        different |= compareProperty(definition, other, apply, keepExisting, report);
    }
    // A super property may come after its sub-property in name order: the
    // link is made once both are here, by the super property's name.
    for (const ZuvPropertyClass* definition : takenOver) {
        if (definition->getPid() == 0) continue;
        const std::string& name = other.getName(definition->getId());
        if (!classes_.has(name)) continue;
        // The has check leaves out properties that addClass did not add, such as one with an empty
        // name. A super name that is unknown here gives pid 0.
        classes_.getClass(name).setPid(getId(other.getName(definition->getPid())));
    }
    return different;
}

bool ZuvPropertyManager::compareProperty(const ZuvPropertyClass& definition,
                                         const ZuvPropertyManager& other, bool apply,
                                         bool keepExisting, std::wstring& report) {
    const std::string& name = other.getName(definition.getId());
    // The matched values are read from and written into this property's definition here.
    ZuvPropertyClass& target = classes_.getClass(name);
    PropertyReport lines(name, report);
    bool different = false;
    // Handles one incoming value. The match uses getIdByShortName across the whole registry, so
    // the lowest id with that short name is taken.
    const auto visit = [&](int valueId, const char* line, int objectKind, int parentKind,
                           int superId) {
        const std::string value = shortName(other, valueId);
        const ZuvMultiLangLabel& label = definition.getValueNames(valueId);
        const int targetId = getIdByShortName(value);
        if (targetId != 0) {
            different |= compareLabels(label, target, targetId, apply, keepExisting, lines);
            return;
        }
        different = true;
        // The report line is the caller's prefix, then the value name and a closing bracket,
        // followed by one line per language of its label.
        lines.difference() += VwLocalToWide(line) + VwLocalToWide(value) + L"]\n";
        ZuvAppendLabelLines(label, report);
        if (!apply) return;
        // addValue registers the value through this manager; a result of 0 means nothing was
        // added, and no label is copied.
        const int added = target.addValue(value, objectKind, parentKind, superId, this);
        if (added != 0) copyLabel(label, target.getValueNames(added));
    };
    for (const auto& [objectKind, parents] : definition.getEnumerations()) {
        for (const auto& [parentKind, values] : parents) {
            for (int valueId : values) {
                // Enumeration values keep the object and parent kind they are listed under, and
                // they have no super value.
                visit(valueId, " + enumeration value: [", objectKind, parentKind, 0);
            }
        }
    }
    for (const auto& [superId, values] : definition.getSubEnumerations()) {
        // Values listed under super id 0 are not compared here.
        if (superId == 0) continue;
        // The super value is found here by its short name; when none matches this gives 0, and any
        // values added go in without a super value.
        const int targetSuperId = getIdByShortName(shortName(other, superId));
        for (int valueId : values) {
            visit(valueId, "   + sub-enumeration value: [", 0, 0, targetSuperId);
        }
    }
    return different;
}

void ZuvPropertyManager::addClassFrom(const ZuvPropertyClass& definition,
                                      const ZuvPropertyManager& other) {
    addClass(other.getName(definition.getId()), definition, other.getNameTable());
}

void ZuvPropertyManager::addClass(const std::string& name, const ZuvPropertyClass& definition,
                                  const std::map<int, std::string>& otherNames) {
    // An empty name, or a property already held here, is left untouched.
    if (name.empty() || classes_.has(name)) return;
    // A property with id 0 brings no ids that could clash, so it is taken as it is.
    if (definition.getId() == 0 || idsAreFree(definition, otherNames)) {
        addClassWithItsIds(name, definition, otherNames);
    } else {
        addClassWithFreshIds(name, definition, otherNames);
    }
}

namespace {

// The ids that a property brings: its own, its values' and the super values
// its sub-enumerations are listed under.
std::set<int> idsOf(const ZuvPropertyClass& definition) {
    // Ids shared between several lists are collected once. 0 is removed at the end because it
    // stands for none.
    std::set<int> ids{definition.getId()};
    for (const auto& [valueId, tag] : definition.getValues()) ids.insert(valueId);
    for (const auto& [superId, values] : definition.getSubEnumerations()) {
        ids.insert(superId);
        ids.insert(values.begin(), values.end());
    }
    for (const auto& parents : definition.getEnumerations()) {
        for (const auto& values : parents.second)
            ids.insert(values.second.begin(), values.second.end());
    }
    ids.erase(0);
    return ids;
}

}  // namespace

bool ZuvPropertyManager::idsAreFree(const ZuvPropertyClass& definition,
                                    const std::map<int, std::string>& otherNames) const {
    // An id passes when it is unregistered here, or registered here under the same text as in the
    // other manager. Id 9 held as "4::red" in both passes; held here as "4::blue", it fails.
    for (int id : idsOf(definition)) {
        const auto held = names_.find(id);
        if (held == names_.end()) continue;
        const auto incoming = otherNames.find(id);
        if (incoming == otherNames.end() || incoming->second != held->second) return false;
    }
    return true;
}

void ZuvPropertyManager::addClassWithItsIds(const std::string& name,
                                            const ZuvPropertyClass& definition,
                                            const std::map<int, std::string>& otherNames) {
    if (definition.getId() != 0) {
        // Names the property's id by the name the property is added under here.
        names_[definition.getId()] = name;
        for (int id : idsOf(definition)) {
            if (const auto known = otherNames.find(id); known != otherNames.end()) {
                // Copies the other manager's text for every id the property brings, overwriting
                // what this registry held for that id.
                names_[id] = known->second;
            }
        }
        // The copied ids may exceed every id issued so far, so the next registerName counts on
        // from the largest registered id.
        nextId_ = -1;
    }
    // A property with id 0 is added without touching the registry.
    classes_.add(name, definition);
}

void ZuvPropertyManager::addClassWithFreshIds(const std::string& name,
                                              const ZuvPropertyClass& definition,
                                              const std::map<int, std::string>& otherNames) {
    // The property gets a new id under its name and copies its group, flags, class name and kind;
    // its values are added afresh below.
    ZuvPropertyClass fresh(registerName(name, false), definition.getGroup(),
                           definition.isReadonly(), definition.isPersistent(),
                           definition.isInternal(), definition.getClassName(),
                           definition.getKind());
    copyLabel(definition.getNames(), fresh.getNames());
    // Returns the short name of an id in the other manager's registry, or empty text when the id
    // is not there.
    const auto nameOf = [&otherNames](int id) {
        const auto known = otherNames.find(id);
        int owner = 0;
        std::string value;
        if (known != otherNames.end()) ZuvSplitQualifiedName(known->second, owner, value);
        return value;
    };
    // Values are added again from the sub-enumeration lists, super id 0 included.
    for (const auto& [superId, values] : definition.getSubEnumerations()) {
        // Super values are found here by their names, as the comparison finds them.
        const int targetSuperId = superId == 0 ? 0 : getIdByShortName(nameOf(superId));
        for (int valueId : values) {
            int objectKind = 0;
            int parentKind = 0;
            // Supplies the object and parent kind under which the value is listed in the
            // definition's enumerations, starting from 0.
            definition.findEnumOfValue(valueId, objectKind, parentKind);
            const auto tag = definition.getValues().find(valueId);
            const std::string value =
                tag != definition.getValues().end() ? tag->second.getName() : nameOf(valueId);
            const int added = fresh.addValue(value, objectKind, parentKind, targetSuperId, this);
            if (added != 0)
                copyLabel(definition.getValueNames(valueId), fresh.getValueNames(added));
        }
    }
    classes_.add(name, fresh);
}
