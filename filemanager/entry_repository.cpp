/*
 * Keeps a process-wide registry of named repositories, each a fixed array of entry slots, a pool
 * of interned texts and a table of directory path numbers with their recursive flag. Slots come
 * from calloc, so unused ones are free records; createEntry takes the lowest free slot, and end_
 * marks one past the highest slot used, which bounds scans and what is saved. Saving writes end_
 * 32-byte records, then a text file with the count, the texts, ">" and directory lines ending in
 * "0 0". Loading reads the text file first and clears everything when either file disagrees.
 */
#include "filemanager/entry_repository.h"

#include "base/output_stream.h"
#include "base/quoted_text.h"
#include "base/safe_file.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <string_view>
#include <type_traits>

namespace {

// One mutex guards the map for every static call; repositories are made on first use by get.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<KyxEntryRepository>> repositories;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The repository of the directories outside any pool, which is never saved.
const char* const kUnsavedName = "0";
const char* const kEndOfTexts = ">";

// A text is written as its own line unless the line could be mistaken: for the
// end of the texts, for a quoted text, for an empty line that a reader may
// skip, or for more than one line.
std::string lineForText(const std::string& text) {
    const bool plainLine = !text.empty() && text.front() != '"' && text.front() != '>' &&
                           text.find_first_of("\r\n") == std::string::npos;
    return plainLine ? text : VwQuoteForFile(text);
}

// A line written by lineForText; a line that is not a whole quoted text stands
// as it is, as in files written before texts were quoted.
std::string textOfLine(const std::string& line) {
    // Fewer than two characters, or no quote at both ends: the line is the text itself.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return line;
    size_t i = 1;
    // Skips each escaped character; an unescaped quote before the end means the line is not one
    // quoted text. A line "ab" in quotes ends at i equal to size minus one and is unescaped,
    // whereas a quote, a, a backslash and a final quote ends at i 4, past the last character.
    for (; i + 1 < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            return line;
        }
    }
    // Past the last character: a backslash escaped the final quote.
    if (i != line.size() - 1) return line;
    return VwUnescapeFromFile(line.substr(1, line.size() - 2));
}

// One line without its line end; a CR before the LF is dropped.
bool readLine(std::istream& is, std::string& line) {
    // getline drops the LF; dropping a trailing CR also accepts files with CRLF ends.
    if (!std::getline(is, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The blank-separated decimal numbers of a line, when it holds exactly `count`.
bool readNumbers(std::string_view line, std::int64_t* numbers, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) return false;
        line.remove_prefix(start);
        const auto [next, error] =
            std::from_chars(line.data(), line.data() + line.size(), numbers[i]);
        if (error != std::errc()) return false;
        line.remove_prefix(static_cast<size_t>(next - line.data()));
        if (!line.empty() && line.front() != ' ' && line.front() != '\t') return false;
    }
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

void logRefused(const std::string& fileName, const char* reason, int line) {
    VwFileLine(vwerr(), __FILE__, line) << "The entry repository file " << fileName << " is "
                                        << reason << ": it is not read." << vwendl;
}

}  // namespace

// operator[] inserts an empty pointer for a new name, then fills it, so a name gives the same
// repository until remove or removeAll destroys it and the pointer with it.
KyxEntryRepository* KyxEntryRepository::get(const std::string& name) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    std::unique_ptr<KyxEntryRepository>& repository = reg.repositories[name];
    if (!repository) repository = std::make_unique<KyxEntryRepository>(name);
    return repository.get();
}

// Destroys the repository; pointers earlier returned by get for that name no longer hold.
void KyxEntryRepository::remove(const std::string& name) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.repositories.erase(name);
}

void KyxEntryRepository::removeAll() {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.repositories.clear();
}

void KyxEntryRepository::save(const std::string& name) {
    // The unsaved repository's name is checked before taking the lock.
    if (name == kUnsavedName) return;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const auto found = reg.repositories.find(name);
    if (found != reg.repositories.end()) found->second->save();
}

void KyxEntryRepository::saveAll() {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    // Every write happens under the registry lock, so get and remove wait until all repositories
    // are saved.
    for (const auto& [name, repository] : reg.repositories) {
        if (name != kUnsavedName) repository->save();
    }
}

// A free record is all zero bytes, so zeroed memory holds free records; records
// are copied and never destroyed one by one, so such memory holds records.
static_assert(std::is_trivially_copyable_v<KyxEntry> && std::is_trivially_destructible_v<KyxEntry>);

// calloc zeroes all kCapacity slots, which the assertion above lets stand as free records;
// FreeSlots gives the memory back with free.
KyxEntryRepository::KyxEntryRepository(const std::string& name)
    : name_(name), slots_(static_cast<KyxEntry*>(std::calloc(kCapacity, sizeof(KyxEntry)))) {
    if (!slots_) throw std::bad_alloc();
}

