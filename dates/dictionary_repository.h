#pragma once

#include "dates/dictionary.h"

class ZuvDatesContext;

#include <map>
#include <string>

// The loaded dictionaries, one a language id. Words are translated into a
// language only while its dictionary is loaded; a word that it lacks is looked
// up once more in the current language.
class ZuvDictionaryRepository {
  public:
    // Made on first use, never destroyed.
    static ZuvDictionaryRepository* instance();

    // Reads "<code>_dc.xml" from the folder "config" of the home directory
    // (ZuvDatesContext) in place of the language's dictionary. A code that is not a
    // plain one (letters, digits, "_" and "-") names no file: the dictionary
    // is left empty.
    void loadLanguage(int languageId);
    // The number of dictionaries removed, 0 or 1.
    int unloadLanguage(int languageId);
    // Makes the language (0: the context's default one) current in the
    // context. Only a language other than the default one has its dictionary
    // loaded: the old current language's dictionary goes unless it is the
    // default language of the dates' own context, the new one's is read.
    // Answers the new current language.
    int changeCurrentLanguage(ZuvDatesContext& context, int languageId);

    // The key word in the language (0: the current language), or the empty text.
    const std::wstring& translate(const std::string& key, int languageId) const;
    // The translated "st", "nd" or "rd" for 1, 2 or 3, else "th".
    const std::wstring& getOrdinalSuffix(int number, int languageId) const;

  private:
    ZuvDictionaryRepository() = default;

    std::map<int, ZuvDictionary> dictionaries;
};
