/*
 * Names TIFF field types from a fixed table and describes EXIF tags through an optional dictionary
 * loaded from a text file. The dictionary lives in one process-wide holder whose mutex guards
 * every load, free and lookup. Each lookup builds its result while still holding the lock, so
 * another thread can load or free the dictionary at the same time.
 */
#include "timeline/model/exif_tags.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct TypeInfo {
    const char* name;
    int size;
};

constexpr TypeInfo kTypes[] = {
    {"NONE", -1},     {"BYTE", 1},   {"ASCII", -1},    {"SHORT", 2},  {"LONG", 4},
    {"RATIONAL", 8},  {"SBYTE", 1},  {"UNDEFINED", 1}, {"SSHORT", 2}, {"SLONG", 4},
    {"SRATIONAL", 8}, {"FLOAT", -1}, {"DOUBLE", -1},
};

const TypeInfo& typeInfo(int type) {
    constexpr int count = static_cast<int>(std::size(kTypes));
    // Zero, negative and too-large type numbers all fall to entry 0. For example, type 13 or -3
    // gives "NONE" with size -1.
    return kTypes[type > 0 && type < count ? type : 0];
}

constexpr int kNameCode = -1;
constexpr int kUnitCode = -2;

using TagTexts = std::map<int, std::string>;
using Dictionary = std::map<int, TagTexts>;

// Loading and freeing may happen while other threads read pictures.
struct DictionaryHolder {
    std::mutex lock;
    std::unique_ptr<Dictionary> dictionary;
};

DictionaryHolder& holder() {
    // A function-local static, so the holder is built on first use and its initialisation is
    // thread-safe under the language rules.
    static DictionaryHolder instance;
    return instance;
}

// The tag's texts, or null when no dictionary is loaded or it lacks the tag.
// The caller holds the lock.
const TagTexts* findTag(const DictionaryHolder& h, int tag) {
    if (!h.dictionary) return nullptr;
    const auto found = h.dictionary->find(tag);
    return found == h.dictionary->end() ? nullptr : &found->second;
}

std::string codeText(const TagTexts& texts, int code) {
    const auto found = texts.find(code);
    return found == texts.end() ? std::string() : found->second;
}

}  // namespace

std::string ZuvExifTypeName(int type) { return typeInfo(type).name; }

int ZuvExifTypeSize(int type) { return typeInfo(type).size; }

std::string ZuvExifTagName(int tag) {
    DictionaryHolder& h = holder();
    std::lock_guard guard(h.lock);
    const TagTexts* texts = findTag(h, tag);
    // A loaded dictionary that has the tag but no name entry gives an empty name, not "code " and
    // the number.
    return texts ? codeText(*texts, kNameCode) : "code " + std::to_string(tag);
}

std::string ZuvExifTagUnit(int tag) {
    DictionaryHolder& h = holder();
    std::lock_guard guard(h.lock);
    const TagTexts* texts = findTag(h, tag);
    return texts ? codeText(*texts, kUnitCode) : std::string();
}

VwValue ZuvExifValueLabel(int tag, int value) {
    DictionaryHolder& h = holder();
    std::lock_guard guard(h.lock);
    if (const TagTexts* texts = findTag(h, tag)) {
        const auto found = texts->find(value);
        if (found != texts->end()) return VwValue(found->second);
    }
    // Falls back to the number both when the tag is unknown and when it has no label for this
    // value.
    return VwValue(value);
}

bool ZuvExifIsSkippedTag(int tag) { return tag == 513 || tag == 514 || tag == 34665; }

void ZuvExifLoadTagDictionary(const std::string& path) {
    DictionaryHolder& h = holder();
    std::lock_guard guard(h.lock);
    if (h.dictionary) return;
    // Created before the path is checked, so an empty or unreadable path still leaves a dictionary
    // in place, and later loads are ignored until it is freed.
    h.dictionary = std::make_unique<Dictionary>();
    if (path.empty()) return;
    std::ifstream file(path);
    int tag = 0;
    int code = 0;
    // Reading stops at the first triple that fails to parse, and earlier triples are kept. A
    // repeated tag and code pair keeps the last text.
    VwValue text;
    while (file >> tag >> code >> text) (*h.dictionary)[tag][code] = text.asString();
}

void ZuvExifFreeTagDictionary() {
    DictionaryHolder& h = holder();
    std::lock_guard guard(h.lock);
    h.dictionary.reset();
}
