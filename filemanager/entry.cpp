/*
 * Implements the entry record. Its texts come from the owning repository by number, its built-in
 * properties from a table indexed by property id, its type from a process-wide type source, and
 * its file state from fstatat on each refresh. A record converts to and from eight little-endian
 * 32-bit words for the repository's record file; the owner pointer is not kept there and is handed
 * back on reading. KyxStat fills a stat record through a descriptor opened without blocking.
 */
#include "filemanager/entry.h"

#include "base/environ.h"
#include "base/output_stream.h"
#include "base/path.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A function-local static, so the pointer is null before any source is set; being atomic, a reader
// sees either the old or the new source, never a torn pointer.
std::atomic<KyxEntryTypeSource*>& typeSource() {
    static std::atomic<KyxEntryTypeSource*> source{nullptr};
    return source;
}

// Each function gives one property's text; noText serves slot 0 and the properties that keep an id
// but have no text.
std::string noText(const KyxEntry&) { return {}; }
std::string nameText(const KyxEntry& entry) { return entry.getName(); }
std::string extensionText(const KyxEntry& entry) { return entry.getExtension(); }
std::string fullNameText(const KyxEntry& entry) { return entry.getFullName(); }
std::string timeText(const KyxEntry& entry) { return entry.getMTimeText(); }
std::string typeText(const KyxEntry& entry) { return entry.getType(); }
std::string statusText(const KyxEntry& entry) { return entry.getStatusText(); }

struct BuiltInProperty {
    const char* name;
    std::string (*text)(const KyxEntry& entry);
};

// Indexed by property id. The size, times other than the modification time,
// owner, group and flags keep their ids and have no text.
constexpr std::array<BuiltInProperty, 14> kProperties = {{
    {"", noText},
    {"Name", nameText},
    {"Ext", extensionText},
    {"Location", fullNameText},
    {"Size", noText},
    {"CTime", noText},
    {"MTime", timeText},
    {"ATime", noText},
    {"Owner", noText},
    {"Group", noText},
    {"Flags", noText},
    {"Type", typeText},
    {"Content", fullNameText},
    {"Status", statusText},
}};

// Id 0 and ids past 13 are not properties, so each table lookup answers empty for them.
bool isPropertyId(int id) { return id > 0 && id < static_cast<int>(kProperties.size()); }

