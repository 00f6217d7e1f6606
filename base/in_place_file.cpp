#include "base/in_place_file.h"

#include "base/file_access.h"
#include "base/file_utils.h"
#include "base/folder_handle.h"
#include "base/message_sink.h"
#include "base/new_file.h"
#include "base/new_file_name.h"
#include "base/write_reports.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name drawn for the copy that is taken already is drawn again; after this
// many the folder is not sane.
constexpr int kAttempts = 100;

bool writeAll(int descriptor, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t count = ::pwrite(descriptor, data, size, at);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count == 0) errno = EIO;
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
        at += count;
    }
    return true;
}

// Writes the whole content of `from` over `to`, both from their start;
// `length` gets the length copied.
bool copyBytes(int from, int to, off_t& length) {
    std::array<char, 1 << 16> buffer{};
    length = 0;
    for (;;) {
        const ssize_t count = ::pread(from, buffer.data(), buffer.size(), length);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        if (!writeAll(to, buffer.data(), static_cast<std::size_t>(count), length)) return false;
        length += count;
    }
}

}  // namespace

bool VwInPlaceFile::isNeeded(const std::string& file) {
    return VwFileAccess::of(file).keepsOnlyInPlace();
}

VwInPlaceFile::VwInPlaceFile(const std::string& file) : file_(file) {
    descriptor_ = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) {
        VwReportFailedWrite(file_, "open");
        return;
    }
    if (makeCopy()) return;
    VwReportFailedWrite(file_, "copy");
    copy_.reset();
    ::close(descriptor_);
    descriptor_ = -1;
}

// The copy is written under a new file's name (see VwNewFile), which the
// file's next save takes for a leftover should this one be killed meanwhile,
// and takes its own name only whole and synced: that name holds the whole
// old content or nothing. The copy and its name are durable before the
// file's first byte changes.
bool VwInPlaceFile::makeCopy() {
    copy_ = std::make_unique<VwNewFile>(file_, VwFileAccess::of(file_), "");
    off_t length = 0;
    if (!copy_->isOpen() || !copyBytes(descriptor_, copy_->descriptor(), length) ||
        !copy_->sync()) {
        return false;
    }
    std::string suffix;
    bool named = false;
    for (int attempt = 0; attempt < kAttempts && !named; ++attempt) {
        if (!VwDrawOldCopySuffix(suffix)) return false;
        copyName_ = file_ + suffix;
        named = copy_->moveTo(copyName_);
        if (!named && errno != EEXIST) return false;
    }
    if (!named) return false;
    const VwFolderSync folder(VwFolderOf(file_));
    if (folder.isPossible() && folder.sync(copy_->descriptor())) return true;
    const int reason = errno;
    ::unlink(copyName_.c_str());
    errno = reason;
    return false;
}

VwInPlaceFile::~VwInPlaceFile() {
    if (isOpen() && !settled_) restore();
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool VwInPlaceFile::write(std::string_view content) {
    if (!writeAll(descriptor_, content.data(), content.size(), written_)) return false;
    written_ += static_cast<off_t>(content.size());
    return true;
}

bool VwInPlaceFile::writeFrom(int source) {
    off_t length = 0;
    if (!copyBytes(source, descriptor_, length)) return false;
    written_ = length;
    return true;
}

bool VwInPlaceFile::finish() {
    return ::ftruncate(descriptor_, written_) == 0 && ::fsync(descriptor_) == 0;
}

bool VwInPlaceFile::settleCopy(const std::string& keptAs) {
    settled_ = true;
    const bool settled = keptAs.empty() ? ::unlink(copyName_.c_str()) == 0 : keepCopyAs(keptAs);
    if (!settled) reportCopyStays(keptAs);
    copy_.reset();
    return settled;
}

// The file is whole: a copy that should have gone is only in the way, one
// that should have become the backup is the backup that failed.
void VwInPlaceFile::reportCopyStays(const std::string& keptAs) const {
    std::string told = "\"" + file_ + "\" is saved, but its previous content stays in \"" +
                       copyName_ + "\"" + (keptAs.empty() ? "" : ", not in \"" + keptAs + "\"") +
                       ": " + std::strerror(errno);
    if (keptAs.empty()) {
        VwGetMessageSink()->warning(told, 0);
    } else {
        VwGetMessageSink()->error(told, 0);
    }
}

// A name that a save would write into, written into from the copy, with a
// copy of its own meanwhile; any other, renamed over. The copy stays where
// either fails.
bool VwInPlaceFile::keepCopyAs(const std::string& name) {
    if (!isNeeded(name)) return std::rename(copyName_.c_str(), name.c_str()) == 0;
    VwInPlaceFile kept(name);
    if (!kept.isOpen()) return false;
    const ReadCopy copy(*this);
    if (!copy.isOpen() || !kept.writeFrom(copy.descriptor) || !kept.finish()) {
        return kept.fail("write");
    }
    kept.settleCopy();
    return ::unlink(copyName_.c_str()) == 0;
}

// The copy, written through a descriptor that only writes, is read through
// one opened by its name that must lead to it still.
VwInPlaceFile::ReadCopy::ReadCopy(const VwInPlaceFile& file)
    : descriptor(::open(file.copyName_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {
    if (descriptor >= 0 && !file.copy_->isAt(file.copyName_)) {
        ::close(descriptor);
        descriptor = -1;
        errno = ESTALE;
    }
}

VwInPlaceFile::ReadCopy::~ReadCopy() {
    if (descriptor >= 0) ::close(descriptor);
}

int VwInPlaceFile::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

// The old content goes back over what was written, from the copy, which
// goes once the file holds it again, synced.
bool VwInPlaceFile::restore() {
    settled_ = true;
    off_t length = 0;
    const ReadCopy copy(*this);
    if (!copy.isOpen() || !copyBytes(copy.descriptor, descriptor_, length) ||
        ::ftruncate(descriptor_, length) != 0 || ::fsync(descriptor_) != 0) {
        return false;
    }
    ::unlink(copyName_.c_str());
    return true;
}

bool VwInPlaceFile::fail(const char* step) {
    std::string told = "Cannot write \"" + file_ + "\" (" + step + "): " + std::strerror(errno);
    if (restore()) {
        told += "; its previous content is back in it";
    } else {
        told += "; its previous content could not be put back (" +
                std::string(std::strerror(errno)) + "), and is in \"" + copyName_ + "\"";
    }
    VwGetMessageSink()->error(told, 0);
    return false;
}

void VwReportOldCopies(const std::string& file) {
    const VwPathParts parts = VwSplitPath(file);
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(parts.folder, failure)) {
        const std::string name = entry.path().filename().string();
        if (VwOldCopyTarget(name) != parts.name) continue;
        VwGetMessageSink()->warning(
            "\"" + file +
                "\" may be incomplete: a save that wrote into it stopped before it "
                "ended, and its previous content is in \"" +
                entry.path().string() + "\"",
            0);
    }
}

// The copy is made exclusively under its name: a name that holds anything
// fails it, and stays.
bool VwCopyWithAccess(const std::string& from, const std::string& to) {
    const int source = ::open(from.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (source < 0) return false;
    const VwFileAccess access = VwFileAccess::of(from);
    const int copy = ::open(to.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            access.creationMode());
    off_t length = 0;
    const bool copied = copy >= 0 && access.giveTo(copy, from) &&
                        copyBytes(source, copy, length) && ::fsync(copy) == 0;
    const int reason = errno;
    ::close(source);
    if (copy >= 0) ::close(copy);
    if (copy >= 0 && !copied) ::unlink(to.c_str());
    errno = reason;
    return copied;
}
