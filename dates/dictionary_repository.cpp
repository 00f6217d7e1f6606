/*
 * Keeps dictionaries by language id, reads a language's file from the context's home folder, and
 * drops it when another language becomes current. Translation falls back from the asked language
 * to the current one.
 */
#include "dates/dictionary_repository.h"

#include "base/output_stream.h"
#include "dates/dates_context.h"
#include "dates/multi_lang_label.h"

#include <algorithm>
#include <cctype>

namespace {

const std::wstring& emptyText() {
    static const std::wstring empty;
    return empty;
}

int currentLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }

// Codes come from files read by the system; only a plain one may become part
// of a file name, so that no code can lead the reader to another folder.
bool isPlainCode(const std::string& code) {
    return !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char character) {
        return std::isalnum(character) || character == '_' || character == '-';
    });
}

}  // namespace

ZuvDictionaryRepository* ZuvDictionaryRepository::instance() {
    // Allocated and never deleted, so it stays usable while other statics are destroyed.
    static ZuvDictionaryRepository* repository = new ZuvDictionaryRepository();
    return repository;
}

void ZuvDictionaryRepository::loadLanguage(int languageId) {
    // operator[] makes the entry when it is missing, so a refused code or a missing file still
    // leaves an empty dictionary under the id. Translate then finds it and falls back to the
    // current language.
    ZuvDictionary& dictionary = dictionaries[languageId];
    const std::string code = ZuvGetLanguageCode(languageId);
    if (!isPlainCode(code)) {
        vwout() << "Invalid language code: \"" << code << "\"" << vwendl;
        dictionary.clear();
        return;
    }
    const std::string home = ZuvDatesContext::current().getHomeDirectory();
    dictionary.load(home + "/config/" + code + "_dc.xml");
}

int ZuvDictionaryRepository::unloadLanguage(int languageId) {
    return static_cast<int>(dictionaries.erase(languageId));
}

int ZuvDictionaryRepository::changeCurrentLanguage(ZuvDatesContext& context, int languageId) {
    const int previous = context.getCurrentLanguage();
    if (previous != ZuvDatesContext::current().getDefaultLanguage()) {
        unloadLanguage(previous);
    }
    // With 0 the new current language is the passed context's default, and no dictionary is loaded
    // for it.
    const int current = languageId == 0 ? context.getDefaultLanguage() : languageId;
    context.setCurrentLanguage(current);
    if (current != context.getDefaultLanguage()) {
        loadLanguage(current);
    }
    return current;
}

const std::wstring& ZuvDictionaryRepository::translate(const std::string& key,
                                                       int languageId) const {
    const int current = currentLanguage();
    if (languageId == 0) {
        // Without a current language there is nothing to translate into.
        return current == 0 ? emptyText() : translate(key, current);
    }
    const auto found = dictionaries.find(languageId);
    if (found == dictionaries.end()) {
        return emptyText();
    }
    const std::wstring& text = found->second.get(key, languageId);
    // The fallback runs at most once: in the call made for the current language, current equals
    // languageId and the text is answered even when empty. For example, a key missing in German
    // while French is current gives the French text.
    return text.empty() && current != languageId ? translate(key, current) : text;
}

const std::wstring& ZuvDictionaryRepository::getOrdinalSuffix(int number, int languageId) const {
    static constexpr const char* kSuffixes[] = {"th", "st", "nd", "rd"};
    // Any other number takes "th" at index 0: 11 and 22 get "th", while 2 gets "nd".
    const bool hasOwnSuffix = number >= 1 && number <= 3;
    return translate(kSuffixes[hasOwnSuffix ? number : 0], languageId);
}
