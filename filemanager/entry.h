#pragma once

#include "filemanager/file_time.h"

#include <cstdint>
#include <list>
#include <ostream>
#include <string>

#include <sys/stat.h>

class KyxEntry;
class KyxEntryRepository;
class KyxPath;

// Where entries keep the texts of their names and directories under numbers:
// the entry repository that holds them.
class KyxEntryTexts {
  public:
    // The number of the text, added when new: numbers start at 1 and are dense.
    virtual std::uint32_t intern(const std::string& text) = 0;
    // The text of that number, "<null>" for one the pool does not hold.
    virtual const std::string& getString(std::uint32_t id) const = 0;

  protected:
    ~KyxEntryTexts() = default;
};

// What the type manager tells entries about their types. Until one is set an
// entry fits no type.
class KyxEntryTypeSource {
  public:
    virtual ~KyxEntryTypeSource() = default;
    // The entry's top-level type, "<no-type>" when it has none.
    virtual std::string getType(const KyxEntry& entry) = 0;
    // Replaces the list with the entry's most specific types.
    virtual void getTypes(const KyxEntry& entry, std::list<std::string>& types) = 0;
};

// The type manager sets itself here, and null before it goes away.
void KyxSetEntryTypeSource(KyxEntryTypeSource* source);

// The record of one file seen in a physical directory. Records live in the
// slots of an entry repository, which keeps the texts of their names and
// directories under numbers; the repository saves them as 32-byte records.
class KyxEntry {
  public:
    enum Status : std::int32_t { Normal = 0, Locked = 1, IOError = 2 };

    // The built-in properties, numbered 1 to 13; 0 stands for any other name.
    enum PropertyId : int {
        NoProperty = 0,
        Name,
        Ext,
        Location,
        Size,
        CTime,
        MTime,
        ATime,
        Owner,
        Group,
        Flags,
        Type,
        Content,
        StatusProperty,
    };

    static constexpr std::size_t kRecordSize = 32;

    // A free record: every field 0.
    KyxEntry() = default;
    // A record of that name, its text added to the repository's pool.
    KyxEntry(const std::string& name, std::uint32_t parentId, KyxEntryTexts* repository);

    bool isInUse() const { return nameId_ != 0; }
    std::uint32_t getNameId() const { return nameId_; }
    std::uint32_t getParentId() const { return parentId_; }

    std::string getName() const;
    // The directory's path, the separator and the name; the name alone when
    // the record has no directory.
    std::string getFullName() const;
    // After the last ".", empty without one.
    std::string getExtension() const;
    // Before the last "."; the whole name when there is none or it comes first.
    std::string getShortName() const;
    KyxPath getDirectory() const;
    std::uint32_t getSize() const { return size_; }
    KyxTime getMTime() const { return mtime_; }
    std::string getMTimeText() const { return getMTime().toString(); }
    std::int32_t getStatus() const { return status_; }
    // "Normal", "Locked", "I/O Error", or "Unknown".
    std::string getStatusText() const;
    std::string getType() const;
    void getTypes(std::list<std::string>& types) const;

    std::string getProperty(int id) const;
    // The same text into `text`, whose storage is kept: the name, extension
    // and full name are read this way without allocating once it has grown.
    void getProperty(int id, std::string& text) const;
    std::string getProperty(const std::string& name) const;
    static int getPropertyId(const std::string& name);
    static std::string getPropertyName(int id);
    static void getAllPropertyIds(std::list<int>& ids);
    static void getAllPropertyNames(std::list<std::string>& names);

    // Reads the file's information again; true when its time (to the
    // nanosecond), its size or its inode changed, and only then are they
    // stored. The size counts apart from the time: a write lands after the
    // kernel set the time, and a file renamed over this one may carry the same
    // time; the inode tells such a replacement apart even at the same size. A
    // record read from a file knows its time to the unit only (as the unit's
    // first instant) and not its inode, so its first refresh almost always
    // counts as a change. The status follows every read. Never blocks on a
    // FIFO or a device.
    bool refresh();
    // The same for a file of the open directory `directory` (a descriptor)
    // named `name` there: a scan reads each file by its name alone.
    bool refresh(int directory, const std::string& name);

    void dump(std::ostream& os) const;

    // The 32 bytes of the record file, little-endian; the owner's four bytes
    // are written 0 and never read back: a read record belongs to `owner`.
    void toRecord(unsigned char* bytes) const;
    void fromRecord(const unsigned char* bytes, KyxEntryTexts* owner);

  private:
    friend class KyxEntryRepository;

    std::uint32_t nameId_ = 0;
    std::uint32_t parentId_ = 0;
    // The record file keeps the time's value; memory keeps its instant too.
    KyxTime mtime_{0};
    std::uint32_t size_ = 0;
    std::int32_t status_ = Normal;
    // In memory only, as the record file has no room for it; 0 until read.
    std::uint64_t inode_ = 0;
    // In memory only: the record file keeps four bytes for it, which are not read.
    KyxEntryTexts* owner_ = nullptr;
};

// "[name=...,status=...,...,type=...]", a line end, then "[id=...,pid=...]".
std::ostream& operator<<(std::ostream& os, const KyxEntry& entry);

// Fills the record with the file's information, read from a descriptor opened
// without blocking. On failure the record is zero with the three times -1.
// The result of closing the file, -1 when it could not be opened.
int KyxStat(const std::string& path, struct stat& record);
