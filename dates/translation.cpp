/*
 * Passes each translation to the dictionary repository singleton, which gives a key's word or a
 * number's ordinal suffix in the language.
 */
#include "dates/translation.h"

#include "dates/dictionary_repository.h"

std::wstring ZuvTranslate(const std::string& key, int languageId) {
    return ZuvDictionaryRepository::instance()->translate(key, languageId);
}

std::wstring ZuvTranslateOrdinalSuffix(int number, int languageId) {
    return ZuvDictionaryRepository::instance()->getOrdinalSuffix(number, languageId);
}
