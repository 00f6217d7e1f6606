#pragma once

#include <string>

// Words shown to the user (month and weekday names, calendar names, modifier
// words, ordinal suffixes) are dictionary keys translated when they are shown,
// through the dictionary repository; while no dictionary is loaded every
// translation is the empty text.

// The key word in the language (0: the current language).
std::wstring ZuvTranslate(const std::string& key, int languageId);
// The translated "st", "nd", "rd" or "th" that follows the number.
std::wstring ZuvTranslateOrdinalSuffix(int number, int languageId);