// Little-endian: byte i holds bits 8i to 8i+7, so 0x01020304 is written 04 03 02 01 whatever the
// machine's own order.
void putWord(unsigned char* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The inverse of putWord: the bytes 04 03 02 01 read back as 0x01020304.
std::uint32_t getWord(const unsigned char* bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

// The caller passes its own line, so the message points at the failing step rather than here.
void logFileError(const char* message, const std::string& path, int line) {
    VwFileLine(vwerr(), __FILE__, line) << message << path << vwendl;
}

// A descriptor that closes itself; opening never waits for a FIFO's writer
// or a device.
class ReadDescriptor {
  public:
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs this
    // process starts.
    explicit ReadDescriptor(const std::string& path)
        : descriptor_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~ReadDescriptor() {
        if (descriptor_ >= 0) close();
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Gives close's own result so a caller can report it; the descriptor becomes -1 so the
    // destructor does not close it a second time.
    int close() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result;
    }

  private:
    int descriptor_;
};

// Whether the file opens for reading. A regular file is not opened, which
// would cost a scan two more calls a file: one that everybody may read (owner,
// group and others; an access list naming a user who may not is not looked
// at) does; another one is asked. Another kind (a socket, a device, a FIFO) is
// opened, never waiting.
bool canBeOpened(int directory, const std::string& name, const struct stat& information) {
    // With all three read bits set, the file counts as readable whatever user asks.
    constexpr mode_t kReadByAll = S_IRUSR | S_IRGRP | S_IROTH;
    if (S_ISREG(information.st_mode)) {
        // AT_EACCESS checks against the effective ids, the ones opening would use.
        return (information.st_mode & kReadByAll) == kReadByAll ||
               ::faccessat(directory, name.c_str(), R_OK, AT_EACCESS) == 0;
    }
    // Opened and closed at once only to learn whether opening succeeds; O_NONBLOCK keeps a FIFO or
    // a device from holding the call.
    const int descriptor =
        ::openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

}  // namespace

// Once the type manager clears it to null, every entry answers "<no-type>" and an empty type list.
void KyxSetEntryTypeSource(KyxEntryTypeSource* source) { typeSource().store(source); }

// Without a repository the record stays free: name id 0 and parent id 0, and the parent id given
// is dropped.
KyxEntry::KyxEntry(const std::string& name, std::uint32_t parentId, KyxEntryTexts* repository)
    : owner_(repository) {
    if (repository) {
        nameId_ = repository->intern(name);
        parentId_ = parentId;
    }
}

// No owner gives an empty name; a name id the owner does not hold reads as "<null>".
std::string KyxEntry::getName() const { return owner_ ? owner_->getString(nameId_) : ""; }

std::string KyxEntry::getFullName() const {
    std::string text;
    getProperty(Location, text);
    return text;
}

std::string KyxEntry::getExtension() const {
    std::string text;
    getProperty(Ext, text);
    return text;
}

// A dot at 0 keeps a hidden name whole: ".profile" stays ".profile", while "a.tar.gz" gives
// "a.tar".
std::string KyxEntry::getShortName() const {
    const std::string name = getName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Parent id 0 means no directory and gives an empty path; any other id gives the path text the
// owner keeps under it.
KyxPath KyxEntry::getDirectory() const {
    if (!owner_ || parentId_ == 0) return KyxPath();
    return KyxPath(owner_->getString(parentId_));
}

std::string KyxEntry::getStatusText() const {
    switch (status_) {
        case Normal:
            return "Normal";
        case Locked:
            return "Locked";
        case IOError:
            return "I/O Error";
        default:
            return "Unknown";
    }
}

// The source is loaded once per call, so a concurrent change cannot switch sources in the middle
// of one answer.
std::string KyxEntry::getType() const {
    KyxEntryTypeSource* source = typeSource().load();
    return source ? source->getType(*this) : "<no-type>";
}

// Without a source the list is emptied, as for an entry that fits no type.
void KyxEntry::getTypes(std::list<std::string>& types) const {
    KyxEntryTypeSource* source = typeSource().load();
    if (source) {
        source->getTypes(*this, types);
    } else {
        types.clear();
    }
}

// Name, Ext and Location reach the two-argument form through the table's functions; ids outside 1
// to 13 give an empty text.
std::string KyxEntry::getProperty(int id) const {
    return isPropertyId(id) ? kProperties[static_cast<size_t>(id)].text(*this) : "";
}

// The name is taken by reference from the owner's pool, so the name, extension and location are
// assigned straight into text's storage with no temporary string.
void KyxEntry::getProperty(int id, std::string& text) const {
    static const std::string noText;
    const std::string& name = owner_ ? owner_->getString(nameId_) : noText;
    switch (id) {
        case Name:
            text.assign(name);
            return;
        case Ext: {
            const size_t dot = name.rfind('.');
            // Without a dot, assigning from name.size() yields empty text; "a.b.c" gives "c", and
            // ".bashrc" gives "bashrc", unlike getShortName, which keeps ".bashrc" whole.
            text.assign(name, dot == std::string::npos ? name.size() : dot + 1);
            return;
        }
        case Location:
        case Content: {
            const std::string& directory =
                owner_ && parentId_ != 0 ? owner_->getString(parentId_) : noText;
            text.assign(directory);
            // No separator when the directory text is empty, so a record without a directory
            // yields its bare name.
            if (!directory.empty()) text.append(KyxEnviron::getPathSeparator());
            text.append(name);
            return;
        }
        default:
            // Only ids other than Name, Ext, Location and Content reach here, and none of their
            // table functions calls back into this form with such an id, so the fallback never
            // recurses.
            text = getProperty(id);
    }
}

std::string KyxEntry::getProperty(const std::string& name) const {
    return getProperty(getPropertyId(name));
}

// A case-sensitive linear search of ids 1 to 13; the empty name of slot 0 is never compared, so ""
// gives NoProperty.
int KyxEntry::getPropertyId(const std::string& name) {
    for (int id = 1; isPropertyId(id); ++id) {
        if (name == kProperties[static_cast<size_t>(id)].name) return id;
    }
    return NoProperty;
}

std::string KyxEntry::getPropertyName(int id) {
    return isPropertyId(id) ? kProperties[static_cast<size_t>(id)].name : "";
}

// Ids 1 to 13 in ascending order, 0 left out.
void KyxEntry::getAllPropertyIds(std::list<int>& ids) {
    ids.clear();
    for (int id = 1; isPropertyId(id); ++id) ids.push_back(id);
}

void KyxEntry::getAllPropertyNames(std::list<std::string>& names) {
    names.clear();
    for (int id = 1; isPropertyId(id); ++id) names.push_back(getPropertyName(id));
}

// With AT_FDCWD, fstatat reads the full name as a path from the current directory, or as it stands
// when it is absolute.
bool KyxEntry::refresh() { return refresh(AT_FDCWD, getFullName()); }

bool KyxEntry::refresh(int directory, const std::string& name) {
    // Flag 0 follows symbolic links, so a link is judged by the file it points to.
    struct stat information {};
    // A directory has no entry: it counts as a file that cannot be opened.
    if (::fstatat(directory, name.c_str(), &information, 0) != 0 || S_ISDIR(information.st_mode) ||
        !canBeOpened(directory, name, information)) {
        // The message names the record's full path, not the name passed in.
        logFileError("Cannot open file: ", getFullName(), __LINE__);
        status_ = IOError;
        return false;
    }
    // The status is set before the comparison, so a file that reads again after an error becomes
    // Normal even when the call then returns false.
    status_ = Normal;
    const KyxTime time = KyxTime::fromTimespec(information.st_mtim);
    // Cut to 32 bits, so a size of 4 GiB or more is kept modulo 2^32.
    const auto size = static_cast<std::uint32_t>(information.st_size);
    const std::uint64_t inode = information.st_ino;
    // Nothing is stored on this path, but the status above may already have moved from IOError to
    // Normal.
    if (time == mtime_ && size == size_ && inode == inode_) return false;
    mtime_ = time;
    size_ = size;
    inode_ = inode;
    return true;
}

void KyxEntry::dump(std::ostream& os) const {
    os << "------------------ entry ---------------------------" << std::endl;
    os << *this << std::endl;
    os << "----------------------------------------------------" << std::endl;
}

// Word 0 is the name id, 1 the parent id, 3 the time's value cut to 32 bits, 4 the size and 6 the
// status; words 2, 5 and 7 (7 being the owner's place) are written 0. Each word sits at byte 4
// times its index.
void KyxEntry::toRecord(unsigned char* bytes) const {
    const std::uint32_t words[8] = {nameId_,
                                    parentId_,
                                    0,
                                    static_cast<std::uint32_t>(mtime_.getValue()),
                                    size_,
                                    0,
                                    static_cast<std::uint32_t>(status_),
                                    0};
    for (int i = 0; i < 8; ++i) putWord(bytes + 4 * i, words[i]);
}

// Words 2, 5 and 7 are ignored. The inode becomes 0, so the first refresh sees a change, and the
// owner is the one given.
void KyxEntry::fromRecord(const unsigned char* bytes, KyxEntryTexts* owner) {
    nameId_ = getWord(bytes);
    parentId_ = getWord(bytes + 4);
    // The stored word is read back as signed, so a time written from a negative value comes back
    // negative.
    mtime_ = KyxTime(static_cast<std::int32_t>(getWord(bytes + 12)));
    size_ = getWord(bytes + 16);
    status_ = static_cast<std::int32_t>(getWord(bytes + 24));
    inode_ = 0;
    owner_ = owner;
}

std::ostream& operator<<(std::ostream& os, const KyxEntry& entry) {
    os << "[name=" << entry.getName() << ",status=" << entry.getStatusText()
       << ",short_name=" << entry.getShortName() << ",full_name=" << entry.getFullName()
       << ",ext=" << entry.getExtension() << ",dir=" << entry.getDirectory()
       << ",size=" << entry.getSize() << ",mtime=" << entry.getMTime()
       << ",uname=" << entry.getProperty(KyxEntry::Owner)
       << ",gname=" << entry.getProperty(KyxEntry::Group) << ",type=" << entry.getType() << "]"
       << std::endl;
    return os << "[id=" << entry.getNameId() << ",pid=" << entry.getParentId() << "]";
}

// fstat runs on the descriptor opened without blocking, so a FIFO or device is never waited on.
int KyxStat(const std::string& path, struct stat& record) {
    ReadDescriptor file(path);
    bool read = false;
    if (!file.isOpen()) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot open: " << path << " permission denied." << vwendl;
    } else if (::fstat(file.get(), &record) == -1) {
        const int error = errno;
        char reason[256] = "";
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "fstat error: err=" << strerror_r(error, reason, sizeof reason) << ", n=" << path
            << ", fd=" << file.get() << vwendl;
    } else {
        read = true;
    }
    // On failure the record is left in a known state: all zero with the three times at -1 seconds.
    if (!read) {
        record = {};
        record.st_atim.tv_sec = -1;
        record.st_mtim.tv_sec = -1;
        record.st_ctim.tv_sec = -1;
    }
    // When fstat fails, the file is still closed and close's result is returned, so only the -1
    // times tell that failure apart.
    return file.isOpen() ? file.close() : -1;
}
