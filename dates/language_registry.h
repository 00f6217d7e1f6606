#pragma once

#include "dates/multi_lang_label.h"

#include <map>
#include <string>

// The ids of the codes "fr" and "en", 0 until those codes are registered.
inline int ZuvFrenchLanguageId = 0;
inline int ZuvEnglishLanguageId = 0;

// Languages by small integer id, handed out on first sight of a code; ids
// start at 1 and are never reused, 0 standing for no language.
class ZuvLanguageRegistry {
  public:
    static ZuvLanguageRegistry* instance();
    // Forgets the registry and with it the ids of "fr" and "en".
    static void release();

    // Empties the registry; the ids of "fr" and "en" are 0 again.
    void clear();
    // Registers the code when new (empty ISO and country codes keep the stored
    // ones) and answers its id; 0 for the empty code.
    int addLanguage(const std::string& code, const std::string& isoCode,
                    const std::string& countryCode);
    int getId(const std::string& code);
    const std::string& getCode(int id) const;
    const std::string& getIsoCode(int id) const;
    const std::string& getCountryCode(int id) const;
    void setLanguageName(int id, int inLanguageId, const std::wstring& name);
    const ZuvMultiLangLabel& getLanguageNames(int id) const;
    const std::wstring& getLanguageName(int id, int inLanguageId, bool exact) const;

  private:
    static void forgetFrenchAndEnglish();

    std::map<int, std::string> codes;
    std::map<std::string, int> ids;
    std::map<int, std::string> isoCodes;
    std::map<int, std::string> countryCodes;
    std::map<int, ZuvMultiLangLabel> names;
};
