#include "dates/multi_lang_label.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "dates/language_registry.h"

#include <algorithm>
#include <utility>

namespace {

const std::wstring& emptyText() {
    static const std::wstring empty;
    return empty;
}

int currentLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }

bool idBelow(const std::pair<int, std::wstring>& entry, int languageId) {
    return entry.first < languageId;
}

}  // namespace

ZuvMultiLangLabel::Texts::const_iterator ZuvMultiLangLabel::find(int languageId) const {
    const auto found = std::lower_bound(texts.begin(), texts.end(), languageId, idBelow);
    return found != texts.end() && found->first == languageId ? found : texts.end();
}

void ZuvMultiLangLabel::clear() { texts.clear(); }

void ZuvMultiLangLabel::setText(std::wstring text, int languageId) {
    const auto place = std::lower_bound(texts.begin(), texts.end(), languageId, idBelow);
    if (place != texts.end() && place->first == languageId) {
        place->second = std::move(text);
    } else {
        texts.emplace(place, languageId, std::move(text));
    }
}

void ZuvMultiLangLabel::setText(const std::wstring& text, const std::string& languageCode) {
    setText(text, ZuvGetLanguageId(languageCode, false));
}

const std::wstring& ZuvMultiLangLabel::getText(int languageId, bool exact) const {
    const int id = languageId == 0 ? currentLanguage() : languageId;
    if (auto found = find(id); found != texts.end()) {
        return found->second;
    }
    if (exact) {
        return emptyText();
    }
    if (languageId != 0) {
        return getText(0, false);
    }
    return texts.empty() ? emptyText() : texts.begin()->second;
}

const std::wstring& ZuvMultiLangLabel::getText(const std::string& languageCode, bool exact) const {
    return getText(ZuvGetLanguageId(languageCode, false), exact);
}

bool ZuvMultiLangLabel::hasText(int languageId) const { return find(languageId) != texts.end(); }

void ZuvMultiLangLabel::mergeInto(ZuvMultiLangLabel& other) const {
    for (const auto& [id, text] : texts) {
        if (!other.hasText(id)) other.setText(text, id);
    }
}

void ZuvMultiLangLabel::transform(
    const std::function<std::wstring(const std::wstring&)>& function) {
    for (auto& [id, text] : texts) {
        text = function(text);
    }
}

bool ZuvMultiLangLabel::operator==(const ZuvMultiLangLabel& other) const {
    return getText(0, false) == other.getText(0, false);
}

VwOstream& operator<<(VwOstream& stream, const ZuvMultiLangLabel& label) {
    for (const auto& [id, text] : label.getTexts()) {
        stream << "[" << VwWideToLocal(ZuvGetLanguageName(id, 0)) << ": " << VwWideToLocal(text)
               << "]" << vwendl;
    }
    return stream;
}

int ZuvGetLanguageId(const std::string& code, bool ukAsEnglish) {
    const bool english = ukAsEnglish && code == "uk";
    return ZuvLanguageRegistry::instance()->getId(english ? "en" : code);
}

std::wstring ZuvGetLanguageName(int languageId, int inLanguageId) {
    return ZuvLanguageRegistry::instance()->getLanguageName(languageId, inLanguageId, false);
}

std::string ZuvGetLanguageCode(int languageId) {
    return ZuvLanguageRegistry::instance()->getCode(languageId);
}
