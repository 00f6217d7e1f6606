/*
 * Stores a label's texts, one per language id, in a reference-counted block that holds the sorted
 * (id, text) pairs in the same allocation as its header. Copies of a label share the block.
 * setText changes a text in place only when this label alone holds the block; otherwise, or when
 * adding an id, it builds a new block through withText and leaves other holders untouched. Lookups
 * binary-search by id, and getText falls back from the requested language to the current one and
 * then to the lowest id. Language codes become ids through the language registry, which registers
 * codes on first sight.
 */
#include "dates/multi_lang_label.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "dates/language_registry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace {

const std::wstring& emptyLabel() {
    static const std::wstring empty;
    return empty;
}

// In getText, language id 0 stands for this language.
int labelLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }

bool idBelow(const ZuvMultiLangLabel::Text& entry, int languageId) {
    return entry.first < languageId;
}

// The text of that id in texts sorted by id, or null.
template <typename Text>
Text* findText(std::span<Text> texts, int languageId) {
    // This is a binary search, so the ids must stay sorted; withText and transform both keep them
    // in order.
    const auto found = std::lower_bound(texts.begin(), texts.end(), languageId, idBelow);
    return found != texts.end() && found->first == languageId ? &*found : nullptr;
}

}  // namespace

// The texts, sorted by id, lie right after this header in the block's one
// allocation: a label of one text costs one allocation besides its string.
class ZuvMultiLangLabel::Block : public VwCountedBlock {
  public:
    using Holder = VwBlockHolder<Block>;

    // Room for `capacity` texts, none of them made yet.
    static Holder make(std::size_t capacity) {
        // Raw memory for the header and `capacity` texts; add builds the texts later, so size_
        // counts only the texts actually made.
        void* memory = ::operator new(sizeof(Block) + capacity * sizeof(Text));
        return Holder(new (memory) Block());
    }

    // The texts of `from` with `text` put in its place, replacing the text of
    // the same id. The texts are moved out of a block that no other label
    // holds.
    static Holder withText(Holder& from, Text text) {
        Block* own = from.exclusive();
        const std::span<const Text> old = from ? from->texts() : std::span<const Text>();
        // With ids 1 and 3 and a text for id 2, place is index 1 and a block of 3 holds 1, 2, 3; a
        // text for id 3 replaces the old one, leaving ids 1 and 3.
        const auto place = std::lower_bound(old.begin(), old.end(), text.first, idBelow);
        const bool replaces = place != old.end() && place->first == text.first;
        Holder made = make(old.size() + (replaces ? 0 : 1));
        Block& fresh = *made.exclusive();
        const auto take = [&](std::size_t first, std::size_t last) {
            for (std::size_t at = first; at < last; ++at) {
                // Moving leaves the old texts empty, which happens only when no other label reads
                // them; a shared block is copied instead.
                own ? fresh.add(std::move(own->texts()[at])) : fresh.add(old[at]);
            }
        };
        const auto split = static_cast<std::size_t>(place - old.begin());
        take(0, split);
        fresh.add(std::move(text));
        // Skips the replaced text, when there is one.
        take(replaces ? split + 1 : split, old.size());
        return made;
    }

    std::span<Text> texts() noexcept { return {first(), size_}; }
    std::span<const Text> texts() const noexcept { return {first(), size_}; }

    // Made in the room that `make` left, in id order.
    template <typename... Args>
    void add(Args&&... args) {
        new (first() + size_) Text(std::forward<Args>(args)...);
        ++size_;
    }

    // The block came from `make` as raw memory of its own size.
    static void operator delete(void* memory) { ::operator delete(memory); }

  private:
    friend Holder;

    Block() = default;
    // Only the size_ texts that were made are destroyed, not the unused capacity.
    ~Block() { std::destroy(first(), first() + size_); }

    Text* first() const noexcept {
        // The texts begin right after the header, and this check keeps that position aligned for
        // Text.
        static_assert(sizeof(Block) % alignof(Text) == 0);
        auto* bytes = reinterpret_cast<std::byte*>(const_cast<Block*>(this));
        return reinterpret_cast<Text*>(bytes + sizeof(Block));
    }

    std::uint32_t size_ = 0;
};

