#pragma once

#include "filemanager/entry.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The entry records of one pool of physical directories, with the texts they
// refer to by number (file names and directory paths) and the directories they
// came from. Saved to "<name>.txt" (the texts and the directories) and
// "<name>.data" (the records). Repositories are found by name; the one named
// "0", of the directories outside any pool, is never saved. No lock of its own:
// callers serialise their updates.
class KyxEntryRepository final : public KyxEntryTexts {
  public:
    static constexpr std::uint32_t kCapacity = 200000;

    // The repository of that name, made and registered when new.
    static KyxEntryRepository* get(const std::string& name);
    static void remove(const std::string& name);
    static void removeAll();
    // Saves the repository of that name, if any; never the one named "0".
    static void save(const std::string& name);
    static void saveAll();

    explicit KyxEntryRepository(const std::string& name);
    KyxEntryRepository(const KyxEntryRepository&) = delete;
    KyxEntryRepository& operator=(const KyxEntryRepository&) = delete;

    const std::string& getName() const { return name_; }
    // No slot used since the repository was made or loaded.
    bool isEmpty() const { return end_ == 0; }
    // One past the highest slot used; freeing slots never lowers it.
    std::uint32_t getEnd() const { return end_; }

    // A record in the first free slot, of a file without directory or of a
    // file in that directory (whose recursive flag is noted); null when full.
    KyxEntry* createEntry(const std::string& name);
    KyxEntry* createEntry(const std::string& name, const std::string& directoryPath,
                          bool recursive);
    // The same for a directory already noted, by its path's number.
    KyxEntry* createEntry(const std::string& name, std::uint32_t directoryId);
    // Notes the directory's recursive flag; answers its path's number.
    std::uint32_t noteDirectory(const std::string& directoryPath, bool recursive);
    // Frees the record's slot; a record that is not one of this repository's
    // slots is left alone.
    void removeEntry(KyxEntry* entry);
    KyxEntry* getSlot(std::uint32_t index);

    std::uint32_t intern(const std::string& text) override;
    const std::string& getString(std::uint32_t id) const override;

    // Hands each record in use of that directory (by its path's number) to
    // `addEntry`, the record made this repository's own first.
    void attachEntries(std::uint32_t pathId, const std::function<void(KyxEntry*)>& addEntry);
    // Calls `restore` for each directory the records came from, by number, with
    // its recursive flag.
    void restoreDirectories(
        const std::function<void(std::uint32_t pathId, bool recursive)>& restore) const;

    // Writes both files, each to a new file renamed over the old one; false,
    // after a message, when either could not be written.
    bool save() const;
    // Replaces the content by that of the files. An absent file leaves the
    // repository empty; a truncated or inconsistent one is refused, with a
    // message, and leaves it empty too.
    void load();
    void clear();

  private:
    std::string textFileName() const { return name_ + ".txt"; }
    std::string recordFileName() const { return name_ + ".data"; }
    std::string textFileContent() const;
    std::string recordFileContent() const;
    // From the first free slot on, past the slots in use.
    void advanceFirstFree();
    bool loadTexts(std::istream& is);
    bool loadRecords();

    std::string name_;
    std::uint32_t firstFree_ = 0;
    std::uint32_t end_ = 0;
    // Every slot at or past end_ is a free record of zeros.
    // Zeroed memory, which the system gives page by page as the slots are
    // used: the memory grows with the records, not with the capacity.
    struct FreeSlots {
        void operator()(KyxEntry* slots) const;
    };
    std::unique_ptr<KyxEntry[], FreeSlots> slots_;
    // The text of number k at k - 1; a deque keeps the texts where they are
    // as it grows, so a text handed out stays good.
    std::deque<std::string> strings_;
    std::unordered_map<std::string, std::uint32_t> idsByString_;
    std::map<std::uint32_t, bool> directoryFlags_;
};
