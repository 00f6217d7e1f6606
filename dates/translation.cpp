#include "dates/translation.h"

// No dictionary is loaded yet, so every word stays without a translation.

std::wstring ZuvTranslate(const std::string&, int) { return std::wstring(); }

std::wstring ZuvTranslateOrdinalSuffix(int, int) { return std::wstring(); }