void KyxEntryRepository::FreeSlots::operator()(KyxEntry* slots) const { std::free(slots); }

KyxEntry* KyxEntryRepository::createEntry(const std::string& name) {
    // Full when firstFree_ has reached kCapacity: null, and no text is interned.
    if (firstFree_ >= kCapacity) return nullptr;
    const std::uint32_t slot = firstFree_;
    // With end_ 5, taking a freed slot 2 leaves end_ at 5; taking slot 5 raises it to 6.
    end_ = std::max(end_, slot + 1);
    advanceFirstFree();
    // The record gets parent id 0; the other overloads set the parent afterwards.
    slots_[slot] = KyxEntry(name, 0, this);
    return &slots_[slot];
}

KyxEntry* KyxEntryRepository::createEntry(const std::string& name, const std::string& directoryPath,
                                          bool recursive) {
    return createEntry(name, noteDirectory(directoryPath, recursive));
}

// With directoryId 0 the entry has no directory.
KyxEntry* KyxEntryRepository::createEntry(const std::string& name, std::uint32_t directoryId) {
    KyxEntry* entry = createEntry(name);
    if (entry) entry->parentId_ = directoryId;
    return entry;
}

std::uint32_t KyxEntryRepository::noteDirectory(const std::string& directoryPath, bool recursive) {
    // The same path always interns to the same number, so a repeated directory keeps one line,
    // with the flag last given.
    const std::uint32_t pathId = intern(directoryPath);
    directoryFlags_[pathId] = recursive;
    return pathId;
}

void KyxEntryRepository::advanceFirstFree() {
    // The slot just taken is not yet marked in use, so the increment comes before the first check.
    do {
        ++firstFree_;
    } while (firstFree_ < kCapacity && slots_[firstFree_].isInUse());
}

void KyxEntryRepository::removeEntry(KyxEntry* entry) {
    // std::less orders even pointers outside the array, where a plain comparison would not be
    // defined; a pointer outside the slots is ignored.
    const std::less<const KyxEntry*> before;
    if (!entry || before(entry, slots_.get()) || !before(entry, slots_.get() + kCapacity)) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(entry - slots_.get());
    // Only the name id is cleared and end_ is not lowered, so the freed slot is still saved, as a
    // record whose name id is 0.
    entry->nameId_ = 0;
    firstFree_ = std::min(firstFree_, index);
}

// The slot is returned whether it is free or in use; only indexes past kCapacity give null.
KyxEntry* KyxEntryRepository::getSlot(std::uint32_t index) {
    return index < kCapacity ? &slots_[index] : nullptr;
}

std::uint32_t KyxEntryRepository::intern(const std::string& text) {
    // A new text's number is its position in strings_ plus one, so numbers start at 1 and stay
    // dense; a known text keeps the number it has.
    const auto [held, added] =
        idsByString_.try_emplace(text, static_cast<std::uint32_t>(strings_.size() + 1));
    if (added) strings_.push_back(text);
    return held->second;
}

const std::string& KyxEntryRepository::getString(std::uint32_t id) const {
    static const std::string unknown = "<null>";
    // Id 0 and ids past the pool read as "<null>"; id 3 reads strings_[2].
    return id == 0 || id > strings_.size() ? unknown : strings_[id - 1];
}

void KyxEntryRepository::attachEntries(std::uint32_t pathId,
                                       const std::function<void(KyxEntry*)>& addEntry) {
    // Path id 0 stands for no directory and is never attached.
    if (pathId == 0 || !addEntry) return;
    // Only slots below end_ can hold records; each match gets this repository as owner again, so
    // its texts resolve here.
    for (std::uint32_t i = 0; i < end_; ++i) {
        KyxEntry& entry = slots_[i];
        if (!entry.isInUse() || entry.parentId_ != pathId) continue;
        entry.owner_ = this;
        addEntry(&entry);
    }
}

void KyxEntryRepository::restoreDirectories(
    const std::function<void(std::uint32_t pathId, bool recursive)>& restore) const {
    if (!restore) return;
    for (const auto& [pathId, recursive] : directoryFlags_) restore(pathId, recursive);
}

std::string KyxEntryRepository::textFileContent() const {
    // The first line is end_, the number of records, which loading checks against the record
    // file's length.
    std::string content = std::to_string(end_) + "\n";
    for (const std::string& text : strings_) content += lineForText(text) + "\n";
    content += std::string(kEndOfTexts) + "\n";
    for (const auto& [pathId, recursive] : directoryFlags_) {
        // Path number 4 with recursion is written "4 1"; "0 0" can end the list because no text
        // has number 0.
        content += std::to_string(pathId) + (recursive ? " 1\n" : " 0\n");
    }
    return content + "0 0\n";
}

