#pragma once

#include "base/counted_block.h"

#include <functional>
#include <span>
#include <string>
#include <utility>

class VwOstream;

// A text held in several languages, by language id. Asked for language id 0
// it answers in the current language (ZuvDatesContext).
//
// Every object of a database holds labels, and many of them hold copies of
// another object's: a label is one pointer to a block of texts that its
// copies share (an empty label points to nothing). A label that alone holds
// its block changes a text in place; a change to a shared block gives the
// changed label a block of its own. The copies may live on several threads.
class ZuvMultiLangLabel {
  public:
    using Text = std::pair<int, std::wstring>;

    ZuvMultiLangLabel() noexcept;
    ZuvMultiLangLabel(const ZuvMultiLangLabel& other) noexcept;
    ZuvMultiLangLabel& operator=(const ZuvMultiLangLabel& other) noexcept;
    ZuvMultiLangLabel(ZuvMultiLangLabel&& other) noexcept;
    ZuvMultiLangLabel& operator=(ZuvMultiLangLabel&& other) noexcept;
    ~ZuvMultiLangLabel();

    void clear();
    void setText(std::wstring text, int languageId);
    // A new code is registered.
    void setText(const std::wstring& text, const std::string& languageCode);
    // The text of the language; unless `exact`, failing that the current
    // language's text, failing that the text of the lowest language id. The
    // reference holds until this label changes or goes.
    const std::wstring& getText(int languageId, bool exact) const;
    const std::wstring& getText(const std::string& languageCode, bool exact) const;
    // True when a text is stored under that very id (0 included).
    bool hasText(int languageId) const;
    // In language id order.
    std::span<const Text> getTexts() const;
    // Adds this label's texts to `other`, never replacing one it holds.
    void mergeInto(ZuvMultiLangLabel& other) const;
    void transform(const std::function<std::wstring(const std::wstring&)>& function);
    // Equal when the texts in the current language are equal.
    bool operator==(const ZuvMultiLangLabel& other) const;

  private:
    class Block;

    const Text* find(int languageId) const;

    VwBlockHolder<Block> block_;
};

// One line a text in id order: "[", the language's name in the current
// language, ": ", the text, "]".
VwOstream& operator<<(VwOstream& stream, const ZuvMultiLangLabel& label);

// The id of a language code (registered when new; 0 for the empty code); with
// `ukAsEnglish` the code "uk" is read as "en".
int ZuvGetLanguageId(const std::string& code, bool ukAsEnglish);
// The name of a language written in another language.
std::wstring ZuvGetLanguageName(int languageId, int inLanguageId);
// The code of a language id, "default" when the id is unknown.
std::string ZuvGetLanguageCode(int languageId);
