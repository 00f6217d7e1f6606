#include "dates/multi_lang_label.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "dates/language_registry.h"

#include <algorithm>
#include <utility>

namespace {

const std::wstring& emptyLabel() {
    static const std::wstring empty;
    return empty;
}

int labelLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }

bool idBelow(const ZuvMultiLangLabel::Text& entry, int languageId) {
    return entry.first < languageId;
}

}  // namespace

std::span<const ZuvMultiLangLabel::Text> ZuvMultiLangLabel::getTexts() const {
    if (const auto* single = std::get_if<Text>(&texts_)) return {single, 1};
    if (const auto* several = std::get_if<Texts>(&texts_)) return *several;
    return {};
}

std::span<ZuvMultiLangLabel::Text> ZuvMultiLangLabel::texts() {
    if (auto* single = std::get_if<Text>(&texts_)) return {single, 1};
    if (auto* several = std::get_if<Texts>(&texts_)) return *several;
    return {};
}

const ZuvMultiLangLabel::Text* ZuvMultiLangLabel::find(int languageId) const {
    const std::span<const Text> all = getTexts();
    const auto found = std::lower_bound(all.begin(), all.end(), languageId, idBelow);
    return found != all.end() && found->first == languageId ? &*found : nullptr;
}

void ZuvMultiLangLabel::clear() { texts_ = std::monostate(); }

void ZuvMultiLangLabel::setText(std::wstring text, int languageId) {
    if (std::holds_alternative<std::monostate>(texts_)) {
        texts_.emplace<Text>(languageId, std::move(text));
        return;
    }
    if (auto* single = std::get_if<Text>(&texts_)) {
        if (single->first == languageId) {
            single->second = std::move(text);
            return;
        }
        Texts several;
        several.reserve(2);
        several.push_back(std::move(*single));
        texts_ = std::move(several);
    }
    Texts& several = std::get<Texts>(texts_);
    const auto place = std::lower_bound(several.begin(), several.end(), languageId, idBelow);
    if (place != several.end() && place->first == languageId) {
        place->second = std::move(text);
    } else {
        several.emplace(place, languageId, std::move(text));
    }
}

void ZuvMultiLangLabel::setText(const std::wstring& text, const std::string& languageCode) {
    setText(text, ZuvGetLanguageId(languageCode, false));
}

const std::wstring& ZuvMultiLangLabel::getText(int languageId, bool exact) const {
    const int id = languageId == 0 ? labelLanguage() : languageId;
    if (const Text* found = find(id)) {
        return found->second;
    }
    if (exact) {
        return emptyLabel();
    }
    if (languageId != 0) {
        return getText(0, false);
    }
    const std::span<const Text> all = getTexts();
    return all.empty() ? emptyLabel() : all.front().second;
}

const std::wstring& ZuvMultiLangLabel::getText(const std::string& languageCode, bool exact) const {
    return getText(ZuvGetLanguageId(languageCode, false), exact);
}

bool ZuvMultiLangLabel::hasText(int languageId) const { return find(languageId) != nullptr; }

void ZuvMultiLangLabel::mergeInto(ZuvMultiLangLabel& other) const {
    for (const auto& [id, text] : getTexts()) {
        if (!other.hasText(id)) other.setText(text, id);
    }
}

void ZuvMultiLangLabel::transform(
    const std::function<std::wstring(const std::wstring&)>& function) {
    for (auto& [id, text] : texts()) {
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