// Defined here, where the block is a complete type.
ZuvMultiLangLabel::ZuvMultiLangLabel() noexcept = default;
ZuvMultiLangLabel::ZuvMultiLangLabel(const ZuvMultiLangLabel& other) noexcept = default;
ZuvMultiLangLabel& ZuvMultiLangLabel::operator=(const ZuvMultiLangLabel& other) noexcept = default;
ZuvMultiLangLabel::ZuvMultiLangLabel(ZuvMultiLangLabel&& other) noexcept = default;
ZuvMultiLangLabel& ZuvMultiLangLabel::operator=(ZuvMultiLangLabel&& other) noexcept = default;
ZuvMultiLangLabel::~ZuvMultiLangLabel() = default;

std::span<const ZuvMultiLangLabel::Text> ZuvMultiLangLabel::getTexts() const {
    return block_ ? block_->texts() : std::span<const Text>();
}

const ZuvMultiLangLabel::Text* ZuvMultiLangLabel::find(int languageId) const {
    return findText(getTexts(), languageId);
}

void ZuvMultiLangLabel::clear() { block_.reset(); }

void ZuvMultiLangLabel::setText(std::wstring text, int languageId) {
    // A label that alone holds its block changes a text in place.
    if (Block* own = block_.exclusive()) {
        if (Text* found = findText(own->texts(), languageId)) {
            found->second = std::move(text);
            return;
        }
    }
    // Reached for a new id or for a shared block; a shared block is copied and never changed.
    block_ = Block::withText(block_, Text(languageId, std::move(text)));
}

void ZuvMultiLangLabel::setText(const std::wstring& text, const std::string& languageCode) {
    // An unknown code is registered here and gets a new id; the empty code gives 0.
    setText(text, ZuvGetLanguageId(languageCode, false));
}

const std::wstring& ZuvMultiLangLabel::getText(int languageId, bool exact) const {
    // Id 0 means the current language of the dates context.
    const int id = languageId == 0 ? labelLanguage() : languageId;
    if (const Text* found = find(id)) {
        return found->second;
    }
    if (exact) {
        return emptyLabel();
    }
    // A missing text falls back to the current language and then to the text with the lowest id;
    // with French and English texts, German requested and English current, the English text comes
    // back.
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
    // Texts already present in `other` win; only the missing ids are copied over.
    for (const auto& [id, text] : getTexts()) {
        if (!other.hasText(id)) other.setText(text, id);
    }
}

void ZuvMultiLangLabel::transform(
    const std::function<std::wstring(const std::wstring&)>& function) {
    if (!block_) return;
    const std::span<const Text> old = getTexts();
    // A new block is built even when this label alone holds the old one, so labels that share it
    // keep their texts, and the ids keep their order.
    Block::Holder made = Block::make(old.size());
    Block& fresh = *made.exclusive();
    for (const auto& [id, text] : old) {
        fresh.add(id, function(text));
    }
    block_ = std::move(made);
}

bool ZuvMultiLangLabel::operator==(const ZuvMultiLangLabel& other) const {
    // Only the texts shown in the current language, with fallbacks, are compared, not every text
    // in the labels.
    return getText(0, false) == other.getText(0, false);
}

VwOstream& operator<<(VwOstream& stream, const ZuvMultiLangLabel& label) {
    for (const auto& [id, text] : label.getTexts()) {
        // Each language name is requested in language 0, so it appears in the current language.
        stream << "[" << VwWideToLocal(ZuvGetLanguageName(id, 0)) << ": " << VwWideToLocal(text)
               << "]" << vwendl;
    }
    return stream;
}

int ZuvGetLanguageId(const std::string& code, bool ukAsEnglish) {
    // Only with ukAsEnglish set is "uk" read as "en"; any unknown code is registered, and the
    // empty code answers 0.
    const bool english = ukAsEnglish && code == "uk";
    return ZuvLanguageRegistry::instance()->getId(english ? "en" : code);
}

std::wstring ZuvGetLanguageName(int languageId, int inLanguageId) {
    return ZuvLanguageRegistry::instance()->getLanguageName(languageId, inLanguageId, false);
}

// Unknown ids give the registry's "default" text.
std::string ZuvGetLanguageCode(int languageId) {
    return ZuvLanguageRegistry::instance()->getCode(languageId);
}
