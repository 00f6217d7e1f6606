#pragma once

#include "dates/multi_lang_label.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

// The ids of the codes "fr" and "en", 0 until those codes are registered.
inline std::atomic<int> ZuvFrenchLanguageId = 0;
inline std::atomic<int> ZuvEnglishLanguageId = 0;

// Languages by small integer id, handed out on first sight of a code; ids
// start at 1 and are never reused, 0 standing for no language. Any thread may
// register and look up codes.
class ZuvLanguageRegistry {
  public:
    // Made on first use.
    static ZuvLanguageRegistry* instance();
    // Forgets the registry and with it the ids of "fr" and "en"; the next
    // `instance` makes an empty one. Texts and labels taken from it go too.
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
    int addLanguageLocked(const std::string& code, const std::string& isoCode,
                          const std::string& countryCode);

    mutable std::mutex guard;
    std::map<int, std::string> codes;
    std::map<std::string, int> ids;
    std::map<int, std::string> isoCodes;
    std::map<int, std::string> countryCodes;
    std::map<int, ZuvMultiLangLabel> names;
};
