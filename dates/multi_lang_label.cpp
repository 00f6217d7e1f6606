#include "dates/multi_lang_label.h"

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "dates/language_registry.h"

#include <algorithm>
#include <atomic>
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

int labelLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }

bool idBelow(const ZuvMultiLangLabel::Text& entry, int languageId) {
    return entry.first < languageId;
}

// The text of that id in texts sorted by id, or null.
template <typename Text>
Text* findText(std::span<Text> texts, int languageId) {
    const auto found = std::lower_bound(texts.begin(), texts.end(), languageId, idBelow);
    return found != texts.end() && found->first == languageId ? &*found : nullptr;
}

}  // namespace

// The texts, sorted by id, lie right after this header in the block's one
// allocation: a label of one text costs one allocation besides its string.
class ZuvMultiLangLabel::Block {
  public:
    struct Releaser {
        void operator()(Block* block) const noexcept { block->release(); }
    };
    using Owner = std::unique_ptr<Block, Releaser>;

    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // Room for `capacity` texts, none of them made yet; one holder.
    static Owner make(std::size_t capacity) {
        void* memory = ::operator new(sizeof(Block) + capacity * sizeof(Text));
        return Owner(new (memory) Block());
    }

    // The texts of `from` (none when null) with `text` put in its place,
    // replacing the text of the same id. The texts are moved out of a block
    // that no other label holds.
    static Owner withText(Block* from, Text text) {
        const std::span<Text> old = from ? from->texts() : std::span<Text>();
        const auto place = std::lower_bound(old.begin(), old.end(), text.first, idBelow);
        const bool replaces = place != old.end() && place->first == text.first;
        Owner made = make(old.size() + (replaces ? 0 : 1));
        const bool steal = from && !from->isShared();
        const auto take = [&](Text& each) {
            steal ? made->add(std::move(each)) : made->add(std::as_const(each));
        };
        std::for_each(old.begin(), place, take);
        made->add(std::move(text));
        std::for_each(replaces ? place + 1 : place, old.end(), take);
        return made;
    }

    void hold() noexcept { holders_.fetch_add(1, std::memory_order_relaxed); }
    // The last holder to let go deletes the block.
    void release() noexcept {
        if (holders_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        this->~Block();
        ::operator delete(this);
    }
    bool isShared() const noexcept { return holders_.load(std::memory_order_acquire) != 1; }

    std::span<Text> texts() noexcept { return {first(), size_}; }
    std::span<const Text> texts() const noexcept { return {first(), size_}; }

    // Made in the room that `make` left, in id order.
    template <typename... Args>
    void add(Args&&... args) {
        new (first() + size_) Text(std::forward<Args>(args)...);
        ++size_;
    }

  private:
    Block() = default;
    ~Block() { std::destroy(first(), first() + size_); }

    Text* first() const noexcept {
        static_assert(sizeof(Block) % alignof(Text) == 0);
        auto* bytes = reinterpret_cast<std::byte*>(const_cast<Block*>(this));
        return reinterpret_cast<Text*>(bytes + sizeof(Block));
    }

    std::atomic<std::uint32_t> holders_{1};
    std::uint32_t size_ = 0;
};

ZuvMultiLangLabel::ZuvMultiLangLabel(const ZuvMultiLangLabel& other) noexcept
    : block_(other.block_) {
    if (block_) block_->hold();
}

ZuvMultiLangLabel& ZuvMultiLangLabel::operator=(const ZuvMultiLangLabel& other) noexcept {
    if (other.block_) other.block_->hold();
    replace(other.block_);
    return *this;
}

ZuvMultiLangLabel& ZuvMultiLangLabel::operator=(ZuvMultiLangLabel&& other) noexcept {
    if (this != &other) replace(std::exchange(other.block_, nullptr));
    return *this;
}

ZuvMultiLangLabel::~ZuvMultiLangLabel() { replace(nullptr); }

void ZuvMultiLangLabel::replace(Block* block) noexcept {
    Block* old = std::exchange(block_, block);
    if (old) old->release();
}

std::span<const ZuvMultiLangLabel::Text> ZuvMultiLangLabel::getTexts() const {
    return block_ ? std::as_const(*block_).texts() : std::span<const Text>();
}

const ZuvMultiLangLabel::Text* ZuvMultiLangLabel::find(int languageId) const {
    return findText(getTexts(), languageId);
}

void ZuvMultiLangLabel::clear() { replace(nullptr); }

void ZuvMultiLangLabel::setText(std::wstring text, int languageId) {
    // A label that alone holds its block changes a text in place.
    if (block_ && !block_->isShared()) {
        if (Text* found = findText(block_->texts(), languageId)) {
            found->second = std::move(text);
            return;
        }
    }
    replace(Block::withText(block_, Text(languageId, std::move(text))).release());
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
    if (!block_) return;
    const std::span<const Text> old = getTexts();
    Block::Owner made = Block::make(old.size());
    for (const auto& [id, text] : old) {
        made->add(id, function(text));
    }
    replace(made.release());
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