std::string KyxEntryRepository::recordFileContent() const {
    // Zero-filled, and a free slot writes name id 0, so it reads back free.
    std::string content(static_cast<size_t>(end_) * KyxEntry::kRecordSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(content.data());
    for (std::uint32_t i = 0; i < end_; ++i) {
        slots_[i].toRecord(bytes + static_cast<size_t>(i) * KyxEntry::kRecordSize);
    }
    return content;
}

bool KyxEntryRepository::save() const {
    // A repository with an empty name is never written and counts as saved.
    if (name_.empty()) return true;
    // The records first: a text file never names more records than were written.
    return VwWriteFileSafely(recordFileName(), recordFileContent()) &&
           VwWriteFileSafely(textFileName(), textFileContent());
}

void KyxEntryRepository::clear() {
    // Only slots below end_ can hold non-zero bytes, so zeroing them frees every record.
    std::fill(slots_.get(), slots_.get() + end_, KyxEntry());
    firstFree_ = 0;
    end_ = 0;
    strings_.clear();
    idsByString_.clear();
    directoryFlags_.clear();
}

void KyxEntryRepository::load() {
    if (name_.empty()) return;
    clear();
    std::ifstream text(textFileName(), std::ios::binary);
    // A missing or empty text file leaves the repository empty, without a message, and the record
    // file is not read.
    if (!text || text.peek() == std::char_traits<char>::eof()) return;
    // Either failure clears again, so nothing stays half read.
    if (!loadTexts(text) || !loadRecords()) {
        clear();
        return;
    }
    // The lowest free slot is found afresh: slot 0 when free, else the next free one after it.
    firstFree_ = 0;
    if (slots_[0].isInUse()) advanceFirstFree();
}

bool KyxEntryRepository::loadTexts(std::istream& is) {
    std::string line;
    std::int64_t numbers[2] = {};
    // The first line must hold one non-negative count, which becomes end_ before any record is
    // read.
    if (!readLine(is, line) || !readNumbers(line, numbers, 1) || numbers[0] < 0) {
        logRefused(textFileName(), "damaged", __LINE__);
        return false;
    }
    // A count above kCapacity would read past the slots.
    if (numbers[0] > kCapacity) {
        logRefused(textFileName(), "larger than a repository", __LINE__);
        return false;
    }
    end_ = static_cast<std::uint32_t>(numbers[0]);
    // Line k of the texts holds the text of number k, repeated or not.
    bool textsEnded = false;
    while (!textsEnded && readLine(is, line)) {
        textsEnded = line == kEndOfTexts;
        if (textsEnded) break;
        const auto id = static_cast<std::uint32_t>(strings_.size() + 1);
        strings_.push_back(textOfLine(line));
        // For a repeated text the map keeps the later number, so a new intern of it answers that
        // one, while both numbers still read back.
        idsByString_[strings_.back()] = id;
    }
    // Each directory by its path's number, then "0 0".
    while (textsEnded && readLine(is, line) && readNumbers(line, numbers, 2)) {
        // The "0 0" line ends the content; whatever follows is not read.
        if (numbers[0] == 0) return true;
        // A path number outside the pool counts as damage; the second number only counts as zero
        // or not.
        if (numbers[0] < 0 || numbers[0] > static_cast<std::int64_t>(strings_.size())) break;
        directoryFlags_[static_cast<std::uint32_t>(numbers[0])] = numbers[1] != 0;
    }
    // Reached when the texts end without ">", the directory lines end without "0 0", a line is not
    // two numbers, or a path number is out of range.
    logRefused(textFileName(), "damaged", __LINE__);
    return false;
}

bool KyxEntryRepository::loadRecords() {
    VwFileLine(vwout(), __FILE__, __LINE__) << "Gonna read " << end_ << " entries" << vwendl;
    std::ifstream file(recordFileName(), std::ios::binary);
    // end_ records of 32 bytes each; a longer file is read only that far.
    std::vector<unsigned char> bytes(static_cast<size_t>(end_) * KyxEntry::kRecordSize);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short record file refuses the whole load, which load then clears.
    if (static_cast<size_t>(file.gcount()) != bytes.size()) {
        logRefused(recordFileName(), "shorter than its text file says", __LINE__);
        return false;
    }
    for (std::uint32_t i = 0; i < end_; ++i) {
        // Each record's owner becomes this repository, as the file does not keep it.
        slots_[i].fromRecord(bytes.data() + static_cast<size_t>(i) * KyxEntry::kRecordSize, this);
    }
    return true;
}
