/*
 * Keeps one process-wide registry of language codes in a function-local holder. It assigns ids and
 * stores ISO codes, country codes and multilingual names per id in ordered maps guarded by one
 * mutex. Public methods lock and then work on the maps. Registration goes through
 * addLanguageLocked, so getId can register an unknown code while already holding the lock. The
 * global French and English ids are set during registration and reset to 0 when the registry is
 * cleared or released.
 */
#include "dates/language_registry.h"

#include "base/releasable_instance.h"

namespace {

VwReleasableInstance<ZuvLanguageRegistry>& registry() {
    static VwReleasableInstance<ZuvLanguageRegistry> holder;
    return holder;
}

// Answers a reference either into the table or to `missing`, so `missing` must outlive the
// caller's use of it; each caller passes a static.
template <class Value>
const Value& findOr(const std::map<int, Value>& table, int id, const Value& missing) {
    auto found = table.find(id);
    return found != table.end() ? found->second : missing;
}

const std::string& emptyCode() {
    static const std::string empty;
    return empty;
}

}  // namespace

ZuvLanguageRegistry* ZuvLanguageRegistry::instance() {
    return registry().get([] { return new ZuvLanguageRegistry(); });
}

void ZuvLanguageRegistry::release() {
    // The ids are reset after the registry is gone, because a new registry numbers codes from 1
    // again.
    delete registry().take();
    forgetFrenchAndEnglish();
}

void ZuvLanguageRegistry::clear() {
    std::lock_guard<std::mutex> lock(guard);
    // Ids are handed out again from 1: a stale French id would name another
    // language's texts French.
    forgetFrenchAndEnglish();
    codes.clear();
    ids.clear();
    isoCodes.clear();
    countryCodes.clear();
    names.clear();
}

void ZuvLanguageRegistry::forgetFrenchAndEnglish() {
    ZuvFrenchLanguageId = 0;
    ZuvEnglishLanguageId = 0;
}

int ZuvLanguageRegistry::addLanguage(const std::string& code, const std::string& isoCode,
                                     const std::string& countryCode) {
    std::lock_guard<std::mutex> lock(guard);
    return addLanguageLocked(code, isoCode, countryCode);
}

int ZuvLanguageRegistry::addLanguageLocked(const std::string& code, const std::string& isoCode,
                                           const std::string& countryCode) {
    if (code.empty()) {
        return 0;
    }
    // A new code takes one past the largest id in use, read from the end of the ordered codes map,
    // or 1 when the map is empty; with fr as 1 and en as 2, de gets 3, and a known code keeps its
    // id.
    auto [entry, added] = ids.try_emplace(code, codes.empty() ? 1 : codes.rbegin()->first + 1);
    const int id = entry->second;
    if (added) {
        codes[id] = code;
    }
    // Only non-empty codes overwrite, so a later call without them keeps the stored ones.
    if (!isoCode.empty()) {
        isoCodes[id] = isoCode;
    }
    if (!countryCode.empty()) {
        countryCodes[id] = countryCode;
    }
    // This runs on every call, not only for new codes.
    if (code == "fr") {
        ZuvFrenchLanguageId = id;
    } else if (code == "en") {
        ZuvEnglishLanguageId = id;
    }
    return id;
}

int ZuvLanguageRegistry::getId(const std::string& code) {
    std::lock_guard<std::mutex> lock(guard);
    auto found = ids.find(code);
    // Registration goes through addLanguageLocked because guard is already held here and
    // std::mutex is not recursive.
    return found != ids.end() ? found->second : addLanguageLocked(code, "", "");
}

const std::string& ZuvLanguageRegistry::getCode(int id) const {
    std::lock_guard<std::mutex> lock(guard);
    // Unknown ids, 0 among them, all answer this one shared text.
    static const std::string unknown = "default";
    return findOr(codes, id, unknown);
}

const std::string& ZuvLanguageRegistry::getIsoCode(int id) const {
    std::lock_guard<std::mutex> lock(guard);
    return findOr(isoCodes, id, emptyCode());
}

const std::string& ZuvLanguageRegistry::getCountryCode(int id) const {
    std::lock_guard<std::mutex> lock(guard);
    return findOr(countryCodes, id, emptyCode());
}

void ZuvLanguageRegistry::setLanguageName(int id, int inLanguageId, const std::wstring& name) {
    std::lock_guard<std::mutex> lock(guard);
    // Id 0 is ignored; the first name given for an id creates its label.
    if (id != 0) {
        names[id].setText(name, inLanguageId);
    }
}

const ZuvMultiLangLabel& ZuvLanguageRegistry::getLanguageNames(int id) const {
    std::lock_guard<std::mutex> lock(guard);
    static const ZuvMultiLangLabel empty;
    return findOr(names, id, empty);
}

const std::wstring& ZuvLanguageRegistry::getLanguageName(int id, int inLanguageId,
                                                         bool exact) const {
    // getLanguageNames holds the lock only while it finds the label, and the text is read from the
    // label after the lock is released.
    return getLanguageNames(id).getText(inLanguageId, exact);
}
