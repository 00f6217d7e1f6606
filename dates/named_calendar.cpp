/*
 * Reads a calendar's display name from its label, where a missing language falls back through the
 * label, and stores the English and French names.
 */
#include "dates/named_calendar.h"

#include "dates/language_registry.h"

std::wstring ZuvNamedCalendar::getLabel(int languageId) const {
    return label.getText(languageId, false);
}

void ZuvNamedCalendar::setDisplayNames(const std::wstring& english, const std::wstring& french) {
    label.setText(english, ZuvEnglishLanguageId);
    label.setText(french, "fr");
}
